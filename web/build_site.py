"""Writes the finished page's folder. Every file the page loads gets its content's hash in its
name (page.<hash>.js), and index.html, the web app manifest and the service worker name them so:
a cache that keeps a file for good can never mix an old release with a new one, and a new
release is a new set of names. index.html and sw.js keep their names (a visitor's address and
the worker's scope); index.html registers the worker as sw.js?<release>, so that a browser takes
the new release's worker whenever index.html names other files, whatever the server answers for
sw.js itself; the folder holds nothing else.
Usage: build_site.py SITE INDEX_HTML SERVICE_WORKER FILE...
FILEs in an order where a file names only files before it (the icons before the manifest)."""

import hashlib
import json
import os
import sys

# Files whose text names other files of the page, in double quotes.
NAMING = (".html", ".webmanifest")
HASH_DIGITS = 12


def hashed_name(name, data):
    stem, extension = name.split(".", 1)
    return "%s.%s.%s" % (stem, hashlib.sha256(data).hexdigest()[:HASH_DIGITS], extension)


def renamed(data, names):
    text = data.decode("utf-8")
    for plain, hashed in names.items():
        text = text.replace('"%s"' % plain, '"%s"' % hashed)
    return text.encode("utf-8")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    site, index_path, worker_path, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    names, contents = {}, {}
    for path in files:
        plain = os.path.basename(path)
        data = read(path)
        if plain.endswith(NAMING):
            data = renamed(data, names)
        names[plain] = hashed_name(plain, data)
        contents[names[plain]] = data
    index = renamed(read(index_path), names)
    release = hashlib.sha256(index).hexdigest()[:HASH_DIGITS]
    contents["index.html"] = index.replace(b'"sw.js"', b'"sw.js?%s"' % release.encode())
    # The worker keeps exactly this release's files, and knows its release by the same name.
    worker = read(worker_path).decode("utf-8").replace(
        '"@FILES@"', json.dumps(sorted(names.values()))).replace("@RELEASE@", release)
    contents["sw.js"] = worker.encode("utf-8")

    os.makedirs(site, exist_ok=True)
    for name, data in contents.items():
        partial = os.path.join(site, name + ".partial")
        with open(partial, "wb") as f:
            f.write(data)
        os.replace(partial, os.path.join(site, name))
    # An earlier build's names would be served as well: the folder holds this release only.
    for name in os.listdir(site):
        if name not in contents:
            os.remove(os.path.join(site, name))


if __name__ == "__main__":
    main()
