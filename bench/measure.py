#!/usr/bin/env python3
"""Times unitxref against reference commands and checks the targets.

Runs every command without a terminal (a new session, stdin from
/dev/null), after one untimed warm-up round. The Free Pascal comparisons
alternate their commands round by round in rotated order; the scaling and
adversarial ones run each command back to back with its base, which goes
first every other round. A comparison's figure is the median over the
rounds of the per-round time ratio. Prints
each target with PASS or FAIL, writes the figures as Markdown, and exits
with status 1 when a target fails.
"""

import argparse
import json
import os
import platform
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import configured_tree
import versus

MB = 1_000_000

# The targets that are not written where they are measured.
CAT_LIMIT_ALL_CORES = 0.5   # the Free Pascal corpus on 15 cores
RSS_LIMIT_MB = 100
MODERN_TREE_LIMIT = 0.7
TWO_CORES_LIMIT = 1.0
ONE_CORE_LIMIT = 1.5        # what one core took before the read-ahead
TINY_LIMIT = 0.7
GRAPH_TREE_LIMIT = 1.3      # the unit graph / the names alone, modern
# Adversarial cases whose report is hundreds of times the ordinary one's:
# they time the store and the report more than the scan, and are shown
# without a target.
REPORT_BOUND = {"uses_clauses"}


class Run:
    """What one run of a command left: wall time, status, standard error."""

    def __init__(self, seconds, status, stderr, maxrss_kb):
        self.seconds = seconds
        self.status = status
        self.stderr = stderr
        self.maxrss_kb = maxrss_kb


def unlimited_stack():
    """Lets a child take an argument list of any length (the kernel allows a
    quarter of the stack limit): cat of 100,000 files."""
    resource.setrlimit(resource.RLIMIT_STACK,
                       (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def run_timed(cmd, stdout_path, env=None, cwd=None):
    """Runs `cmd` in a new session (no controlling terminal), standard output
    into `stdout_path`, and gives its Run."""
    with open(stdout_path, "wb") as out, \
            tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=err, start_new_session=True, env=env,
                                 cwd=cwd, preexec_fn=unlimited_stack)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        return Run(seconds, child.returncode,
                   err.read().decode("latin-1"), usage.ru_maxrss)


def source_files(directory):
    """The files the program reads with the mask DIR/*: regular, not hidden,
    at most 65,535 bytes; sorted, as absolute paths."""
    names = []
    for entry in os.scandir(directory):
        if entry.name.startswith(".") or not entry.is_file(follow_symlinks=False):
            continue
        if entry.stat().st_size <= 65535:
            names.append(entry.path)
    return sorted(names)


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="unitxref-bench-")
        self.results = []   # (target, figure text, limit text, passed)
        self.sections = []  # Markdown text of each measurement
        self.c_env = dict(os.environ, LC_ALL="C")

    def unitxref(self, directory):
        return [self.args.unitxref, os.path.join(directory, "*")]

    def check_scan(self, name, run, want_report):
        """A run of unitxref must have scanned every file: no ERROR line,
        and a report when the files hold units."""
        if "ERROR" in run.stderr:
            line = [l for l in run.stderr.replace("\r", "\n").split("\n")
                    if "ERROR" in l][0]
            sys.exit(f"measure: {name}: unitxref failed: {line.strip()}")
        if want_report and run.status != 0:
            sys.exit(f"measure: {name}: unitxref ended with status {run.status}")

    def alternate(self, commands, rounds):
        """Runs each (name, cmd, stdout, env, check) once untimed, then
        `rounds` times in rotated order; gives {name: [seconds]}."""
        times = {name: [] for name, *_ in commands}
        for round_index in range(rounds + 1):
            shift = round_index % len(commands)
            for name, cmd, stdout, env, check, *cwd in \
                    commands[shift:] + commands[:shift]:
                run = run_timed(cmd, stdout, env, *cwd)
                if check is not None:
                    check(name, run)
                if round_index > 0:
                    times[name].append(run.seconds)
        return times

    def paired(self, base, other, rounds):
        """Runs the commands `base` and `other` (each a (name, cmd, stdout,
        env, check)) back to back: once untimed, then `rounds` times, which
        of the two goes first alternating. Gives the ratios other / base of
        each pair and the two lists of seconds. A pair runs within a
        fraction of a second, so a change of the machine's speed between
        rounds (this VM's varies by up to 2x from minute to minute) falls
        on both of its runs alike."""
        ratios, times = [], {base[0]: [], other[0]: []}
        for round_index in range(rounds + 1):
            pair = (base, other) if round_index % 2 else (other, base)
            seconds = {}
            for name, cmd, stdout, env, check, *cwd in pair:
                run = run_timed(cmd, stdout, env, *cwd)
                if check is not None:
                    check(name, run)
                seconds[name] = run.seconds
            if round_index > 0:
                ratios.append(seconds[other[0]] / seconds[base[0]])
                for name in seconds:
                    times[name].append(seconds[name])
        return ratios, times

    def target(self, name, figure, limit, passed, unit="x"):
        self.results.append((name, f"{figure:.2f}{unit}", f"{limit}{unit}",
                             passed))
        print(f"{'PASS' if passed else 'FAIL'}  {name}: {figure:.2f}{unit} "
              f"(limit {limit}{unit})", flush=True)

    # --- The Free Pascal corpus ---------------------------------------------

    def fpc(self):
        directory = self.args.fpc
        files = source_files(directory)
        total = sum(os.path.getsize(f) for f in files)
        report = os.path.join(self.work, "fpc-report.txt")
        count = os.path.join(self.work, "fpc-wc.txt")
        check = lambda name, run: self.check_scan(name, run, True)
        commands = [
            ("unitxref", self.unitxref(directory), report, None, check),
            ("wc -w", ["wc", "-w"] + files, count, self.c_env, None),
            ("cat", ["cat"] + files, os.devnull, None, None),
        ]
        print(f"measure: Free Pascal corpus: {len(files)} files, "
              f"{total / MB:.1f} MB, {self.args.rounds} rounds", flush=True)
        times = self.alternate(commands, self.args.rounds)
        ratio_wc = statistics.median(
            u / w for u, w in zip(times["unitxref"], times["wc -w"]))
        ratio_cat = statistics.median(
            u / c for u, c in zip(times["unitxref"], times["cat"]))
        records, units = report_records(report)
        words = int(open(count).read().split()[-2])
        rss_kb = self.peak_rss(directory)

        cores = len(os.sched_getaffinity(0))
        cat_limit = CAT_LIMIT_ALL_CORES if cores >= 15 else 1.0
        self.target("Free Pascal corpus: unitxref / LC_ALL=C wc -w",
                    ratio_wc, 1.0, ratio_wc <= 1.0)
        self.target(f"Free Pascal corpus, {cores} cores: unitxref / cat > "
                    "/dev/null", ratio_cat, cat_limit, ratio_cat <= cat_limit)
        rss_mb = rss_kb * 1024 / MB
        self.target("Free Pascal corpus: peak resident memory", rss_mb,
                    RSS_LIMIT_MB, rss_mb < RSS_LIMIT_MB, unit=" MB")
        medians = {name: statistics.median(t) for name, t in times.items()}
        lines = [
            "### Free Pascal corpus",
            "",
            f"{len(files)} files, {total:,} bytes, {words:,} words (wc -w); "
            f"the report holds {units:,} units and {records:,} records "
            f"({os.path.getsize(report):,} bytes). "
            f"{self.args.rounds} rounds.",
            "",
            "| command | median wall time | unitxref / command |",
            "|---|---|---|",
            f"| unitxref (report to a file) | {medians['unitxref'] * 1000:.0f} ms | |",
            f"| `LC_ALL=C wc -w` (to a file) | {medians['wc -w'] * 1000:.0f} ms "
            f"| {ratio_wc:.2f}x (target at most 1.0x) |",
            f"| `cat` to /dev/null | {medians['cat'] * 1000:.0f} ms "
            f"| {ratio_cat:.2f}x (target at most {cat_limit}x on "
            f"{cores} cores) |",
            "",
            f"Peak resident memory of unitxref: {rss_mb:.1f} MB "
            f"(target under {RSS_LIMIT_MB} MB).",
        ]
        self.sections.append("\n".join(lines))

    def peak_rss(self, directory):
        """The highest resident set of unitxref over three runs, in KB, by
        GNU time (whose own size is far below the program's)."""
        gnu_time = shutil.which("time", path="/usr/bin:/bin")
        report = os.path.join(self.work, "rss-report.txt")
        peak = 0
        for _ in range(3):
            if gnu_time:
                out = os.path.join(self.work, "rss.txt")
                run = run_timed([gnu_time, "-f", "%M", "-o", out]
                                + self.unitxref(directory), report)
                kb = int(open(out).read().split()[-1])
            else:
                run = run_timed(self.unitxref(directory), report)
                kb = run.maxrss_kb
            self.check_scan("peak memory", run, True)
            peak = max(peak, kb)
        return peak

    # --- Fewer cores, and many tiny files ------------------------------------

    def cores(self):
        """The Free Pascal corpus with unitxref and cat both kept to two
        cores and to one (taskset), alternating like the corpus itself."""
        directory = self.args.fpc
        files = source_files(directory)
        report = os.path.join(self.work, "cores-report.txt")
        check = lambda name, run: self.check_scan(name, run, True)
        lines = ["### Two cores and one", "",
                 "The Free Pascal corpus with both commands kept to the "
                 "given cores by `taskset`. One core reads nothing ahead: it "
                 f"is the sequential program. {self.args.rounds} rounds.", "",
                 "| cores | unitxref | cat | unitxref / cat |",
                 "|---|---|---|---|"]
        usable = sorted(os.sched_getaffinity(0))
        for count, limit in ((2, TWO_CORES_LIMIT), (1, ONE_CORE_LIMIT)):
            if len(usable) < count:
                continue
            pin = ["taskset", "-c", ",".join(str(c) for c in usable[:count])]
            commands = [
                ("unitxref", pin + self.unitxref(directory), report, None,
                 check),
                ("cat", pin + ["cat"] + files, os.devnull, None, None),
            ]
            print(f"measure: the Free Pascal corpus on {count} "
                  f"core{'s' if count > 1 else ''}, {self.args.rounds} rounds",
                  flush=True)
            times = self.alternate(commands, self.args.rounds)
            ratio = statistics.median(
                u / c for u, c in zip(times["unitxref"], times["cat"]))
            self.target(f"Free Pascal corpus, {count} "
                        f"core{'s' if count > 1 else ''}: unitxref / cat",
                        ratio, limit, ratio <= limit)
            lines.append(
                f"| {count} | {statistics.median(times['unitxref']) * 1000:.0f}"
                f" ms | {statistics.median(times['cat']) * 1000:.0f} ms | "
                f"{ratio:.2f}x (target at most {limit}x) |")
        self.sections.append("\n".join(lines))

    def tiny(self):
        """100,000 tiny units in one directory against cat of them."""
        directory = self.args.tiny
        names = sorted(n for n in os.listdir(directory)
                       if not n.startswith("."))
        total = sum(os.path.getsize(os.path.join(directory, n))
                    for n in names)
        check = lambda name, run: self.check_scan(name, run, True)
        commands = [
            ("unitxref", [self.args.unitxref, "*"],
             os.path.join(self.work, "tiny-report.txt"), None, check,
             directory),
            ("cat", ["cat"] + names, os.devnull, None, None, directory),
        ]
        print(f"measure: {len(names):,} tiny files, {self.args.rounds} rounds",
              flush=True)
        times = self.alternate(commands, self.args.rounds)
        ratio = statistics.median(
            u / c for u, c in zip(times["unitxref"], times["cat"]))
        self.target(f"{len(names):,} tiny files: unitxref / cat", ratio,
                    TINY_LIMIT, ratio <= TINY_LIMIT)
        self.sections.append("\n".join([
            "### Many tiny files", "",
            f"{len(names):,} units of five lines in one directory, "
            f"{total:,} bytes; `unitxref '*'` and `cat` of the same names, "
            f"both from the directory. {self.args.rounds} rounds.", "",
            "| command | median wall time | unitxref / command |",
            "|---|---|---|",
            f"| unitxref | {statistics.median(times['unitxref']) * 1000:.0f} ms "
            "| |",
            f"| `cat` to /dev/null | "
            f"{statistics.median(times['cat']) * 1000:.0f} ms | {ratio:.2f}x "
            f"(target at most {TINY_LIMIT}x) |"]))

    # --- The modern reading of the whole tree, and many masks ----------------

    def modern_tree(self):
        """--modern -r with masks for .pas, .pp and .inc from the root of the
        Free Pascal tree, against cat of the same files."""
        root = self.args.fpc_tree
        files = []
        for directory, subdirectories, names in os.walk(root):
            subdirectories[:] = [d for d in subdirectories
                                 if not d.startswith(".")]
            for name in names:
                if not name.startswith(".") and \
                        name.lower().endswith((".pas", ".pp", ".inc")):
                    files.append(os.path.relpath(os.path.join(directory, name),
                                                 root))
        files.sort()
        total = sum(os.path.getsize(os.path.join(root, f)) for f in files)
        report = os.path.join(self.work, "tree-report.txt")

        def check(name, run):
            if run.status != 0:
                sys.exit(f"measure: {name}: unitxref ended with status "
                         f"{run.status}:\n{run.stderr[-400:]}")

        commands = [
            ("unitxref", [self.args.unitxref, "--modern", "-r", "*.pas",
                          "*.pp", "*.inc"], report, None, check, root),
            ("cat", ["cat"] + files, os.devnull, None, None, root),
        ]
        print(f"measure: the Free Pascal tree, --modern -r: {len(files)} "
              f"files, {total / MB:.1f} MB, {self.args.rounds} rounds",
              flush=True)
        times = self.alternate(commands, self.args.rounds)
        ratio = statistics.median(
            u / c for u, c in zip(times["unitxref"], times["cat"]))
        self.target("Free Pascal tree, --modern -r: unitxref / cat", ratio,
                    MODERN_TREE_LIMIT, ratio <= MODERN_TREE_LIMIT)
        medians = {name: statistics.median(t) for name, t in times.items()}
        self.sections.append("\n".join([
            "### The modern reading of the Free Pascal tree", "",
            f"`unitxref --modern -r '*.pas' '*.pp' '*.inc'` from the root of "
            f"the tree: {len(files)} files of any size, {total:,} bytes, the "
            f"report {os.path.getsize(report):,} bytes. {self.args.rounds} "
            "rounds.", "",
            "| command | median wall time | unitxref / command |",
            "|---|---|---|",
            f"| unitxref --modern -r (report to a file) | "
            f"{medians['unitxref'] * 1000:.0f} ms | |",
            f"| `cat` of the same files to /dev/null | "
            f"{medians['cat'] * 1000:.0f} ms | {ratio:.2f}x (target at most "
            f"{MODERN_TREE_LIMIT}x) |"]))

    def graph_tree(self):
        """The unit graph of the whole Free Pascal tree (`-r .`: the
        directory stands for its Pascal sources) against the names alone
        of the same modern reading, in back-to-back pairs: the text of
        --units, and the JSON, each against the names-only report."""
        root = self.args.fpc_tree

        def check(name, run):
            if run.status != 0:
                sys.exit(f"measure: {name}: unitxref ended with status "
                         f"{run.status}:\n{run.stderr[-400:]}")

        def command(name, *options):
            return (name, [self.args.unitxref, "-q", "--modern", *options,
                           "-r", "."],
                    os.path.join(self.work, f"graph-{name}.txt"), None, check,
                    root)

        names = command("names")
        print(f"measure: the unit graph of the Free Pascal tree, "
              f"{self.args.rounds} rounds, in pairs", flush=True)
        rows = []
        for form, options in (("--units", ("--units",)),
                              ("--format=json", ("--format=json",))):
            ratios, times = self.paired(names, command(form, *options),
                                        self.args.rounds)
            ratio = statistics.median(ratios)
            self.target(f"Free Pascal tree, {form} / names only", ratio,
                        GRAPH_TREE_LIMIT, ratio <= GRAPH_TREE_LIMIT)
            rows.append(
                f"| unitxref --modern {form} -r . | "
                f"{statistics.median(times[form]) * 1000:.0f} ms | "
                f"{statistics.median(times['names']) * 1000:.0f} ms | "
                f"{ratio:.2f}x (target at most {GRAPH_TREE_LIMIT}x) |")
        files = sum(1 for line in open(names[2], "rb"))
        self.sections.append("\n".join([
            "### The unit graph of the Free Pascal tree", "",
            "`unitxref -q --modern -r .` from the root of the tree, the names "
            f"alone ({files:,} report lines), against the unit graph's forms "
            "of the same reading. "
            f"{self.args.rounds} rounds, in back-to-back pairs.", "",
            "| command | median wall time | names only | graph / names |",
            "|---|---|---|---|", *rows]))

    def many_masks(self):
        """Every file of the flattened corpus given as a mask of its own, as
        the shell hands over an unquoted glob, against the one mask."""
        directory = self.args.fpc
        files = source_files(directory)
        check = lambda name, run: self.check_scan(name, run, True)
        base = ("one mask", self.unitxref(directory),
                os.path.join(self.work, "mask-one.txt"), None, check)
        many = ("a mask per file", [self.args.unitxref] + files,
                os.path.join(self.work, "mask-many.txt"), None, check)
        print(f"measure: {len(files)} masks against one, "
              f"{self.args.rounds} rounds", flush=True)
        ratios, times = self.paired(base, many, self.args.rounds)
        ratio = statistics.median(ratios)
        same = open(base[2], "rb").read() == open(many[2], "rb").read()
        if not same:
            sys.exit("measure: a mask per file gave another report")
        self.target(f"{len(files)} masks / one mask", ratio, 1.5, ratio <= 1.5)
        self.sections.append("\n".join([
            "### A mask per file", "",
            f"The flattened corpus's {len(files)} files each given as a mask, "
            "as the shell hands over an unquoted `*`, against the one mask "
            "(the same report). "
            f"{self.args.rounds} rounds, in back-to-back pairs.", "",
            "| command | median wall time | / one mask |", "|---|---|---|",
            f"| one mask | {statistics.median(times['one mask']) * 1000:.0f} ms "
            "| 1.00x |",
            f"| a mask per file | "
            f"{statistics.median(times['a mask per file']) * 1000:.0f} ms | "
            f"{ratio:.2f}x (target at most 1.5x) |"]))

    # --- Synthetic corpora: scaling -----------------------------------------

    def scaling(self):
        base, files4, uses4 = self.args.synthetic
        check = lambda name, run: self.check_scan(name, run, True)
        reports = {name: os.path.join(self.work, f"syn-{name}.txt")
                   for name in ("base", "files4", "uses4")}
        commands = [
            ("base", self.unitxref(base), reports["base"], None, check),
            ("files4", self.unitxref(files4), reports["files4"], None, check),
            ("uses4", self.unitxref(uses4), reports["uses4"], None, check),
        ]
        print(f"measure: synthetic corpora, {self.args.rounds} rounds",
              flush=True)
        ratios, times = {}, {"base": []}
        for other in commands[1:]:
            pair_ratios, pair_times = self.paired(commands[0], other,
                                                  self.args.rounds)
            ratios[other[0]] = statistics.median(pair_ratios)
            times[other[0]] = pair_times[other[0]]
            times["base"] += pair_times["base"]
        self.target("Synthetic: 4x the files", ratios["files4"], 4.2,
                    ratios["files4"] <= 4.2)
        self.target("Synthetic: 4x the uses per file", ratios["uses4"], 4.4,
                    ratios["uses4"] <= 4.4)
        lines = ["### Synthetic corpora (scaling)", "",
                 f"{self.args.rounds} rounds; each larger corpus runs back "
                 "to back with the base one, and its figure is the median "
                 "ratio of those pairs.", "",
                 "| corpus | files | bytes | records | median wall time "
                 "| time / base |",
                 "|---|---|---|---|---|---|"]
        for name, directory in (("base", base), ("files4", files4),
                                ("uses4", uses4)):
            files = source_files(directory)
            size = sum(os.path.getsize(f) for f in files)
            records, _ = report_records(reports[name])
            limit = 4.2 if name == "files4" else 4.4
            ratio = "1.00x" if name == "base" else \
                f"{ratios[name]:.2f}x (target at most {limit}x)"
            lines.append(f"| {os.path.basename(directory)} | {len(files):,} "
                         f"| {size:,} | {records:,} | "
                         f"{statistics.median(times[name]) * 1000:.0f} ms "
                         f"| {ratio} |")
        self.sections.append("\n".join(lines))

    # --- Adversarial files ----------------------------------------------------

    def adversarial(self):
        root = self.args.adversarial
        cases = sorted(d for d in os.listdir(root)
                       if os.path.isdir(os.path.join(root, d))
                       and d != "ordinary")
        check = lambda name, run: self.check_scan(
            name, run, name in ("ordinary", "uses", "uses_one", "uses_clauses",
                                "uses_repeated", "include"))
        commands = [(name, self.unitxref(os.path.join(root, name)),
                     os.path.join(self.work, f"adv-{name}.txt"), None, check)
                    for name in ["ordinary"] + cases]
        copies = len(source_files(os.path.join(root, "ordinary")))
        print(f"measure: adversarial files, {copies} copies each, "
              f"{self.args.rounds} rounds", flush=True)
        ratios, times = {}, {"ordinary": []}
        for other in commands[1:]:
            pair_ratios, pair_times = self.paired(commands[0], other,
                                                  self.args.rounds)
            ratios[other[0]] = statistics.median(pair_ratios)
            times[other[0]] = pair_times[other[0]]
            times["ordinary"] += pair_times["ordinary"]
        report_sizes = {name: os.path.getsize(out)
                        for name, _, out, *_ in commands}
        lines = ["### Adversarial files", "",
                 f"Each case is a directory of {copies} copies of one "
                 "65,535-byte file (65,359 characters of text, a Ctrl-Z, "
                 "padding); the ordinary case is a plain unit of the same "
                 f"size. {self.args.rounds} rounds; each case runs back to "
                 "back with the ordinary one, and its figure is the median "
                 "ratio of those pairs.", "",
                 "| case | median wall time | case / ordinary |",
                 "|---|---|---|",
                 f"| ordinary | {statistics.median(times['ordinary']) * 1000:.0f} ms | 1.00x |"]
        for name in cases:
            ratio = ratios[name]
            if name in REPORT_BOUND:
                lines.append(f"| {name} | "
                             f"{statistics.median(times[name]) * 1000:.0f} ms "
                             f"| {ratio:.2f}x (no target: the report is "
                             f"{report_sizes[name] / report_sizes['ordinary']:,.0f}"
                             "x the ordinary one's) |")
                continue
            self.target(f"Adversarial '{name}' / ordinary", ratio, 2.0,
                        ratio <= 2.0)
            lines.append(f"| {name} | {statistics.median(times[name]) * 1000:.0f} ms "
                         f"| {ratio:.2f}x (target at most 2.0x) |")
        self.sections.append("\n".join(lines))

    # --- Kernels --------------------------------------------------------------

    def kernel_rates(self, directory, repetitions):
        """{kernel: MB/s} on the texts of `directory`, and the context."""
        out = os.path.join(self.work, "kernels.json")
        run = subprocess.run(
            [self.args.kernels, f"--corpus={directory}",
             f"--benchmark_out={out}", "--benchmark_out_format=json",
             f"--benchmark_repetitions={repetitions}",
             "--benchmark_report_aggregates_only=true"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(f"measure: the kernels failed:\n{run.stderr}")
        data = json.load(open(out))
        rates = {}
        for bench in data["benchmarks"]:
            if repetitions > 1 and bench.get("aggregate_name") != "median":
                continue
            name = bench["run_name"].removeprefix("BM_")
            rates[name] = bench["bytes_per_second"] / MB
        return rates, data.get("context", {})

    def kernels(self):
        """The kernels on the Free Pascal texts (median of 3 repetitions),
        then on each 65,535-byte case, to show which step a hostile file
        makes slow."""
        print("measure: kernels", flush=True)
        rates, context = self.kernel_rates(self.args.fpc, 3)
        for name, rate in rates.items():
            print(f"      {name}: {rate:,.0f} MB/s")
        root = self.args.adversarial
        cases = ["ordinary"] + sorted(
            d for d in os.listdir(root)
            if os.path.isdir(os.path.join(root, d)) and d != "ordinary")
        per_case = {case: self.kernel_rates(os.path.join(root, case), 1)[0]
                    for case in cases}
        lines = ["### Kernels (Google Benchmark)", "",
                 f"MB/s of text. Free Pascal: {context.get('source_files', '?')} "
                 f"files of the corpus sampled evenly, "
                 f"{int(context.get('source_bytes', 0)):,} bytes, median of 3 "
                 "repetitions; then the 65,535-byte cases, one repetition.", "",
                 "| kernel | Free Pascal | " + " | ".join(cases) + " |",
                 "|---|---|" + "---|" * len(cases)]
        for name, rate in rates.items():
            lines.append(f"| {name} | {rate:,.0f} | " + " | ".join(
                f"{per_case[case].get(name, 0):,.0f}" for case in cases) + " |")
        self.sections.append("\n".join(lines))

    def markdown(self):
        cores = os.cpu_count()
        usable = len(os.sched_getaffinity(0))
        model = "unknown processor"
        try:
            for line in open("/proc/cpuinfo"):
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
        except OSError:
            pass
        head = [f"Measured {time.strftime('%Y-%m-%d')} on {model}, "
                f"{cores} cores ({usable} usable), Linux "
                f"{platform.release()}; the files in the page cache.", "",
                "| target | measured | limit | result |", "|---|---|---|---|"]
        for name, figure, limit, passed in self.results:
            head.append(f"| {name} | {figure} | {limit} | "
                        f"{'PASS' if passed else 'FAIL'} |")
        return "\n\n".join(["\n".join(head)] + self.sections) + "\n"


def report_records(path):
    """(records, units) of a report: the file names after each "used by:"
    and on its continuation lines."""
    records = units = 0
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\r\n")[3:]
    for line in lines:
        if " used by:" in line:
            units += 1
            records += len(line.split(" used by:", 1)[1].split())
        elif line.strip():
            records += len(line.split())
    return records, units


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unitxref", required=True)
    parser.add_argument("--kernels")
    parser.add_argument("--fpc", required=True)
    parser.add_argument("--fpc-tree", required=True)
    parser.add_argument("--synthetic", nargs=3, required=True,
                        metavar=("BASE", "FILES4", "USES4"))
    parser.add_argument("--adversarial", required=True)
    parser.add_argument("--tiny", required=True)
    parser.add_argument("--read-limit",
                        help="the read limit's tool (unitxref_read_limit)")
    parser.add_argument("--copies-root",
                        help="where the copies of the tree are made")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--markdown", help="where to write the figures")
    parser.add_argument("--only", nargs="+", metavar="MEASUREMENT",
                        help="run these measurements alone (fpc, cores, "
                        "tiny, modern_tree, readings, tree_memory, terminal, "
                        "graph_tree, configured, many_masks, scaling, "
                        "adversarial, kernels)")
    args = parser.parse_args()
    # Some commands run from the corpus's own directory.
    args.unitxref = os.path.abspath(args.unitxref)
    if args.read_limit:
        args.read_limit = os.path.abspath(args.read_limit)

    bench = Bench(args)
    try:
        measurements = ["fpc", "cores", "tiny", "modern_tree", "readings",
                        "tree_memory", "terminal", "graph_tree", "configured",
                        "many_masks", "scaling", "adversarial"]
        if args.kernels:
            measurements.append("kernels")
        # The measurements against other readers, in versus.py.
        elsewhere = {
            "readings": lambda: versus.readings(bench, run_timed,
                                                source_files),
            "tree_memory": lambda: args.copies_root and
            versus.peak_memory(bench, run_timed),
            "terminal": lambda: versus.terminal(bench, run_timed),
            "configured": lambda: configured_tree.configured(bench,
                                                             run_timed),
        }
        for measurement in args.only or measurements:
            if measurement in elsewhere:
                elsewhere[measurement]()
            else:
                getattr(bench, measurement)()
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)
    text = bench.markdown()
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text)
        print(f"measure: figures written to {args.markdown}")
    failed = [r for r in bench.results if not r[3]]
    print(f"measure: {len(bench.results) - len(failed)} of "
          f"{len(bench.results)} targets met")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
