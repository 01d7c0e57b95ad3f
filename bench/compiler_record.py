#!/usr/bin/env python3
"""The modern reading measured against the Free Pascal compiler's own record.

  compiler_record.py [--program PATH] [--units DIR ...] [--sources DIR]

Each compiled unit (.ppu) of Debian's fp-units-* packages records, as
`ppudump` shows it, the units that the unit used (interface and
implementation) and every include file that the compiler read for it. This
script maps each .ppu to its source file in the Free Pascal sources of the
fpc-source package, runs unitxref once over that tree (`--modern -r
--format=json '*.pas' '*.pp' '*.inc'`, from the tree's root) and reports for
how many compiled units every used unit and every include file was found in
what unitxref read in the unit's own file and the include files the
compiler read with it, listing each miss with its cause.

The units that the compiler loads without their being named (System, and
the unit that a language mode brings: objpas, macpas, iso7185, extpas) are
not expected; every other unit is. A unit counts as found when one of the
unit's files names it in a uses clause as unitxref reads it; an include
file when one of them names it in an include directive (by its file name,
without regard to case, with or without its extension).

A compiled unit whose own file is not in the tree is not measured; an
include file that is not in the tree (one the build makes) is still
expected to be named. Both are listed as notes, as is a used unit that
none of the unit's files names at all (one the compiler loaded itself).

The packages installed here may be only some of fp-units-*; the others can
be unpacked beside them without installing them, and given with --units:

  apt-get download fp-units-fv-3.2.2 fp-units-gfx-3.2.2 ...
  dpkg-deb -x PACKAGE.deb DIR   # then --units DIR/usr/lib/.../x86_64-linux

Without ppudump, the compiled units or the sources the script says so and
ends with status 0: there is nothing to measure. It is not part of ctest.
Only the Python standard library.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ppu_record  # noqa: E402

DEFAULT_UNITS = "/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux"
DEFAULT_SOURCES = "/usr/share/fpcsrc/3.2.2"
MASKS = ("*.pas", "*.pp", "*.inc")
INCLUDE_EXTENSIONS = ("", ".inc", ".pp", ".pas")

# Loaded by the compiler itself: System always, the others by a language
# mode ({$MODE OBJFPC} or DELPHI: objpas; MACPAS: macpas; ISO: iso7185;
# EXTENDEDPASCAL: extpas).
IMPLICIT_UNITS = {"system", "objpas", "macpas", "iso7185", "extpas"}

# Where a source file of several of the same name belongs to this target
# (x86_64 Linux): the directories that the compiler's search path names
# first.
PREFERRED_DIRECTORIES = ("linux", "x86_64", "unix", "objpas", "common",
                         "inc", "src")


# --- The source tree -----------------------------------------------------

class SourceTree:
    def __init__(self, root):
        self.root = root
        self.by_name = collections.defaultdict(list)
        for directory, subdirectories, files in os.walk(root):
            subdirectories.sort()
            for name in sorted(files):
                self.by_name[name.lower()].append(
                    os.path.relpath(os.path.join(directory, name), root))

    def package_root(self, ppu, units_root):
        """The part of the tree a compiled unit's directory comes from."""
        package = os.path.relpath(ppu, units_root).split(os.sep)[0]
        for candidate in (package, os.path.join("packages", package)):
            if os.path.isdir(os.path.join(self.root, candidate)):
                return candidate
        return ""

    def find(self, written, near, package):
        """The file a source or include name stands for: the one beside
        `near` if any, else one below the package's root in the directory
        this target prefers, else anywhere."""
        written = written.replace("\\", "/")
        base = os.path.basename(written).lower()
        candidates = [path for path in self.by_name.get(base, [])
                      if path.lower().endswith(written.lower())]
        if not candidates:
            return None
        for path in candidates:
            if near is not None and os.path.dirname(path) == near:
                return path
        inside = [path for path in candidates
                  if package and path.startswith(package + os.sep)]

        def rank(path):
            parts = [part.lower() for part in path.split(os.sep)[:-1]]
            for place, preferred in enumerate(PREFERRED_DIRECTORIES):
                if preferred in parts:
                    return (place, len(parts), path)
            return (len(PREFERRED_DIRECTORIES), len(parts), path)

        return sorted(inside or candidates, key=rank)[0]


# --- What unitxref reads -------------------------------------------------

def read_with_unitxref(program, root):
    """Per file (its path below `root`): the unit names and include names
    that unitxref found in it, lower case."""
    done = subprocess.run(
        [program, "--modern", "-r", "--format=json", *MASKS], cwd=root,
        stdin=subprocess.DEVNULL, capture_output=True, start_new_session=True,
        check=False)
    if done.returncode not in (0, 2):
        sys.exit(f"compiler_record: {program} ended with status "
                 f"{done.returncode}: {done.stderr.decode(errors='replace')}")
    try:
        report = json.loads(done.stdout)
    except ValueError as error:
        sys.exit(f"compiler_record: {program} wrote no JSON report: {error}")
    found = collections.defaultdict(lambda: {"unit": set(), "include": set()})
    for entry in report["names"]:
        for file in entry["used_by"]:
            found[file][entry["kind"]].add(entry["name"].lower())
    return found


def include_matches(written, recorded):
    written = os.path.basename(written.replace("\\", "/")).lower()
    recorded = os.path.basename(recorded.replace("\\", "/")).lower()
    return any(written + extension == recorded
               for extension in INCLUDE_EXTENSIONS)


# --- The comparison ------------------------------------------------------

def where_written(tree, files, name):
    """The first file and line of `files` that hold `name` as a word."""
    word = re.compile(r"(?<![\w.])" + re.escape(name) + r"(?![\w])",
                      re.IGNORECASE)
    for path in files:
        try:
            with open(os.path.join(tree.root, path), "rb") as f:
                text = f.read().decode("latin-1")
        except OSError:
            continue
        for number, line in enumerate(text.splitlines(), 1):
            if word.search(line):
                return f"{path}:{number}"
    return None


@dataclass
class Outcome:
    """One compiled unit against what unitxref read in its files."""
    measured: bool = True  # its source file is in the tree
    units: int = 0       # used units expected
    includes: int = 0    # include files expected
    # (kind, name, cause): a "unit" or an "include" not found.
    misses: list = field(default_factory=list)
    # (kind, name, note): what no reading can find, and files not in the
    # tree ("source": the unit's own file, so the unit is not measured).
    notes: list = field(default_factory=list)


def compare(unit, units_root, tree, found):
    """One compiled unit's record against unitxref's reading of its own
    file and the include files that the compiler read with it."""
    outcome = Outcome()
    package = tree.package_root(unit.ppu, units_root)
    main = tree.find(unit.main_source, None, package)
    if main is None:
        outcome.measured = False
        outcome.notes.append(("source", unit.main_source,
                              "not in the source tree: not measured"))
        return outcome
    files = [main]
    near = os.path.dirname(main)
    for include in unit.includes:
        path = tree.find(include, near, package)
        if path is None:
            outcome.notes.append(("include", include,
                                  "not in the source tree"))
        elif path not in files:
            files.append(path)
    units = set().union(*(found[path]["unit"] for path in files))
    includes = set().union(*(found[path]["include"] for path in files))

    for name in dict.fromkeys(unit.uses):
        if name.lower() in IMPLICIT_UNITS or name.lower() in units:
            outcome.units += name.lower() not in IMPLICIT_UNITS
            continue
        place = where_written(tree, files, name)
        if place is None:
            outcome.notes.append(("unit", name, "named in none of its files "
                                  "(the compiler loaded it itself)"))
            continue
        outcome.units += 1
        outcome.misses.append(("unit", name, f"written at {place}, not read"))
    for include in unit.includes:
        outcome.includes += 1
        if any(include_matches(written, include) for written in includes):
            continue
        place = where_written(tree, files, os.path.basename(include))
        outcome.misses.append(("include", include,
                               f"written at {place}, not read" if place
                               else "named in none of its files"))
    return outcome


def find_compiled_units(units_roots, sources):
    """ppudump, the (units root, .ppu path) pairs below the roots, and what
    of ppudump, the compiled units and the sources is missing (or None)."""
    ppudump = shutil.which("ppudump")
    ppus = [(root, os.path.join(directory, name))
            for root in units_roots
            for directory, _, files in os.walk(root)
            for name in files if name.endswith(".ppu")]
    missing = ("ppudump (package fpc)" if ppudump is None
               else "no .ppu files (packages fp-units-*)" if not ppus
               else "the sources (package fpc-source)"
               if not os.path.isdir(sources) else None)
    return ppudump, ppus, missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default="build/release/unitxref")
    parser.add_argument("--units", action="append",
                        help=f"a directory of .ppu files (default "
                             f"{DEFAULT_UNITS}); may be given again")
    parser.add_argument("--sources", default=DEFAULT_SOURCES)
    args = parser.parse_args()
    units_roots = args.units or [DEFAULT_UNITS]

    ppudump, ppus, missing = find_compiled_units(units_roots, args.sources)
    if missing:
        print(f"compiler_record: skipped: {missing} not installed")
        return 0
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f"compiler_record: no program at {program} (build it, or "
                 "give --program)")

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        units = list(pool.map(
            lambda item: (item[0], ppu_record.read_ppu(item[1], ppudump)),
            sorted(ppus, key=lambda item: item[1])))
    tree = SourceTree(args.sources)
    found = read_with_unitxref(program, args.sources)

    outcomes = [(unit, compare(unit, units_root, tree, found))
                for units_root, unit in units]
    measured = [outcome for _, outcome in outcomes if outcome.measured]
    complete = sum(1 for outcome in measured if not outcome.misses)
    units_expected = sum(outcome.units for _, outcome in outcomes)
    includes_expected = sum(outcome.includes for _, outcome in outcomes)
    units_missed = sum(1 for _, outcome in outcomes
                       for miss in outcome.misses if miss[0] == "unit")
    includes_missed = sum(1 for _, outcome in outcomes
                          for miss in outcome.misses if miss[0] == "include")

    def share(part, whole):
        return f"{part:,} of {whole:,} ({100.0 * part / max(whole, 1):.2f}%)"

    print(f"compiled units: {len(outcomes):,}, {len(measured):,} with their "
          f"source in the tree; with every used unit and include file "
          f"found: {share(complete, len(measured))}")
    print(f"used units found: "
          f"{share(units_expected - units_missed, units_expected)}")
    print(f"include files found: "
          f"{share(includes_expected - includes_missed, includes_expected)}")
    for title, part in (("Misses", "misses"), ("Notes", "notes")):
        listed = [(unit, getattr(outcome, part)) for unit, outcome in outcomes
                  if getattr(outcome, part)]
        if not listed:
            continue
        print(f"\n{title}:")
        for unit, entries in listed:
            package = os.path.dirname(os.path.dirname(unit.ppu))
            print(f"{os.path.relpath(unit.ppu, package)} ({unit.main_source}):")
            for kind, name, cause in entries:
                print(f"  {kind} {name}: {cause}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
