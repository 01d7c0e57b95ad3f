#!/usr/bin/env python3
"""Checks a --cycles report against the sources it names.

Usage: check_cycles.py ROOT REPORT

ROOT is the directory the report's file names are relative to. For each
component, the cycle's uses must chain (each use's unit is the next use's
user, the last leads back to the first), and every use, of the cycle and
of the breaking set, must point at a real use: the file exists, its line
holds the used unit's name as a whole word, and a use said to stand in
the implementation has an "implementation" line before it in that file
while an interface use of a unit's own file has none. Prints each fault
and a summary; the exit status is 1 when there is a fault.
"""
import os
import re
import sys

USE = re.compile(r"^( {2}| {4})(\S+):(\d+) +(\S+) (?:(\w+) )?(uses|contains|requires) (\S+)$")
HEAD = re.compile(r"^(interface cycle \(the compilers reject it\)|implementation cycle): (.*)$")
IMPLEMENTATION = re.compile(r"^\s*implementation\s*($|\{|//|\(\*|uses\b)", re.I)


def read_lines(path, cache={}):
    if path not in cache:
        with open(path, "rb") as f:
            cache[path] = f.read().decode("latin-1").splitlines()
    return cache[path]


def check_use(root, file, line, user, section, used, faults):
    path = os.path.join(root, file)
    if not os.path.isfile(path):
        faults.append(f"{file}:{line}: no such file")
        return
    lines = read_lines(path)
    if line < 1 or line > len(lines):
        faults.append(f"{file}:{line}: no such line")
        return
    word = re.compile(r"(?<![\w.])" + re.escape(used) + r"(?![\w])", re.I)
    if not word.search(lines[line - 1]):
        faults.append(f"{file}:{line}: {used} is not named there: {lines[line - 1].strip()}")
        return
    before = any(IMPLEMENTATION.match(text) for text in lines[: line - 1])
    own_file = re.search(r"^\s*unit\s+" + re.escape(user) + r"\s*;", "\n".join(lines[:200]), re.I | re.M)
    if section == "implementation" and own_file and not before:
        faults.append(f"{file}:{line}: an implementation use before the implementation")
    if section == "interface" and own_file and before:
        faults.append(f"{file}:{line}: an interface use after the implementation")


def main():
    root, report = sys.argv[1], sys.argv[2]
    faults = []
    components = uses_checked = 0
    cycle = []

    def close_cycle():
        if not cycle:
            return
        for at, (user, used) in enumerate(cycle):
            nxt = cycle[(at + 1) % len(cycle)][0]
            if used.lower() != nxt.lower():
                faults.append(f"cycle {cycle}: {used} is followed by {nxt}")

    with open(report, encoding="utf-8", errors="replace") as f:
        for text in f.read().splitlines():
            if HEAD.match(text):
                close_cycle()
                cycle = []
                components += 1
                continue
            m = USE.match(text)
            if not m:
                continue
            indent, file, line, user, section, verb, used = m.groups()
            if section is None:
                section = "uses"
            check_use(root, file, int(line), user, section, used, faults)
            uses_checked += 1
            if indent == "  ":
                cycle.append((user, used))
    close_cycle()
    for fault in faults:
        print(fault)
    print(f"{components} components, {uses_checked} uses checked, {len(faults)} faults")
    return 1 if faults or components == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
