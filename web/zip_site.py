"""Packs the finished page's folder into one zip that unpacks into a folder of its own (never
over what is in the current directory) and whose bytes depend on the files and the release's
date alone: the files in name order, each with the release's time and the same permissions, no
extra fields. The time is SOURCE_DATE_EPOCH where set, else the package changelog's date, so
that a server that sends the files' times sends the release's, not a time years ago.
Usage: zip_site.py OUTPUT FOLDER_NAME SITE CHANGELOG"""

import email.utils
import os
import sys
import time
import zipfile

READABLE_FILE = 0o100644
# A zip cannot hold a time before 1980.
EARLIEST = 315532800


def release_time(changelog):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        with open(changelog, encoding="utf-8") as f:
            trailer = next(line for line in f if line.startswith(" -- "))
        epoch = email.utils.parsedate_to_datetime(trailer.split(">", 1)[1].strip()).timestamp()
    # Zip times carry no zone: the UTC time is stored, as reproducible builds do.
    return time.gmtime(max(EARLIEST, int(epoch)))[:6]


def main():
    output, folder_name, site, changelog = sys.argv[1:5]
    when = release_time(changelog)
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(os.listdir(site)):
            entry = zipfile.ZipInfo(folder_name + "/" + name, date_time=when)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            entry.external_attr = READABLE_FILE << 16
            with open(os.path.join(site, name), "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
