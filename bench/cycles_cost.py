#!/usr/bin/env python3
"""What --cycles costs over the unit graph alone, in whole runs.

  cycles_cost.py --unitxref BIN --fpc-tree DIR --graph-corpus DIR [--rounds N]

The graph alone is a run that reads the files, resolves their names and
builds the unit graph, then writes one line: --impact of a name that no
unit has. Two measures, each the median over back-to-back pairs of runs in
alternating order (a pair sees the same speed of a shared machine):

  * the Free Pascal tree: --cycles over the graph alone, target 1.3x;
  * a generated project of 100,000 units with 10 uses each, clustered as
    the kernels' graphs are (packages of 100 units, a few uses back up
    inside a package), and of 400,000 units: --cycles at 4x the graph over
    --cycles at 1x, target 4.4x; the graph alone's growth is shown beside
    it, as the share of the growth that reading 4x the files has, and
    each growth's processor time (user and system, every thread) beside
    its wall time, and the same on one core.

Prints each figure with PASS or FAIL; exit status 1 when one fails. The
generated projects are kept in the corpus directory between runs.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

USES = 10
CLUSTER = 100
STAMP = ".corpus-stamp"


def generate(out, units):
    """The clustered project: unit Pkg<p>.U<i> uses units below it in its
    package and in lower packages, 3 in 100 uses back up inside its package,
    6 in 10 in the interface."""
    description = {"kind": "graph", "units": units, "uses": USES, "version": 1}
    try:
        with open(os.path.join(out, STAMP)) as f:
            if json.load(f) == description:
                return
    except (OSError, ValueError):
        pass
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    rng = random.Random(units)
    name = lambda at: f"Pkg{at // CLUSTER}.U{at}"
    for at in range(units):
        cluster = at - at % CLUSTER
        end = min(cluster + CLUSTER, units)
        interface, implementation = [], []
        for _ in range(USES):
            pick = rng.randrange(100)
            if pick < 3 and at + 1 < end:
                to = rng.randrange(at + 1, end)
            elif pick < 83 and at > cluster:
                to = rng.randrange(cluster, at)
            elif cluster > 0:
                to = rng.randrange(cluster)
            else:
                continue
            (interface if rng.randrange(10) < 6 else implementation).append(name(to))
        text = f"unit {name(at)};\ninterface\n"
        if interface:
            text += "uses " + ", ".join(interface) + ";\n"
        text += "implementation\n"
        if implementation:
            text += "uses " + ", ".join(implementation) + ";\n"
        text += "end.\n"
        with open(os.path.join(out, f"u{at:06d}.pas"), "w") as f:
            f.write(text)
    with open(os.path.join(out, STAMP), "w") as f:
        json.dump(description, f)


# The processor seconds (user and system, every thread) of each run timed,
# beside its wall seconds: the wall time of a run four times as long meets
# more of a shared machine's load, its processor time far less.
cpu_of_last_run = 0.0


def seconds(command):
    global cpu_of_last_run
    before = os.times()
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    after = os.times()
    cpu_of_last_run = (after.children_user - before.children_user +
                       after.children_system - before.children_system)
    if done.returncode not in (0, 1):
        sys.exit(f"cycles_cost: {' '.join(command)} ended with {done.returncode}")
    return elapsed


def paired(a, b, rounds, cpu_ratios=None):
    """The median of time(a) / time(b) over back-to-back pairs; the pairs'
    ratios of processor time go into cpu_ratios when it is given."""
    seconds(a), seconds(b)  # warm the caches
    ratios, times_a, times_b = [], [], []
    for round in range(rounds):
        if round % 2 == 0:
            ta = seconds(a)
            ca = cpu_of_last_run
            tb = seconds(b)
            cb = cpu_of_last_run
        else:
            tb = seconds(b)
            cb = cpu_of_last_run
            ta = seconds(a)
            ca = cpu_of_last_run
        ratios.append(ta / tb)
        times_a.append(ta)
        times_b.append(tb)
        if cpu_ratios is not None and cb > 0:
            cpu_ratios.append(ca / cb)
    return (statistics.median(ratios), statistics.median(times_a),
            statistics.median(times_b))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--unitxref", required=True)
    parser.add_argument("--fpc-tree", required=True)
    parser.add_argument("--graph-corpus", required=True)
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()
    run = lambda *options: [args.unitxref, "-q", *options]
    alone = "--impact=No.Such.Unit.At.All"
    failed = False

    ratio, cycles, graph = paired(run("--cycles", "-r", args.fpc_tree),
                                  run(alone, "-r", args.fpc_tree), args.rounds)
    passed = ratio <= 1.3
    failed |= not passed
    print(f"--cycles over the graph alone, Free Pascal tree: {ratio:.2f}x "
          f"({cycles * 1000:.0f} ms against {graph * 1000:.0f} ms; "
          f"target 1.3x) {'PASS' if passed else 'FAIL'}")

    small = os.path.join(args.graph_corpus, "graph-100000")
    large = os.path.join(args.graph_corpus, "graph-400000")
    generate(small, 100000)
    generate(large, 400000)
    cpu = []
    growth, big, little = paired(run("--cycles", large), run("--cycles", small),
                                 args.rounds, cpu)
    passed = growth <= 4.4
    failed |= not passed
    print(f"--cycles at 4x the graph (100,000 -> 400,000 units, 10 uses "
          f"each): {growth:.2f}x ({little:.2f} s -> {big:.2f} s; target "
          f"4.4x) {'PASS' if passed else 'FAIL'}")
    print(f"  its processor time at 4x: {statistics.median(cpu):.2f}x")
    cpu = []
    growth_alone, big, little = paired(run(alone, large), run(alone, small),
                                       args.rounds, cpu)
    print(f"  the graph alone at 4x: {growth_alone:.2f}x ({little:.2f} s -> "
          f"{big:.2f} s); its processor time {statistics.median(cpu):.2f}x")
    # On one core: no read-ahead, no waits for workers; what is left of the
    # growth is the program's own.
    one = ["taskset", "-c", str(min(os.sched_getaffinity(0)))]
    cpu = []
    growth_one, big, little = paired(one + run("--cycles", large),
                                     one + run("--cycles", small),
                                     args.rounds, cpu)
    print(f"  --cycles on one core at 4x: {growth_one:.2f}x ({little:.2f} s "
          f"-> {big:.2f} s); its processor time {statistics.median(cpu):.2f}x")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
