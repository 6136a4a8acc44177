"""The finished page's folder and its zip: the folder holds index.html, the service worker and
the page's files, each of those with its content's hash in its name and named so by index.html
(or the manifest); the page's server gives only what is in it, with the caching and the policy
the README asks for; the zip unpacks into a folder of its own and depends on the files and the
release's date alone."""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
import zipfile

from server import POLICY, StaticServer

SITE = os.environ.get("QUORLIN_WEB_PAGE", "")
ZIP_SITE = os.environ.get("QUORLIN_ZIP_SITE", "")
CHANGELOG = os.environ.get("QUORLIN_CHANGELOG", "")
FOLDER_NAME = "quorlin1-1.0.0.1-web"
FIXED_NAMES = ["index.html", "sw.js"]
# The kinds of file the page loads, each once.
HASHED = [r"icon-192\.{h}\.png", r"icon-512\.{h}\.png", r"page\.{h}\.js", r"quorlin1\.{h}\.js",
          r"quorlin1\.{h}\.wasm", r"quorlin1\.{h}\.webmanifest", r"style\.{h}\.css"]


def read(name):
    with open(os.path.join(SITE, name), "rb") as f:
        return f.read()


def hashed_files():
    return sorted(name for name in os.listdir(SITE) if name not in FIXED_NAMES)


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
                    self.assertEqual(archive.read(entry), read(entry.filename.split("/", 1)[1]))
                    self.assertEqual(entry.date_time, time.gmtime(epoch)[:6])
                    self.assertEqual(entry.extra, b"")
                    self.assertEqual(entry.external_attr >> 16, 0o100644)
            # Without SOURCE_DATE_EPOCH the release's date is the changelog's, as for the .deb.
            changed = int(subprocess.run(["dpkg-parsechangelog", "-l", CHANGELOG, "-STimestamp"],
                                         check=True, capture_output=True, text=True).stdout)
            with zipfile.ZipFile(self.pack(folder, 2, 1_000_000_000, None)) as archive:
                self.assertEqual(archive.infolist()[0].date_time, time.gmtime(changed)[:6])
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
