"""The measurements that set unitxref against what else reads the same
files, for measure.py: both readings side by side with `cat`, ripgrep and
the read limit (open, read, close of every file on threads), on every core
and on one; peak memory on the tree and on 16 copies of it; and a run on a
terminal (tmux) against the same run without one.

Run as a script (`versus.py time RESULT DIR CMD...`) it times CMD from DIR,
standard output to /dev/null, and writes the seconds to RESULT: what a
tmux window runs for the terminal's measurement.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

# Targets of the readings against the fastest readers of the same files.
CAT_LIMIT = 0.25          # unitxref / cat, both readings, every core
RG_LIMIT = 1.5            # unitxref / rg -c -i uses
CORE_GAIN = 2.0           # the modern tree: one core / every core at least
TERMINAL_LIMIT = 1.2      # in tmux / without a terminal
TREE_RSS_LIMIT_MB = 100   # the tree, every core
AHEAD_BUDGET_MB = 64      # what the read-ahead may hold beyond one core
READ_LIMIT_THREADS = 8    # the read limit's readers (more read no faster)
COPIES = 16

MB = 1_000_000


def tree_files(root):
    """The .pas, .pp and .inc files below root that the modern reading's
    walk reads (hidden ones left out), relative to it, sorted."""
    files = []
    for directory, subdirectories, names in os.walk(root):
        subdirectories[:] = [d for d in subdirectories if not d.startswith(".")]
        for name in names:
            if not name.startswith(".") and \
                    name.lower().endswith((".pas", ".pp", ".inc")):
                files.append(os.path.relpath(os.path.join(directory, name),
                                             root))
    return sorted(files)


def first_core():
    return ["taskset", "-c", str(min(os.sched_getaffinity(0)))]


def readings(bench, run_timed, source_files):
    """Each reading on every core and on one, cat, rg -c -i uses and the
    read limit, alternating round by round."""
    if shutil.which("rg") is None or bench.args.read_limit is None:
        print("measure: no rg or no read limit tool: readings skipped")
        return
    flat = bench.args.fpc
    tree = bench.args.fpc_tree
    cases = [
        ("classic, the flattened corpus", flat, ["*"],
         [os.path.basename(f) for f in source_files(flat)],
         ["rg", "-c", "-i", "uses", "."]),
        ("modern -r, the Free Pascal tree", tree,
         ["--modern", "-r", "*.pas", "*.pp", "*.inc"], tree_files(tree),
         ["rg", "-c", "-i", "uses", "--iglob", "*.pas", "--iglob", "*.pp",
          "--iglob", "*.inc", "."]),
    ]
    lines = ["### Both readings against cat, ripgrep and the read limit", "",
             "Every command from the corpus's directory, alternating round "
             f"by round, {bench.args.rounds} rounds; ripgrep counts the "
             "lines holding `uses` in the same files; the read limit opens, "
             f"reads and closes each of them on {READ_LIMIT_THREADS} "
             "threads and does nothing else.", "",
             "| reading | unitxref | one core | cat | rg | read limit | "
             "/ cat | / rg | / read limit | one core / all |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for title, cwd, args, files, rg in cases:
        listing = os.path.join(bench.work, "files.txt")
        with open(listing, "w") as f:
            f.write("\n".join(os.path.join(cwd, name) for name in files) + "\n")
        report = os.path.join(bench.work, "versus-report.txt")

        def check(name, run):
            if run.status != 0 or "ERROR" in run.stderr:
                sys.exit(f"measure: {name}: unitxref failed:\n"
                         f"{run.stderr[-400:]}")

        commands = [
            ("unitxref", [bench.args.unitxref] + args, report, None, check, cwd),
            ("one core", first_core() + [bench.args.unitxref] + args, report,
             None, check, cwd),
            ("cat", ["cat"] + files, os.devnull, None, None, cwd),
            ("rg", rg, os.devnull, None, None, cwd),
            ("read limit", [bench.args.read_limit, str(READ_LIMIT_THREADS),
                            listing], os.devnull, None, None, cwd),
        ]
        print(f"measure: {title}: {len(files)} files against cat, rg and "
              f"the read limit, {bench.args.rounds} rounds", flush=True)
        times = bench.alternate(commands, bench.args.rounds)

        def ratio(a, b):
            return statistics.median(x / y for x, y in zip(times[a], times[b]))

        to_cat, to_rg = ratio("unitxref", "cat"), ratio("unitxref", "rg")
        to_limit, gain = ratio("unitxref", "read limit"), ratio("one core",
                                                                "unitxref")
        bench.target(f"{title}: unitxref / cat", to_cat, CAT_LIMIT,
                     to_cat <= CAT_LIMIT)
        bench.target(f"{title}: unitxref / rg -c -i uses", to_rg, RG_LIMIT,
                     to_rg <= RG_LIMIT)
        if args[0] == "--modern":
            bench.target(f"{title}: one core / every core", gain, CORE_GAIN,
                         gain >= CORE_GAIN)
        medians = {n: statistics.median(t) * 1000 for n, t in times.items()}
        lines.append(
            f"| {title} | {medians['unitxref']:.0f} ms | "
            f"{medians['one core']:.0f} ms | {medians['cat']:.0f} ms | "
            f"{medians['rg']:.0f} ms | {medians['read limit']:.0f} ms | "
            f"{to_cat:.2f}x | {to_rg:.2f}x | {to_limit:.2f}x | {gain:.2f}x |")
    bench.sections.append("\n".join(lines))


def peak_memory(bench, run_timed):
    """Peak resident memory of the modern reading of the tree, and of 16
    copies of it (hard links), on every core and on one."""
    gnu_time = shutil.which("time", path="/usr/bin:/bin")
    if gnu_time is None:
        return
    tree = bench.args.fpc_tree
    copies = os.path.join(bench.args.copies_root, f"tree-x{COPIES}")
    if not os.path.isdir(copies):
        print(f"measure: {COPIES} copies of the tree as hard links", flush=True)
        os.makedirs(copies + ".part", exist_ok=True)
        for i in range(COPIES):
            subprocess.run(["cp", "-al", tree, os.path.join(copies + ".part",
                                                            f"copy{i:02}")],
                           check=True)
        os.rename(copies + ".part", copies)
    args = ["--modern", "-r", "*.pas", "*.pp", "*.inc"]
    out = os.path.join(bench.work, "rss.txt")

    def peak(cwd, pin):
        most = 0
        for _ in range(3):
            run = run_timed(pin + [gnu_time, "-f", "%M", "-o", out,
                                   bench.args.unitxref] + args,
                            os.devnull, None, cwd)
            if run.status != 0:
                sys.exit(f"measure: peak memory: status {run.status}")
            most = max(most, int(open(out).read().split()[-1]))
        return most * 1024 / MB

    lines = ["### Peak memory of the modern reading", "",
             "Peak resident memory (GNU time, the highest of three runs) of "
             "`--modern -r` over the tree and over "
             f"{COPIES} copies of it.", "",
             "| tree | every core | one core | difference |",
             "|---|---|---|---|"]
    for title, cwd in (("the tree", tree), (f"{COPIES} copies", copies)):
        every, one = peak(cwd, []), peak(cwd, first_core())
        lines.append(f"| {title} | {every:.0f} MB | {one:.0f} MB | "
                     f"{every - one:.0f} MB |")
        if cwd == tree:
            bench.target("the tree, --modern -r: peak memory, every core",
                         every, TREE_RSS_LIMIT_MB, every < TREE_RSS_LIMIT_MB,
                         unit=" MB")
        bench.target(f"{title}, --modern -r: peak memory beyond one core's",
                     every - one, AHEAD_BUDGET_MB,
                     every - one <= AHEAD_BUDGET_MB, unit=" MB")
    bench.sections.append("\n".join(lines))


def terminal(bench, run_timed):
    """The tiny files scanned in an 80x25 tmux window against the same run
    without a terminal, back to back, alternating which goes first."""
    if shutil.which("tmux") is None:
        print("measure: no tmux: the terminal's run skipped")
        return
    directory = bench.args.tiny
    command = [bench.args.unitxref, "*"]
    result = os.path.join(bench.work, "tmux-seconds.txt")
    socket = f"unitxref-bench-{os.getpid()}"

    def in_tmux():
        if os.path.exists(result):
            os.remove(result)
        inner = " ".join(["python3", os.path.abspath(__file__), "time",
                          result, directory] + [f"'{a}'" for a in command])
        tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
        subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25",
                               f"{inner}; tmux -L {socket} wait-for -S done"],
                       check=True)
        subprocess.run(tmux + ["wait-for", "done"], check=True)
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)
        return float(open(result).read())

    ratios, tty, none = [], [], []
    print(f"measure: the tiny files in tmux and without a terminal, "
          f"{bench.args.rounds} rounds", flush=True)
    for round_index in range(bench.args.rounds + 1):
        order = (True, False) if round_index % 2 else (False, True)
        seconds = {}
        for on_terminal in order:
            if on_terminal:
                seconds[True] = in_tmux()
            else:
                seconds[False] = run_timed(command, os.devnull, None,
                                           directory).seconds
        if round_index > 0:
            tty.append(seconds[True])
            none.append(seconds[False])
            ratios.append(seconds[True] / seconds[False])
    ratio = statistics.median(ratios)
    bench.target("tiny files: on a terminal (tmux) / without one", ratio,
                 TERMINAL_LIMIT, ratio <= TERMINAL_LIMIT)
    bench.sections.append("\n".join([
        "### A terminal's run", "",
        f"`unitxref '*'` over the tiny files in an 80x25 tmux window "
        "(standard output to /dev/null, the screen on the terminal) and "
        f"without a terminal, back to back; {bench.args.rounds} rounds.", "",
        "| run | median wall time |", "|---|---|",
        f"| in tmux | {statistics.median(tty) * 1000:.0f} ms |",
        f"| without a terminal | {statistics.median(none) * 1000:.0f} ms |",
        f"| tmux / without | {ratio:.2f}x (target at most "
        f"{TERMINAL_LIMIT}x) |"]))


def main():
    if len(sys.argv) < 5 or sys.argv[1] != "time":
        sys.exit("usage: versus.py time RESULT DIR CMD...")
    result, directory, command = sys.argv[2], sys.argv[3], sys.argv[4:]
    start = time.perf_counter()
    subprocess.run(command, cwd=directory, stdout=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    with open(result, "w") as f:
        f.write(f"{seconds}\n")


if __name__ == "__main__":
    main()
