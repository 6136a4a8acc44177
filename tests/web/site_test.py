"""The finished page's folder and its zip: the folder holds index.html, the service worker and
the page's files, each of those with its content's hash in its name and named so by index.html
(or the manifest); the page's server gives only what is in it, with the caching and the policy
the README asks for, and the README's lines for nginx and busybox load and give every file its
type; the zip unpacks into a folder of its own and depends on the files and the release's date
alone, and a rebuild with one byte changed and the same date looks changed to those servers."""

import calendar
import gzip
import hashlib
import html
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
import zipfile

import readme_servers
from server import POLICY, StaticServer

SITE = os.environ.get("QUORLIN_WEB_PAGE", "")
ZIP_SITE = os.environ.get("QUORLIN_ZIP_SITE", "")
CHANGELOG = os.environ.get("QUORLIN_CHANGELOG", "")
TEXTS = os.environ.get("QUORLIN_TEXTS", "")
FOLDER_NAME = "quorlin1-1.0.0.1-web"
FIXED_NAMES = ["index.html", "sw.js"]
# The languages whose texts have a file of their own (English is in index.html).
LANGUAGES = ["ar", "de", "es", "fr", "he", "it", "ja", "ko", "nl", "pl", "pt-BR", "ru", "tr", "uk",
             "zh-Hans", "zh-Hant"]
# The kinds of file the page loads, each once, in name order.
HASHED = sorted([r"icon-192\.{h}\.png", r"icon-512\.{h}\.png", r"page\.{h}\.js",
                 r"quorlin1\.{h}\.js", r"quorlin1\.{h}\.wasm", r"quorlin1\.{h}\.webmanifest",
                 r"style\.{h}\.css"] +
                [r"%s\.{h}\.json" % language for language in LANGUAGES])


def read(name):
    with open(os.path.join(SITE, name), "rb") as f:
        return f.read()


def hashed_files():
    return sorted(name for name in os.listdir(SITE) if name not in FIXED_NAMES)


# The type each kind of file goes out as from nginx with Debian's mime.types and the README's
# lines, and whether it goes out compressed.
NGINX_TYPES = {".html": ("text/html", True), ".js": ("application/javascript", True),
               ".json": ("application/json", True),
               ".css": ("text/css", True), ".wasm": ("application/wasm", True),
               ".webmanifest": ("application/manifest+json", True), ".png": ("image/png", False)}
IMMUTABLE = "public, max-age=31536000, immutable"


def get(url, headers=None):
    """(status, headers, body as sent) of one request; an error status is an answer too."""
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


def unpack(archive_path, folder):
    """The zip's files in folder with the zip's times, as unzip leaves them (on a UTC clock)."""
    os.makedirs(folder, exist_ok=True)
    with zipfile.ZipFile(archive_path) as archive:
        for entry in archive.infolist():
            path = os.path.join(folder, entry.filename.split("/", 1)[1])
            with open(path, "wb") as f:
                f.write(archive.read(entry))
            moment = calendar.timegm(entry.date_time + (0, 0, -1))
            os.utime(path, (moment, moment))


def pack_site(site, output, epoch):
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
    subprocess.run([sys.executable, ZIP_SITE, output, FOLDER_NAME, site, CHANGELOG],
                   check=True, env=environment)


class SiteTest(unittest.TestCase):
    def test_folder_holds_the_page_and_its_hashed_files_alone(self):
        names = hashed_files()
        self.assertEqual(sorted(set(os.listdir(SITE)) - set(names)), FIXED_NAMES)
        self.assertEqual(len(names), len(HASHED))
        for name, pattern in zip(names, HASHED):
            self.assertRegex(name, "^" + pattern.format(h="[0-9a-f]{12}") + "$")

    def test_each_name_carries_its_contents_hash_and_the_page_names_them(self):
        index = read("index.html").decode("utf-8")
        worker = read("sw.js").decode("utf-8")
        manifest = next(name for name in hashed_files() if name.endswith(".webmanifest"))
        named_by_manifest = read(manifest).decode("utf-8")
        for name in hashed_files():
            with self.subTest(name=name):
                digest = hashlib.sha256(read(name)).hexdigest()
                self.assertEqual(name.split(".")[1], digest[:12])
                self.assertIn('"%s"' % name, worker)
                self.assertTrue('"%s"' % name in index or '"%s"' % name in named_by_manifest)
        # Nothing unhashed is named: no stale name can be cached for good.
        self.assertEqual(re.findall(r'(?:src|href|data-wasm)="(?![^"]*\.[0-9a-f]{12}\.)[^"]*"',
                                    index), [])

    def test_noscript_speaks_every_language_and_the_page_is_english_until_it_runs(self):
        index = read("index.html").decode("utf-8")
        noscript = re.search(r"<noscript>(.*)</noscript>", index, re.S).group(1)
        for language in ["en"] + LANGUAGES:
            with self.subTest(language=language):
                with open(os.path.join(TEXTS, language + ".json"), encoding="utf-8") as f:
                    table = json.load(f)
                self.assertIn('<p lang="%s" dir="%s">%s</p>' % (
                    language, table["dir"], html.escape(table["noscript"], quote=False)), noscript)
                if language == "en":
                    self.assertIn(">%s</label>" % html.escape(table["step"], quote=False), index)
                    self.assertIn(' aria-label="%s"' % html.escape(table["figure"]), index)

    def test_page_has_no_inline_style_or_script_and_no_data_addresses(self):
        # What a strict Content-Security-Policy blocks (the browser tests serve under it).
        index = read("index.html").decode("utf-8")
        self.assertNotIn("<style", index)
        self.assertNotIn(" style=", index)
        self.assertNotIn("data:", index)
        for script in re.findall(r"<script[^>]*>([^<]*)</script>", index):
            self.assertEqual(script.strip(), "")

    def test_server_gives_the_page_alone_with_its_caching_and_policy(self):
        server = StaticServer(SITE)
        try:
            wasm = next(name for name in hashed_files() if name.endswith(".wasm"))
            cases = [  # (path, Content-Type, Cache-Control)
                ("/" + wasm, "application/wasm", "public, max-age=31536000, immutable"),
                ("/index.html", "text/html", "no-cache"),
                ("/sw.js", "text/javascript", "no-cache"),
            ]
            for path, kind, caching in cases:
                with self.subTest(path=path):
                    with urllib.request.urlopen(server.origin + path) as answer:
                        self.assertEqual(answer.headers["Content-Type"].split(";")[0], kind)
                        self.assertEqual(answer.headers["Cache-Control"], caching)
                        self.assertEqual(answer.headers["Content-Security-Policy"], POLICY)
            for outside in ("/CMakeCache.txt", "/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt"):
                with self.subTest(path=outside):
                    with self.assertRaises(urllib.error.HTTPError) as refused:
                        urllib.request.urlopen(server.origin + outside)
                    self.assertEqual(refused.exception.code, 404)
        finally:
            server.close()

    def pack(self, folder, attempt, file_time, epoch):
        copies = os.path.join(folder, "copy%d" % attempt)
        shutil.copytree(SITE, copies)
        for name in os.listdir(copies):
            os.utime(os.path.join(copies, name), (file_time, file_time))
        output = os.path.join(folder, "page%d.zip" % attempt)
        environment = dict(os.environ)
        environment.pop("SOURCE_DATE_EPOCH", None)
        if epoch is not None:
            environment["SOURCE_DATE_EPOCH"] = str(epoch)
        subprocess.run([sys.executable, ZIP_SITE, output, FOLDER_NAME, copies, CHANGELOG],
                       check=True, env=environment)
        return output

    def test_zip_unpacks_into_its_folder_and_depends_on_the_files_and_the_date_alone(self):
        folder = tempfile.mkdtemp(prefix="quorlin1-zip-")
        try:
            epoch = 1_766_016_000
            packed = []
            for attempt, file_time in enumerate((1_000_000_000, 1_700_000_000)):
                with open(self.pack(folder, attempt, file_time, epoch), "rb") as f:
                    packed.append(f.read())
            self.assertEqual(packed[0], packed[1])
            with zipfile.ZipFile(os.path.join(folder, "page0.zip")) as archive:
                self.assertEqual(archive.namelist(),
                                 [FOLDER_NAME + "/" + name for name in sorted(os.listdir(SITE))])
                for entry in archive.infolist():
                    name = entry.filename.split("/", 1)[1]
                    self.assertEqual(archive.read(entry), read(name))
                    if name in FIXED_NAMES:
                        # Within a day before the date, as their content gives.
                        moment = calendar.timegm(entry.date_time + (0, 0, -1))
                        self.assertTrue(epoch - 86400 < moment <= epoch, name)
                    else:
                        self.assertEqual(entry.date_time, time.gmtime(epoch)[:6])
                    self.assertEqual(entry.extra, b"")
                    self.assertEqual(entry.external_attr >> 16, 0o100644)
            # Without SOURCE_DATE_EPOCH the release's date is the changelog's, as for the .deb.
            changed = int(subprocess.run(["dpkg-parsechangelog", "-l", CHANGELOG, "-STimestamp"],
                                         check=True, capture_output=True, text=True).stdout)
            with zipfile.ZipFile(self.pack(folder, 2, 1_000_000_000, None)) as archive:
                first_hashed = next(entry for entry in archive.infolist()
                                    if entry.filename.split("/", 1)[1] not in FIXED_NAMES)
                self.assertEqual(first_hashed.date_time, time.gmtime(changed)[:6])
        finally:
            shutil.rmtree(folder)


    def test_server_answers_a_too_long_address_with_414(self):
        server = StaticServer(SITE)
        try:
            with socket.create_connection(("127.0.0.1", server.port), timeout=30) as connection:
                connection.sendall(b"GET /" + b"a" * 70_000 + b" HTTP/1.1\r\nHost: x\r\n\r\n")
                answer = connection.makefile("rb").readline()
            self.assertRegex(answer, rb"^HTTP/1\.[01] 414 ")
        finally:
            server.close()


class ReadmeServersTest(unittest.TestCase):
    """The README's lines for real servers, taken from the README itself."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quorlin1-servers-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def site_copy(self, name):
        root = os.path.join(self.folder, name)
        shutil.copytree(SITE, os.path.join(root, "quorlin1"))
        return root

    def test_nginx_lines_load(self):
        prefix = os.path.join(self.folder, "check")
        os.mkdir(prefix)
        configuration = os.path.join(prefix, "nginx.conf")
        with open(configuration, "w") as f:
            f.write(readme_servers.nginx_configuration(prefix, SITE, 8080,
                                                       os.path.join(prefix, "access.log"), {}))
        checked = subprocess.run(["nginx", "-t", "-p", prefix, "-c", configuration,
                                  "-e", os.path.join(prefix, "error.log")],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stderr)

    def test_nginx_gives_every_file_its_type_caching_and_compression(self):
        nginx = readme_servers.Nginx(self.site_copy("types"))
        try:
            for name in sorted(os.listdir(SITE)):
                with self.subTest(name=name):
                    kind, compressed = NGINX_TYPES[os.path.splitext(name)[1]]
                    status, headers, body = get(nginx.origin + readme_servers.NGINX_PATH + name,
                                                {"Accept-Encoding": "gzip"})
                    self.assertEqual(status, 200)
                    self.assertEqual(headers["Content-Type"].split(";")[0], kind)
                    self.assertEqual(headers["Cache-Control"],
                                     "no-cache" if name in FIXED_NAMES else IMMUTABLE)
                    self.assertEqual(headers["Content-Security-Policy"], POLICY)
                    self.assertEqual(headers.get("Content-Encoding") == "gzip", compressed)
                    self.assertEqual(gzip.decompress(body) if compressed else body, read(name))
        finally:
            nginx.close()

    def test_busybox_lines_give_the_wasm_and_the_manifest_their_types(self):
        busybox = readme_servers.Busybox(self.site_copy("busybox") + "/quorlin1")
        try:
            for name in hashed_files():
                kind = {".wasm": "application/wasm",
                        ".webmanifest": "application/manifest+json"}.get(os.path.splitext(name)[1])
                if kind:
                    with self.subTest(name=name):
                        status, headers, _ = get(busybox.origin + "/" + name)
                        self.assertEqual(status, 200)
                        self.assertEqual(headers["Content-Type"], kind)
        finally:
            busybox.close()

    def test_a_rebuild_with_one_byte_changed_and_the_same_date_looks_changed(self):
        # Release B is release A with one byte of index.html changed, zipped with the same date.
        epoch = 1_766_016_000
        built = {}
        for release in ("A", "B"):
            site = os.path.join(self.folder, "build" + release)
            shutil.copytree(SITE, site)
            if release == "B":
                with open(os.path.join(site, "index.html"), "r+b") as f:
                    text = f.read()
                    f.seek(0)
                    f.write(text.replace(b"<title>quorlin1<", b"<title>quorlin2<", 1))
            pack_site(site, site + ".zip", epoch)
            built[release] = site + ".zip"
        for kind in ("nginx", "busybox"):
            with self.subTest(server=kind):
                root = os.path.join(self.folder, "served-" + kind)
                served = os.path.join(root, "quorlin1")
                unpack(built["A"], served)
                if kind == "nginx":
                    server = readme_servers.Nginx(root)
                    address = server.origin + readme_servers.NGINX_PATH + "index.html"
                else:
                    server = readme_servers.Busybox(served)
                    address = server.url()
                try:
                    status, headers, _ = get(address)
                    validators = {"If-Modified-Since": headers["Last-Modified"]}
                    if headers.get("ETag"):
                        validators["If-None-Match"] = headers["ETag"]
                    self.assertEqual(get(address, validators)[0], 304, "A unchanged")
                    unpack(built["B"], served)
                    status, _, body = get(address, validators)
                    self.assertEqual(status, 200, "B the same as A to %s" % kind)
                    self.assertIn(b"<title>quorlin2<", body)
                finally:
                    server.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
