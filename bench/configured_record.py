#!/usr/bin/env python3
"""One configuration's reading measured against the Free Pascal compiler.

  configured_record.py [--program PATH] [--units DIR ...] [--sources DIR]
                       [--target linux-x86_64] [--list N]

Each compiled unit (.ppu) of Debian's fp-units-* packages records, as
`ppudump` shows it, the units that the compiler used for it (interface and
implementation) and every include file it read. This script maps each .ppu
to its source file in the fpc-source tree (as compiler_record.py does),
reads that one file with `unitxref --target=TARGET --format=json`, includes
followed, and compares for each unit:

- found: every unit the compiler used is among the units unitxref read
  (the units the compiler loads itself, System and a mode's ObjPas, MacPas,
  ISO7185 or ExtPas, are left out of both sides);
- exact: the two sets are equal;
- includes: every include file the compiler read is among those unitxref
  named.

The include path each unit is read with (`-Fi`) is the directories of the
include files the compiler's record names, as its build's own -Fi gave
them: the tree holds the same names for many targets. Defines that a
package's build script gives its compiler are not known here; the units
they change are listed with their cause: a use that unitxref read and the
compiler did not ("extra", in a branch the build decided otherwise or that
the sources cannot decide, marked conditional), or one the compiler used
that unitxref did not read ("missing").

Without ppudump, the compiled units or the sources the script says so and
ends with status 0. It is not part of ctest. Only the Python standard
library.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compiler_record  # noqa: E402
import ppu_record  # noqa: E402


def read_one(program, tree, main, include_dirs, target):
    """The units (name -> conditional) and include names that unitxref
    read for the file `main` (below the tree's root)."""
    arguments = [program, "-q", f"--target={target}", "--format=json"]
    for directory in include_dirs:
        arguments += ["-Fi", directory]
    arguments.append(main)
    done = subprocess.run(arguments, cwd=tree.root, stdin=subprocess.DEVNULL,
                          capture_output=True, start_new_session=True,
                          check=False)
    if done.returncode not in (0, 2):
        return None, None, done.stderr.decode(errors="replace").strip()
    report = json.loads(done.stdout)
    name = os.path.basename(main)
    units, includes = {}, set()
    for unit in report["units"]:
        if unit["file"] != name:
            continue
        for use in unit["uses"]:
            if use["section"] == "implicit":
                continue
            key = use["name"].lower()
            units[key] = units.get(key, True) and use.get("conditional",
                                                         False)
    for entry in report["names"]:
        if entry["kind"] == "include" and name in entry["used_by"]:
            includes.add(entry["name"].lower())
    problems = done.stderr.decode(errors="replace").strip()
    return units, includes, problems


def measure(program, tree, units_root, unit, target):
    package = tree.package_root(unit.ppu, units_root)
    main = tree.find(unit.main_source, None, package)
    if main is None:
        return None
    near = os.path.dirname(main)
    include_dirs = []
    for include in unit.includes:
        path = tree.find(include, near, package)
        if path is not None:
            directory = os.path.dirname(path) or "."
            if directory != near and directory not in include_dirs:
                include_dirs.append(directory)
    units, includes, problems = read_one(program, tree, main, include_dirs,
                                         target)
    outcome = {"main": main, "problems": problems}
    if units is None:
        outcome["error"] = problems
        return outcome
    implicit = compiler_record.IMPLICIT_UNITS | {"sysinit"}
    used = {name.lower() for name in unit.uses} - implicit
    read = set(units) - implicit
    outcome["missing"] = sorted(used - read)
    outcome["extra"] = sorted(
        (name, units[name]) for name in read - used)
    outcome["includes_missing"] = sorted(
        include for include in dict.fromkeys(unit.includes)
        if not any(compiler_record.include_matches(written, include)
                   for written in includes))
    outcome["includes"] = len(dict.fromkeys(unit.includes))
    return outcome


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default="build/release/unitxref")
    parser.add_argument("--units", action="append")
    parser.add_argument("--sources", default=compiler_record.DEFAULT_SOURCES)
    parser.add_argument("--target", default="linux-x86_64")
    parser.add_argument("--list", type=int, default=40,
                        help="how many units with a difference to list")
    args = parser.parse_args()
    units_roots = args.units or [compiler_record.DEFAULT_UNITS]
    ppudump, ppus, missing = compiler_record.find_compiled_units(
        units_roots, args.sources)
    if missing:
        print(f"configured_record: skipped: {missing} not installed")
        return 0
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        sys.exit(f"configured_record: no program at {program}")

    tree = compiler_record.SourceTree(args.sources)
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        units = list(pool.map(
            lambda item: (item[0], ppu_record.read_ppu(item[1], ppudump)),
            sorted(ppus, key=lambda item: item[1])))
        outcomes = list(pool.map(
            lambda item: (item[1], measure(program, tree, item[0], item[1],
                                           args.target)),
            units))
    measured = [(unit, o) for unit, o in outcomes
                if o is not None and "error" not in o]
    errors = [(unit, o) for unit, o in outcomes
              if o is not None and "error" in o]
    found = sum(1 for _, o in measured if not o["missing"])
    exact = sum(1 for _, o in measured if not o["missing"] and not o["extra"])
    includes = sum(o["includes"] for _, o in measured)
    includes_missed = sum(len(o["includes_missing"]) for _, o in measured)

    def share(part, whole):
        return f"{part:,} of {whole:,} ({100.0 * part / max(whole, 1):.2f}%)"

    print(f"compiled units: {len(outcomes):,}; read with --target="
          f"{args.target}: {len(measured):,} (not in the tree: "
          f"{sum(1 for _, o in outcomes if o is None):,}, runs that failed: "
          f"{len(errors):,})")
    print(f"every used unit found: {share(found, len(measured))}")
    print(f"the set of used units exact: {share(exact, len(measured))}")
    print(f"include files found: "
          f"{share(includes - includes_missed, includes)}")
    causes = collections.Counter()
    for _, o in measured:
        for name, conditional in o["extra"]:
            causes["extra, conditional" if conditional else "extra"] += 1
        causes["missing"] += len(o["missing"])
        causes["include missing"] += len(o["includes_missing"])
    print("differences: " + ", ".join(f"{kind} {count:,}"
                                      for kind, count in causes.items()))
    listed = 0
    for unit, o in measured:
        if not (o["missing"] or o["extra"] or o["includes_missing"]):
            continue
        if listed == args.list:
            print("...")
            break
        listed += 1
        extra = ", ".join(name + ("?" if conditional else "")
                          for name, conditional in o["extra"])
        print(f"{o['main']}: missing [{', '.join(o['missing'])}] extra "
              f"[{extra}] includes missing [{', '.join(o['includes_missing'])}]")
        if o["problems"]:
            print(f"  {o['problems']}")
    for unit, o in errors:
        print(f"{o['main']}: {o['error']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
