"""Packs the finished page's folder into one zip that unpacks into a folder of its own (never
over what is in the current directory) and whose bytes depend on the files and the release's
date alone: the files in name order, each with the release's time (below) and the same
permissions, no extra fields. The time is SOURCE_DATE_EPOCH where set, else the package changelog's date, so
that a server that sends the files' times sends the release's, not a time years ago.
index.html and sw.js keep their names from release to release, and servers tell a returning
visitor whether they changed by their time (and size) alone: theirs is the release's time less
an even number of seconds under a day taken from their content, so that two builds of one date
that differ in a byte give these files other times (a later date always a later time).
Usage: zip_site.py OUTPUT FOLDER_NAME SITE CHANGELOG"""

import email.utils
import hashlib
import os
import re
import sys
import time
import zipfile

READABLE_FILE = 0o100644
# A zip cannot hold a time before 1980, nor an odd second.
EARLIEST = 315532800
DAY = 86400
HASHED_NAME = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")


def release_time(changelog):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        with open(changelog, encoding="utf-8") as f:
            trailer = next(line for line in f if line.startswith(" -- "))
        epoch = email.utils.parsedate_to_datetime(trailer.split(">", 1)[1].strip()).timestamp()
    return max(EARLIEST + DAY, int(epoch)) // 2 * 2


def file_time(release, name, data):
    """The release's time; for a file whose name does not change with its content, less an even
    number of seconds under a day that its content gives."""
    if HASHED_NAME.search(name):
        seconds = release
    else:
        seconds = release - 2 * (int(hashlib.sha256(data).hexdigest()[:8], 16) % (DAY // 2))
    # Zip times carry no zone: the UTC time is stored, as reproducible builds do.
    return time.gmtime(seconds)[:6]


def main():
    output, folder_name, site, changelog = sys.argv[1:5]
    released = release_time(changelog)
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(os.listdir(site)):
            with open(os.path.join(site, name), "rb") as f:
                data = f.read()
            entry = zipfile.ZipInfo(folder_name + "/" + name,
                                    date_time=file_time(released, name, data))
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            entry.external_attr = READABLE_FILE << 16
            archive.writestr(entry, data, compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
