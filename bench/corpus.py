#!/usr/bin/env python3
"""Builds the benchmark corpora of unitxref.

  corpus.py fpc OUT            the Free Pascal sources, flattened into OUT
  corpus.py synthetic OUT --files N --uses K [--seed S]
                               N generated units with K uses each
  corpus.py tiny OUT --files N  N units of a few lines each
  corpus.py adversarial OUT [--copies C]
                               one directory per hostile 65,535-byte file
                               (C copies each) and one of ordinary files of
                               the same size

Every corpus is rebuilt only when its stamp file does not describe the
requested contents, so a second run of the benchmark reuses it.
"""

import argparse
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys

# Largest file the scan reads whole without filling its read buffer.
MAX_TEXT = 65359
# Largest file the scan reads at all.
MAX_FILE = 65535
SOURCE_EXTENSIONS = (".pas", ".pp", ".inc")
STAMP = ".corpus-stamp"


def stamp_matches(out, description):
    try:
        with open(os.path.join(out, STAMP)) as f:
            return json.load(f) == description
    except (OSError, ValueError):
        return False


def fresh_directory(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)


def write_stamp(out, description):
    # The stamp is a hidden file: the program never reads those.
    with open(os.path.join(out, STAMP), "w") as f:
        json.dump(description, f)


# --- The Free Pascal sources -------------------------------------------------

def installed_fpc_source_packages():
    """Names of the installed packages that hold the sources (fpc-source-X)."""
    try:
        listing = subprocess.run(
            ["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package}\n",
             "fpc-source*"],
            capture_output=True, text=True, check=False).stdout
    except FileNotFoundError:
        sys.exit("corpus: dpkg-query not found; this needs a Debian system")
    names = []
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0].startswith("ii"):
            names.append(parts[1])
    return names


def install_fpc_source():
    """Installs the package with apt-get (the metapackage pulls the sources)."""
    print("corpus: fpc-source is not installed; installing it with apt-get",
          file=sys.stderr)
    prefix = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(prefix + ["apt-get", "update"], check=False, env=env)
    result = subprocess.run(
        prefix + ["apt-get", "install", "-y", "--no-install-recommends",
                  "fpc-source"], check=False, env=env)
    if result.returncode != 0:
        # Some releases have only the versioned package.
        names = subprocess.run(
            ["apt-cache", "search", "--names-only", "^fpc-source-[0-9]"],
            capture_output=True, text=True, check=False).stdout.split()
        candidates = sorted(n for n in names if n.startswith("fpc-source-"))
        if not candidates:
            sys.exit("corpus: no fpc-source package is available")
        subprocess.run(prefix + ["apt-get", "install", "-y",
                                 "--no-install-recommends", candidates[-1]],
                       check=True, env=env)


def fpc_source_files():
    packages = installed_fpc_source_packages()
    if not packages:
        install_fpc_source()
        packages = installed_fpc_source_packages()
    files = set()
    for package in packages:
        listing = subprocess.run(["dpkg", "-L", package], capture_output=True,
                                 text=True, check=True).stdout
        for path in listing.splitlines():
            if path.lower().endswith(SOURCE_EXTENSIONS) and \
                    os.path.isfile(path) and not os.path.islink(path):
                files.add(path)
    if not files:
        sys.exit("corpus: the fpc-source packages hold no .pas/.pp/.inc file")
    return sorted(files)


def flat_names(paths):
    """A unique name in one directory for every path, keeping the extension.

    A base name that occurs once stays as it is; names that collide (without
    regard to case, as the program matches them) get a short hash of their
    full path in front, so the mapping does not depend on the order."""
    by_key = {}
    for path in paths:
        by_key.setdefault(os.path.basename(path).lower(), []).append(path)
    names = {}
    for group in by_key.values():
        for path in group:
            base = os.path.basename(path)
            if len(group) == 1:
                names[path] = base
            else:
                digest = hashlib.sha1(path.encode()).hexdigest()[:8]
                names[path] = f"{digest}_{base}"
    return names


def copy_corpus(out, kind, paths, target_of):
    """Copies each of `paths` to target_of(path) below `out`, unless the
    stamp says that `out` holds those files already."""
    total = sum(os.path.getsize(p) for p in paths)
    description = {"kind": kind, "files": len(paths), "bytes": total,
                   "first": paths[0], "last": paths[-1]}
    if stamp_matches(out, description):
        print(f"corpus: {out}: {len(paths)} files, {total} bytes (kept)")
        return
    fresh_directory(out)
    for path in paths:
        target = os.path.join(out, target_of(path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(path, target)
    write_stamp(out, description)
    print(f"corpus: {out}: {len(paths)} files, {total} bytes")


def build_fpc(out):
    paths = [p for p in fpc_source_files()
             if os.path.getsize(p) <= MAX_TEXT]
    names = flat_names(paths)
    copy_corpus(out, "fpc", paths, lambda path: names[path])


def build_fpc_tree(out):
    """The Free Pascal sources as the package lays them out, every size
    kept: the tree that --modern -r reads from its root."""
    paths = fpc_source_files()
    root = os.path.commonpath(paths)
    copy_corpus(out, "fpc-tree", paths,
                lambda path: os.path.relpath(path, root))


# --- Synthetic units ----------------------------------------------------------

def unit_name(index):
    return f"SYN{index:05d}"


def synthetic_unit(rng, index, unit_count, uses):
    """One generated unit: a uses clause of `uses` other units, an include
    directive, a conditional region, comments, strings and a few routines."""
    name = unit_name(index)
    others = [i for i in rng.sample(range(unit_count), min(uses + 1, unit_count))
              if i != index][:uses]
    lines = [f"unit {name};", "", "{ Generated for the unitxref benchmark. }",
             "", "interface", ""]
    clause = ["uses"]
    for n, other in enumerate(others):
        sep = ";" if n == len(others) - 1 else ","
        clause.append(f"  {unit_name(other)}{sep}")
    lines.extend(clause)
    lines += ["", "{$I " + name.lower() + ".inc}", "",
              "type", f"  T{name} = record", "    Count: Integer;",
              "    Title: string[40];", "  end;", "",
              f"procedure Init{name}(var R: T{name});",
              f"function Describe{name}(const R: T{name}): string;", "",
              "implementation", "",
              "{$IFDEF DEBUG}", "uses Trace;", "{$ENDIF}", ""]
    for routine in range(3):
        word = rng.choice(["alpha", "beta", "gamma", "delta", "uses", "unit"])
        lines += [f"(* routine {routine}: the {word} case *)",
                  f"procedure Step{routine}(var R: T{name});",
                  "var", "  I: Integer;", "begin",
                  f"  for I := 1 to {rng.randint(2, 99)} do",
                  "    Inc(R.Count);",
                  f"  R.Title := 'step {routine} of {name}, uses none';",
                  "end;", ""]
    lines += [f"procedure Init{name}(var R: T{name});", "begin",
              "  R.Count := 0; Step0(R); Step1(R); Step2(R);", "end;", "",
              f"function Describe{name}(const R: T{name}): string;", "begin",
              f"  Describe{name} := R.Title {{ the last title }};", "end;", "",
              "end.", ""]
    return "\n".join(lines)


def build_synthetic(out, files, uses, seed):
    if uses >= files:
        sys.exit("corpus: --uses must be smaller than --files")
    description = {"kind": "synthetic", "files": files, "uses": uses,
                   "seed": seed, "version": 1}
    if stamp_matches(out, description):
        print(f"corpus: {out}: {files} units, {uses} uses each (kept)")
        return
    fresh_directory(out)
    rng = random.Random(seed)
    total = 0
    for index in range(files):
        text = synthetic_unit(rng, index, files, uses).encode()
        total += len(text)
        with open(os.path.join(out, unit_name(index).lower() + ".pas"),
                  "wb") as f:
            f.write(text)
    write_stamp(out, description)
    print(f"corpus: {out}: {files} units, {uses} uses each, {total} bytes")


# --- Many tiny units -----------------------------------------------------------

def build_tiny(out, files):
    """`files` units of five lines each (about 60 bytes), one uses clause of
    one of ten units: a run that costs in opening files, not in reading."""
    description = {"kind": "tiny", "files": files, "version": 1}
    if stamp_matches(out, description):
        print(f"corpus: {out}: {files} tiny units (kept)")
        return
    fresh_directory(out)
    for index in range(files):
        text = (f"unit T{index:06d};\ninterface\nuses Common{index % 10};\n"
                "implementation\nend.\n")
        with open(os.path.join(out, f"t{index:06d}.pas"), "w") as f:
            f.write(text)
    write_stamp(out, description)
    print(f"corpus: {out}: {files} tiny units")


# --- Files of 65,535 bytes ----------------------------------------------------

def full_size(text):
    """A 65,535-byte file whose text, cut at the Ctrl-Z, is exactly the
    largest the read buffer holds: MAX_TEXT characters (LF line ends), the
    Ctrl-Z, and padding the program never reads as text."""
    body = text[:MAX_TEXT]
    if len(body) < MAX_TEXT:
        sys.exit("corpus: an adversarial text is too short")
    data = body.encode("latin-1") + b"\x1a"
    return data + b" " * (MAX_FILE - len(data))


def repeated(piece):
    return piece * (MAX_TEXT // len(piece) + 1)


def ordinary_text():
    """A plain unit as people write them, grown to the size limit."""
    rng = random.Random(7)
    head = ["unit ORDINARY;", "", "{ An ordinary unit of the largest size. }",
            "", "interface", "", "uses", "  Objects, Drivers, Views, Menus,",
            "  Dialogs, StdDlg, MsgBox, App, Strings, Memory;", "",
            "{$I ordinary.inc}", "", "implementation", "",
            "{$IFDEF DEBUG}", "uses Trace;", "{$ENDIF}", ""]
    text = "\n".join(head) + "\n"
    routine = 0
    while len(text) < MAX_TEXT:
        routine += 1
        text += "\n".join([
            f"{{ Routine {routine} keeps a count and a title. }}",
            f"procedure Routine{routine}(var Count: Integer; var S: string);",
            "var", "  I: Integer;", "begin",
            f"  for I := 1 to {rng.randint(2, 99)} do",
            "    Inc(Count);  (* counts the passes *)",
            f"  S := 'routine {routine}: don''t stop';",
            "  {$IFDEF VERBOSE} WriteLn(S); {$ENDIF}",
            "end;", "", ""])
    return text


def uses_clause_text():
    """One uses clause that never ends: distinct unit names, no ";"."""
    text = "unit ENDLESS;\ninterface\nuses "
    index = 0
    while len(text) < MAX_TEXT:
        text += f"U{index:05d}, "
        index += 1
    return text


def uses_one_text():
    """One uses clause that never ends, naming one unit over and over: the
    clause costs as much to take apart, but records one pair per file, so
    the report stays small."""
    text = "unit ENDLESS;\ninterface\nuses "
    while len(text) < MAX_TEXT:
        text += "U00000, "
    return text


def uses_clauses_text():
    """Short uses clauses one after another, each naming a unit of its own:
    every few bytes a clause starts, ends and records a pair, so the report
    holds some 5,000 units for every file (a report of 33 MB from 200
    copies): a measure of the store and the report more than of the
    scan."""
    text = "unit CLAUSES;\ninterface\n"
    index = 0
    while len(text) < MAX_TEXT:
        text += f"uses U{index:05d};\n"
        index += 1
    return text


ADVERSARIAL = {
    "brace": lambda: repeated("{"),
    "quote": lambda: repeated("'"),
    "paren_star": lambda: repeated("(*"),
    "ifdef": lambda: repeated("{$IFDEF X}\n"),
    "ifdef_open": lambda: repeated("{$IFDEF X\n"),
    "uses": uses_clause_text,
    "uses_one": uses_one_text,
    "uses_clauses": uses_clauses_text,
    "uses_repeated": lambda: "unit REPEATED;\ninterface\n" +
                              repeated("uses Uxxxxx;"),
    "include": lambda: repeated("{$I A}"),
    "directive_open": lambda: repeated("{$"),
}


def build_adversarial(out, copies):
    description = {"kind": "adversarial", "copies": copies,
                   "cases": sorted(ADVERSARIAL), "version": 4}
    if stamp_matches(out, description):
        print(f"corpus: {out}: adversarial cases, {copies} copies (kept)")
        return
    fresh_directory(out)
    cases = dict(ADVERSARIAL, ordinary=ordinary_text)
    for case, make in cases.items():
        data = full_size(make())
        assert len(data) == MAX_FILE
        directory = os.path.join(out, case)
        os.makedirs(directory)
        for copy in range(copies):
            with open(os.path.join(directory, f"{case}{copy:04d}.pas"),
                      "wb") as f:
                f.write(data)
    write_stamp(out, description)
    print(f"corpus: {out}: {len(cases)} cases of {copies} files of "
          f"{MAX_FILE} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="kind", required=True)
    fpc = sub.add_parser("fpc")
    fpc.add_argument("out")
    fpc_tree = sub.add_parser("fpc-tree")
    fpc_tree.add_argument("out")
    synthetic = sub.add_parser("synthetic")
    synthetic.add_argument("out")
    synthetic.add_argument("--files", type=int, required=True)
    synthetic.add_argument("--uses", type=int, required=True)
    synthetic.add_argument("--seed", type=int, default=1)
    tiny = sub.add_parser("tiny")
    tiny.add_argument("out")
    tiny.add_argument("--files", type=int, required=True)
    adversarial = sub.add_parser("adversarial")
    adversarial.add_argument("out")
    adversarial.add_argument("--copies", type=int, default=200)
    args = parser.parse_args()
    if args.kind == "fpc":
        build_fpc(args.out)
    elif args.kind == "fpc-tree":
        build_fpc_tree(args.out)
    elif args.kind == "synthetic":
        build_synthetic(args.out, args.files, args.uses, args.seed)
    elif args.kind == "tiny":
        build_tiny(args.out, args.files)
    else:
        build_adversarial(args.out, args.copies)


if __name__ == "__main__":
    main()
