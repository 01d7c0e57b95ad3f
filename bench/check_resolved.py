#!/usr/bin/env python3
"""Checks the unit graph's resolution on a real tree: every resolved file
exists, and the file a unit name resolves to declares that unit.

Runs `unitxref -q --modern --format=json -r DIR [OPTION]...` from DIR,
then reads each resolved file itself: the declared name is the first word
after `unit`, `program`, `library` or `package` once comments (and a
UTF-8 byte order mark) are taken out (a reading of its own, not the
program's). A use resolves correctly when that name is the used one, or
the used one behind one of the --scope names, without regard to case; an
include when its file exists.

Usage: check_resolved.py PROGRAM DIR [OPTION]...   (e.g. -Fu DIR, --scope=S)
Exit status 1 when a resolution is wrong, with each wrong one listed.
"""
import json
import os
import re
import subprocess
import sys

COMMENTS = re.compile(rb"\{[^}]*\}|\(\*.*?\*\)|//[^\n]*", re.S)
HEADER = re.compile(rb"\s*(?:unit|program|library|package)\s+([A-Za-z0-9_.&]+)",
                    re.I)


def declared(path, cache={}):
    if path not in cache:
        with open(path, "rb") as f:
            text = f.read()
        text = COMMENTS.sub(b" ", text[3:] if text.startswith(b"\xef\xbb\xbf")
                            else text)
        match = HEADER.match(text)
        cache[path] = match.group(1).decode("latin-1").lower() if match else None
    return cache[path]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, root, options = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    scopes = [s.lower() for o in options if o.startswith("--scope=")
              for s in o[len("--scope="):].split(";") if s]
    out = subprocess.run([program, "-q", "--modern", "--format=json", *options,
                          "-r", "."], cwd=root, capture_output=True, check=True)
    graph = json.loads(out.stdout.decode("utf-8"))
    wrong, uses, includes = [], 0, 0
    for unit in graph["units"]:
        for use in unit["uses"]:
            if use["resolved"] is None:
                continue
            uses += 1
            path = os.path.join(root, use["resolved"])
            where = f'{use["file"]}:{use["line"]}: {use["name"]}'
            if not os.path.isfile(path):
                wrong.append(f"{where}: {use['resolved']} does not exist")
                continue
            name = use["name"].lower()
            if declared(path) not in [name] + [f"{s}.{name}" for s in scopes]:
                wrong.append(f"{where}: {use['resolved']} declares "
                             f"{declared(path)}")
        for include in unit["includes"]:
            if include["resolved"] is None:
                continue
            includes += 1
            if not os.path.isfile(os.path.join(root, include["resolved"])):
                wrong.append(f'{include["file"]}:{include["line"]}: '
                             f'{include["resolved"]} does not exist')
    print(f"check_resolved: {len(graph['files'])} files, {uses} resolved uses, "
          f"{includes} resolved includes, {len(wrong)} wrong")
    for line in wrong:
        print("  " + line)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
