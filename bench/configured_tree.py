"""One configuration against every branch, for measure.py: the whole Free
Pascal tree read with `--target=linux-x86_64` (includes followed) against
the all-branches modern reading of the same files, in back-to-back pairs,
on every core and on the first core alone; and the peak memory of each.

Both commands run from the tree's root with the masks `*.pas *.pp *.inc`
and `-r`, their reports to files; a pair's two reports are read by no one,
but each run must end with status 0 (the tree has no cycle of includes).
"""

import os
import statistics
import sys

# A configuration of the tree costs at most this many times every branch.
CONFIGURED_LIMIT = 2.0
# What a configuration may hold beyond the all-branches run's peak: the
# include texts it keeps are bounded by the read-ahead's budget.
KEPT_BUDGET_MB = 64
TARGET = "--target=linux-x86_64"
MASKS = ["-r", "*.pas", "*.pp", "*.inc"]
MB = 1_000_000


def configured(bench, run_timed):
    """The pairs on every core and on one; each run's peak memory is kept
    from the same rounds."""
    root = bench.args.fpc_tree
    program = bench.args.unitxref
    peaks = {}

    def check(name, run):
        if run.status != 0:
            sys.exit(f"measure: {name}: unitxref ended with status "
                     f"{run.status}:\n{run.stderr[-400:]}")
        peaks[name] = max(peaks.get(name, 0), run.maxrss_kb * 1024)

    usable = sorted(os.sched_getaffinity(0))
    rows, memory_rows = [], []
    for cores, pin in (("every core", []),
                       ("one core", ["taskset", "-c", str(usable[0])])):
        every = (f"every branch, {cores}", pin + [program, "--modern"] + MASKS,
                 os.path.join(bench.work, "configured-every.txt"), None,
                 check, root)
        one = (f"{TARGET}, {cores}", pin + [program, TARGET] + MASKS,
               os.path.join(bench.work, "configured-one.txt"), None, check,
               root)
        print(f"measure: one configuration of the Free Pascal tree against "
              f"every branch, {cores}, {bench.args.rounds} rounds, in pairs",
              flush=True)
        ratios, times = bench.paired(every, one, bench.args.rounds)
        ratio = statistics.median(ratios)
        bench.target(f"Free Pascal tree, {TARGET} / every branch, {cores}",
                     ratio, CONFIGURED_LIMIT, ratio <= CONFIGURED_LIMIT)
        rows.append(
            f"| {cores} | {statistics.median(times[one[0]]) * 1000:.0f} ms | "
            f"{statistics.median(times[every[0]]) * 1000:.0f} ms | "
            f"{ratio:.2f}x (target at most {CONFIGURED_LIMIT}x) |")
        beyond = (peaks[one[0]] - peaks[every[0]]) / MB
        bench.target(f"Free Pascal tree, {TARGET}, {cores}: peak memory "
                     "beyond every branch's", beyond, KEPT_BUDGET_MB,
                     beyond <= KEPT_BUDGET_MB, unit=" MB")
        memory_rows.append(
            f"| {cores} | {peaks[one[0]] / MB:.1f} MB | "
            f"{peaks[every[0]] / MB:.1f} MB | {beyond:.1f} MB (target at "
            f"most {KEPT_BUDGET_MB} MB) |")
    bench.sections.append("\n".join([
        "### One configuration of the Free Pascal tree", "",
        f"`unitxref {TARGET} -r '*.pas' '*.pp' '*.inc'` (includes followed) "
        "against `unitxref --modern -r` of the same masks, from the root of "
        f"the tree. {bench.args.rounds} rounds, in back-to-back pairs; the "
        "figure is the median of the pairs' ratios.", "",
        "| cores | one configuration | every branch | ratio |",
        "|---|---|---|---|", *rows, "",
        "| cores | peak, one configuration | peak, every branch | beyond |",
        "|---|---|---|---|", *memory_rows]))
