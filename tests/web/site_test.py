"""The finished page's folder and its zip: the folder holds the page's four files and nothing
else, the page's server gives only what is in it and the .wasm as application/wasm, and the zip
of them depends on their contents alone (two packings of the same files with other times on disk
give the same bytes)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request
import zipfile

from server import StaticServer

SITE = os.environ.get("QUORLIN_WEB_PAGE", "")
ZIP_SITE = os.environ.get("QUORLIN_ZIP_SITE", "")
PAGE_FILES = ["index.html", "page.js", "quorlin1.js", "quorlin1.wasm"]


class SiteTest(unittest.TestCase):
    def test_folder_holds_only_the_page(self):
        self.assertEqual(sorted(os.listdir(SITE)), PAGE_FILES)

    def test_server_gives_the_page_alone_and_the_wasm_as_wasm(self):
        server = StaticServer(SITE)
        try:
            with urllib.request.urlopen(server.origin + "/quorlin1.wasm") as answer:
                self.assertEqual(answer.headers["Content-Type"], "application/wasm")
            for outside in ("/CMakeCache.txt", "/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt"):
                with self.subTest(path=outside):
                    with self.assertRaises(urllib.error.HTTPError) as refused:
                        urllib.request.urlopen(server.origin + outside)
                    self.assertEqual(refused.exception.code, 404)
        finally:
            server.close()

    def test_zip_holds_the_files_and_depends_on_their_contents_alone(self):
        folder = tempfile.mkdtemp(prefix="quorlin1-zip-")
        try:
            packed = []
            for attempt, when in enumerate((1_000_000_000, 1_700_000_000)):
                copies = os.path.join(folder, "copy%d" % attempt)
                os.mkdir(copies)
                paths = []
                for name in PAGE_FILES:
                    path = shutil.copy(os.path.join(SITE, name), copies)
                    os.utime(path, (when, when))
                    paths.append(path)
                output = os.path.join(folder, "page%d.zip" % attempt)
                subprocess.run([sys.executable, ZIP_SITE, output, *paths], check=True)
                with open(output, "rb") as f:
                    packed.append(f.read())
            self.assertEqual(packed[0], packed[1])
            with zipfile.ZipFile(os.path.join(folder, "page0.zip")) as archive:
                self.assertEqual(archive.namelist(), PAGE_FILES)
                for entry in archive.infolist():
                    with open(os.path.join(SITE, entry.filename), "rb") as f:
                        self.assertEqual(archive.read(entry), f.read(), entry.filename)
                    self.assertEqual(entry.date_time, (1980, 1, 1, 0, 0, 0))
                    self.assertEqual(entry.extra, b"")
                    self.assertEqual(entry.external_attr >> 16, 0o100644)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
