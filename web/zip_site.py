"""Packs the page's files into one zip whose bytes depend on their contents alone: the files
in the order given, flat, each with the same fixed time and permissions, and no extra fields,
so that the same sources give the same zip.
Usage: zip_site.py OUTPUT FILE..."""

import os
import sys
import zipfile

# The earliest time a zip can hold; the files' own times would differ between builds.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)
READABLE_FILE = 0o100644


def main():
    output, files = sys.argv[1], sys.argv[2:]
    partial = output + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=FIXED_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            entry.external_attr = READABLE_FILE << 16
            with open(path, "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
