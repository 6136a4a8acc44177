"""The page as a real site serves it, in the engine QUORLIN_BROWSER names: a new release reaches
a returning visitor whole (never the old index with new files, nor the reverse), after one visit
the page starts and draws with the server gone (its service worker keeps the release's files),
a new release replaces the kept one as a whole, and Chromium finds the page installable. Every
page is served under the strict Content-Security-Policy and no error may reach the console."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import browser
import stills_test

BUILD_SITE = os.environ.get("QUORLIN_BUILD_SITE", "")
SITE_INPUTS = os.environ.get("QUORLIN_SITE_INPUTS", "").split("|")
# What tells the releases apart in the browser: one byte of the style sheet, the page's colour.
BLACK, RELEASE_B_COLOUR = "background: #000;", "background: #010;"
COLOURS = {"A": "rgb(0, 0, 0)", "B": "rgb(0, 17, 0)"}
SHOWN = """(() => {
    var names = Array.from(document.querySelectorAll('link[rel=stylesheet], script[src]'),
                           e => e.getAttribute('href') || e.getAttribute('src'));
    var loaded = performance.getEntriesByType('resource').map(e => e.name.split('/').pop());
    return [getComputedStyle(document.body).backgroundColor, names.sort(),
            loaded.filter(n => /\\.[0-9a-f]{12}\\.(js|css)$/.test(n)).sort(),
            quorlin1.frames > 0];
})()"""


def build_release(folder, style_change):
    """The page built as a release of its own in folder, its style sheet changed as given."""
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
    with open(os.path.join(folder, "sw.js")) as f:
        return re.search(r"'(quorlin1-[0-9a-f]+)'", f.read()).group(1)


def replace_site(site, release, released):
    """The folder a server serves, its files replaced by a release's, as an unpacked zip does:
    with the time of the release (each later than the last, as each has its own date)."""
    for name in os.listdir(site):
        os.remove(os.path.join(site, name))
    for name in os.listdir(release):
        copy = shutil.copy(os.path.join(release, name), site)
        os.utime(copy, (released, released))


class ReleaseTest(unittest.TestCase):
    uploads = 0

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quorlin1-releases-")
        cls.releases = {}
        for name, change in (("A", lambda text: text),
                             ("B", lambda text: text.replace(BLACK, RELEASE_B_COLOUR, 1))):
            path = os.path.join(cls.folder, name)
            cls.releases[name] = (path, build_release(path, change))
        cls.site = os.path.join(cls.folder, "site")
        os.mkdir(cls.site)
        cls.browser = browser.launch()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.folder)

    def setUp(self):
        self.browser.errors.clear()
        self.server = None

    def tearDown(self):
        if self.server:
            self.server.close()
        self.assertEqual(self.browser.errors, [], "errors in the browser's console")

    def serve(self, release, port=0):
        ReleaseTest.uploads += 1
        replace_site(self.site, self.releases[release][0], 1_800_000_000 + 86400 * self.uploads)
        if self.server is None:
            self.server = browser.StaticServer(self.site, port=port)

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

    def test_page_starts_and_draws_offline_and_a_new_release_replaces_the_kept_one(self):
        self.serve("A")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        port = self.server.port
        for release in ("A", "B"):
            with self.subTest(release=release):
                if release != "A":
                    self.serve(release, port)
                    self.browser.open(self.server.url())
                    self.assertShows(release, "visit after the new release")
                    self.wait_until_kept(release)
                self.server.close()
                self.server = None
                self.browser.reload()
                self.assertShows(release, "offline")
                mesa = stills_test.snapshot(0, 640, 480, self.folder)
                self.browser.open(self.site_url("?angle=0", port))
                stills_test.matching_picture(self.browser, mesa, self.folder,
                                             "offline still of release %s" % release)

    def site_url(self, query, port):
        return "http://127.0.0.1:%d/index.html%s" % (port, query)

    @unittest.skipUnless(browser.ENGINE == "chromium", "Chromium's own check")
    def test_chromium_finds_the_page_installable(self):
        self.serve("A")
        self.browser.open(self.server.url())
        self.wait_until_kept("A")
        self.assertEqual(self.browser.send("Page.getInstallabilityErrors"),
                         {"installabilityErrors": []})


if __name__ == "__main__":
    unittest.main(verbosity=2)
