#!/usr/bin/env python3
"""Line and branch coverage of the project's own code, per folder, from gcov's counters.

  coverage_report.py GCOV BUILD_DIR SOURCE_ROOT LABEL [--uncovered]

Reads every .gcno of BUILD_DIR with GCOV (the compiler's own gcov), counts each line and branch
of the files under SOURCE_ROOT (not the tests and their tools, the benchmarks, the build trees
or the system's headers)
once however many objects hold it, and prints one row per folder. --uncovered also lists the
functions of each file that no test reached.
"""
import collections
import json
import os
import subprocess
import sys

# Not the programs' code: the tests and their tools, the benchmarks, the build trees.
OTHERS = ("tests", "tools", "bench", "build")


def main():
    gcov, build, root, label = sys.argv[1:5]
    uncovered = "--uncovered" in sys.argv[5:]
    build = os.path.abspath(build)
    root = os.path.abspath(root)
    lines = {}  # (file, line) -> reached
    branches = {}  # (file, line, index) -> taken
    functions = {}  # (file, name) -> reached
    notes = []
    for folder, _, names in os.walk(build):
        notes += [os.path.join(folder, n) for n in names if n.endswith(".gcno")]
    for note in sorted(notes):
        # Without a .gcda the object never ran: gcov still counts its lines, all unreached.
        run = subprocess.run([gcov, "--json-format", "--stdout", "--branch-probabilities", note],
                             capture_output=True, text=True, cwd=build)
        for text in run.stdout.splitlines():
            if not text.startswith("{"):
                continue
            for record in json.loads(text)["files"]:
                path = os.path.normpath(os.path.join(build, record["file"]))
                relative = os.path.relpath(path, root)
                if relative.startswith("..") or relative.split(os.sep)[0] in OTHERS:
                    continue
                for line in record["lines"]:
                    key = (relative, line["line_number"])
                    lines[key] = lines.get(key, False) or line["count"] > 0
                    for index, branch in enumerate(line["branches"]):
                        bkey = key + (index,)
                        branches[bkey] = branches.get(bkey, False) or branch["count"] > 0
                for function in record.get("functions", []):
                    fkey = (relative, function["demangled_name"])
                    functions[fkey] = functions.get(fkey, False) or function["execution_count"] > 0

    def folder_of(relative):
        parts = relative.split(os.sep)
        return parts[0] + "/" if len(parts) > 1 else relative

    rows = collections.defaultdict(lambda: [0, 0, 0, 0])
    for (relative, _), reached in lines.items():
        row = rows[folder_of(relative)]
        row[0] += reached
        row[1] += 1
    for (relative, _, _), taken in branches.items():
        row = rows[folder_of(relative)]
        row[2] += taken
        row[3] += 1

    def percent(part, whole):
        return f"{100.0 * part / whole:5.1f}%" if whole else "    -"

    total = [0, 0, 0, 0]
    for folder in sorted(rows):
        row = rows[folder]
        total = [a + b for a, b in zip(total, row)]
        print(f"{label:8} {folder:12} lines {percent(row[0], row[1])} of {row[1]:5}"
              f"   branches {percent(row[2], row[3])} of {row[3]:5}")
    print(f"{label:8} {'all':12} lines {percent(total[0], total[1])} of {total[1]:5}"
          f"   branches {percent(total[2], total[3])} of {total[3]:5}")
    if uncovered:
        for (relative, name), reached in sorted(functions.items()):
            if not reached:
                print(f"{label:8} not reached: {relative}: {name}")


if __name__ == "__main__":
    main()
