"""The page as a real site serves it, in the engine QUORLIN_BROWSER names: releases A and B
differ in one byte of the style sheet and share their date, each unpacked from its zip as a site
owner unpacks it. A new release reaches a returning visitor whole (never the old index with new
files, nor the reverse) at the first return visit behind nginx with the README's own lines and
behind the test server, and within one reload behind a server with no caching headers at all;
after one visit the page starts and draws with the server gone (its service worker keeps the
release's files, the new release's once it has come), a damaged kept file is fetched again, a
site that requires Trusted Types still gets its worker, and Chromium finds the page installable.
The first visit's bytes, as nginx sent them, are printed. No error may reach the console."""

import http.server
import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import browser
import readme_servers
import site_test
import stills_test
from server import POLICY

BUILD_SITE = os.environ.get("QUORLIN_BUILD_SITE", "")
SITE_INPUTS = os.environ.get("QUORLIN_SITE_INPUTS", "").split("|")
# What tells the releases apart in the browser: one byte of the style sheet, the page's colour.
BLACK, RELEASE_B_COLOUR = "background: #000;", "background: #010;"
COLOURS = {"A": "rgb(0, 0, 0)", "B": "rgb(0, 17, 0)"}
# Both releases' date.
RELEASED = 1_766_016_000
SHOWN = """(() => {
    var names = Array.from(document.querySelectorAll('link[rel=stylesheet], script[src]'),
                           e => e.getAttribute('href') || e.getAttribute('src'));
    var loaded = performance.getEntriesByType('resource').map(e => e.name.split('/').pop());
    return [getComputedStyle(document.body).backgroundColor, names.sort(),
            // (a reload may list a file twice)
            Array.from(new Set(loaded.filter(n => /\\.[0-9a-f]{12}\\.(js|css)$/.test(n)))).sort(),
            quorlin1.frames > 0];
})()"""


def build_release(folder, style_change):
    """The page built as a release of its own, its style sheet changed as given, and zipped
    with the releases' date: the zip's path and the release's name."""
    sources = os.path.join(folder + ".sources")
    os.makedirs(sources)
    inputs = []
    for path in SITE_INPUTS:
        if os.path.basename(path) == "style.css":
            with open(path) as f:
                text = f.read()
            path = os.path.join(sources, "style.css")
            with open(path, "w") as f:
                f.write(style_change(text))
        inputs.append(path)
    subprocess.run([sys.executable, BUILD_SITE, folder, *inputs], check=True)
    site_test.pack_site(folder, folder + ".zip", RELEASED)
    with open(os.path.join(folder, "sw.js")) as f:
        return folder + ".zip", "quorlin1-" + re.search(r"'(?:quorlin1-)?([0-9a-f]{12})'", f.read()).group(1)


def replace_site(site, archive):
    """The folder a server serves, its files replaced by a release's as unzip leaves them."""
    for name in os.listdir(site):
        os.remove(os.path.join(site, name))
    site_test.unpack(archive, site)
    readme_servers.readable_by_all(site)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PlainServer:
    """Python's own static server as it comes: no caching headers, no policy."""

    def __init__(self, folder, port=0):
        handler = functools.partial(Quiet, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.port = self.httpd.server_address[1]
        self.origin = "http://127.0.0.1:%d" % self.port

    def url(self, query=""):
        return self.origin + "/index.html" + query

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def start_server(kind, site, port=0):
    """A server of the kind for the page's folder (for nginx at the README's location)."""
    if kind == "nginx":
        return readme_servers.Nginx(os.path.dirname(site), port)
    if kind == "plain":
        return PlainServer(site, port)
    return browser.StaticServer(site, port=port)


class ReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quorlin1-releases-")
        cls.releases = {}
        for name, change in (("A", lambda text: text),
                             ("B", lambda text: text.replace(BLACK, RELEASE_B_COLOUR, 1))):
            cls.releases[name] = build_release(os.path.join(cls.folder, name), change)
        cls.browser = browser.launch()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.folder)

    def setUp(self):
        self.browser.errors.clear()
        self.server = None
        # A folder and an origin of its own for each test: nothing kept from another.
        self.site = os.path.join(tempfile.mkdtemp(dir=self.folder), "quorlin1")
        os.mkdir(self.site)

    def tearDown(self):
        # Nothing of this origin stays for a later test that may be given the same port.
        self.browser.evaluate(
            "navigator.serviceWorker.getRegistrations().then(rs => Promise.all(rs.map(r => "
            "r.unregister()))).then(() => caches.keys()).then(ks => Promise.all(ks.map(k => "
            "caches.delete(k))))")
        if self.server:
            self.server.close()
        self.assertEqual(self.browser.errors, [], "errors in the browser's console")

    def serve(self, release, kind="test", port=0):
        replace_site(self.site, self.releases[release][0])
        if self.server is None:
            self.server = start_server(kind, self.site, port)
            self.kind = kind

    def go_offline(self):
        port = self.server.port
        self.server.close()
        self.server = None
        return port

    def assertShows(self, release, how):
        colour, named, loaded, drawn = self.browser.evaluate(SHOWN)
        self.assertEqual(colour, COLOURS[release], "%s: not release %s's page" % (how, release))
        self.assertEqual(loaded, named, "%s: files of another release" % how)
        self.assertTrue(drawn, how)

    def wait_until_kept(self, release):
        """Until the worker of release has taken over and keeps its files alone."""
        self.browser.wait_for("navigator.serviceWorker.ready.then(r => r.active && "
                              "r.active.state === 'activated' && "
                              "!!navigator.serviceWorker.controller)")
        self.browser.wait_for("caches.keys().then(k => k.join() === %r)"
                              % self.releases[release][1])

    def assertShowsOffline(self, release, port):
        self.browser.reload()
        self.assertShows(release, "offline")
        mesa = stills_test.snapshot(0, 640, 480, self.folder)
        self.browser.open("http://127.0.0.1:%d%sindex.html?angle=0" % (
            port, readme_servers.NGINX_PATH if self.kind == "nginx" else "/"))
        stills_test.matching_picture(self.browser, mesa, self.folder,
                                     "offline still of release %s" % release)

    def test_a_new_release_reaches_a_returning_visitor_whole(self):
        self.serve("A")
        self.browser.open(self.server.url())
        self.assertShows("A", "first visit")
        for release in ("B", "A", "B"):
            with self.subTest(release=release):
                self.serve(release)
                self.browser.open(self.server.url())
                self.assertShows(release, "return visit")
                self.browser.reload()
                self.assertShows(release, "reload")

    def test_behind_nginx_a_release_of_the_same_date_arrives_at_the_first_return_visit(self):
        self.serve("A", "nginx")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        sent = self.server.access_log()
        print("\nfirst visit in %s, as nginx with the README's lines sent it: %d answers, "
              "%d bytes (%d of them bodies)" % (self.browser.name, len(sent),
                                                sum(s[2] for s in sent), sum(s[3] for s in sent)),
              file=sys.stderr)
        self.serve("B")
        self.browser.open(self.server.url())
        self.assertShows("B", "first return visit")
        self.wait_until_kept("B")
        self.assertShowsOffline("B", self.go_offline())

    def test_behind_a_server_without_caching_headers_it_arrives_within_one_reload(self):
        self.serve("A", "plain")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        self.serve("B")
        self.browser.open(self.server.url())
        self.browser.reload()
        self.assertShows("B", "reload")
        self.wait_until_kept("B")
        self.assertShowsOffline("B", self.go_offline())

    def test_page_starts_and_draws_offline_and_a_new_release_replaces_the_kept_one(self):
        self.serve("A")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        port = self.go_offline()
        self.assertShowsOffline("A", port)
        self.serve("B", port=port)
        self.browser.open(self.server.url())
        self.assertShows("B", "visit after the new release")
        self.wait_until_kept("B")
        self.assertShowsOffline("B", self.go_offline())

    def test_the_visitors_language_is_kept_for_offline_use(self):
        self.serve("A")
        self.browser.open(self.server.url("?lang=de"))
        self.wait_until_kept("A")
        self.browser.wait_for("caches.open(%r).then(c => c.keys()).then(ks => ks.some("
                              "k => /\\/de\\.[0-9a-f]{12}\\.json$/.test(k.url)))"
                              % self.releases["A"][1])
        self.go_offline()
        self.browser.reload()
        self.assertShows("A", "offline in German")
        self.assertEqual(self.browser.evaluate(
            "[document.documentElement.lang, document.querySelector('label[for=step]').textContent]"),
            ["de", "Drehung pro Bild (Grad)"])

    def test_a_damaged_kept_file_is_fetched_again(self):
        self.serve("A")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        wasm = "document.getElementById('drawing').getAttribute('data-wasm')"
        self.browser.evaluate(
            "caches.open(%r).then(c => c.put(%s, new Response('not WebAssembly', {headers: "
            "{'Content-Type': 'application/wasm'}})))" % (self.releases["A"][1], wasm))
        self.browser.reload()
        self.assertShows("A", "after the kept .wasm was damaged")
        self.assertTrue(self.browser.evaluate(
            "caches.open(%r).then(c => c.match(%s)).then(r => r.arrayBuffer())"
            ".then(b => WebAssembly.validate(b))" % (self.releases["A"][1], wasm)),
            "the damaged copy is still kept")

    def test_a_site_that_requires_trusted_types_gets_its_worker(self):
        replace_site(self.site, self.releases["A"][0])
        self.server = browser.StaticServer(
            self.site, policy=POLICY + "; require-trusted-types-for 'script'")
        self.kind = "test"
        self.browser.open(self.server.url())
        self.wait_until_kept("A")

    def test_a_site_whose_trusted_types_refuse_the_worker_says_why_offline_is_off(self):
        replace_site(self.site, self.releases["A"][0])
        self.server = browser.StaticServer(
            self.site, policy=POLICY + "; require-trusted-types-for 'script'; trusted-types other")
        self.kind = "test"
        self.browser.warnings.clear()
        self.browser.open(self.server.url())
        self.assertShows("A", "without its worker")
        # The console's lines come as the browser sends them, maybe after the page's answers.
        deadline = time.monotonic() + 10
        said = []
        while not said and time.monotonic() < deadline:
            self.browser.evaluate("new Promise(r => setTimeout(r, 20))")
            said = [w for w in self.browser.warnings if "quorlin1: offline use is off" in w]
        self.assertEqual(len(said), 1, (self.browser.warnings, self.browser.errors))
        self.assertIn('"quorlin1-worker"', said[0])
        self.assertFalse(self.browser.evaluate("!!navigator.serviceWorker.controller"))
        # The policy's own reports are the point here.
        self.assertTrue(self.browser.errors)
        self.browser.errors.clear()

    @unittest.skipUnless(browser.ENGINE == "chromium", "Chromium's own check")
    def test_chromium_finds_the_page_installable(self):
        self.serve("A")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        self.assertEqual(self.browser.send("Page.getInstallabilityErrors"),
                         {"installabilityErrors": []})


if __name__ == "__main__":
    unittest.main(verbosity=2)
