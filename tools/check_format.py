#!/usr/bin/env python3
"""Fails when a .cpp or .h of the tree is not formatted per the root .clang-format.

    check_format.py [ROOT] [--clang-format PROGRAM]

Fix a file with: clang-format -i FILE
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

FOLDERS = ("src", "apps", "tests", "bench", "fuzz")
FINDING = re.compile(r"^(.+?):\d+:\d+: (?:error|warning): code should be clang-formatted")


def sources(root):
    for top in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(dirpath, f), root)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--clang-format", default=shutil.which("clang-format") or "clang-format")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    files = list(sources(root))
    unformatted = set()
    # One run per batch keeps the check quick; the dry run names each file that would change.
    for i in range(0, len(files), 200):
        batch = files[i : i + 200]
        try:
            run = subprocess.run(
                [args.clang_format, "--dry-run", "--Werror", "--ferror-limit=1", "-style=file", *batch],
                cwd=root,
                capture_output=True,
                text=True,
            )
        except FileNotFoundError:
            print(f"format: {args.clang_format} not found (./otc installs clang-format)")
            return 2
        for line in run.stderr.splitlines():
            m = FINDING.match(line)
            if m:
                unformatted.add(m.group(1))
        if run.returncode != 0 and not unformatted:
            print(run.stderr)
            return 2
    for f in sorted(unformatted):
        print(f"not formatted: {f}   (clang-format -i {f})")
    if unformatted:
        print(f"{len(unformatted)} file(s) differ from .clang-format")
        return 1
    print(f"format: {len(files)} files follow .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
