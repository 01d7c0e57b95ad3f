#!/usr/bin/env python3
"""The timeline of one run: what each thread did, and when.

Builds (or reuses) a tree configured with -DUNITXREF_TIMELINE=ON, runs its
unitxref once with UNITXREF_TIMELINE set (or reads a trace already made)
and prints, per thread, the time in each of its spans (its own time, spans
inside it taken out), how often it slept and was woken, when it first
listed, read and committed, and a strip of the run in slices: the letter
of what the thread did most in each slice.

  bench/timeline.py --build /tmp/tl -- -q 'corpus/*'
  bench/timeline.py --trace trace.txt
  bench/timeline.py --build /tmp/tl --cwd corpus/fpc-tree -- --modern -r -q .

The strip's letters: L list, s search, S start, O the program's thread
reads a work itself, y looks again (spins), Z the program's thread sleeps
for a work, C commit, R read, P prepare, z a worker asleep, . nothing
traced (a thread running between spans, or descheduled).
"""

import argparse
import collections
import os
import subprocess
import sys
import tempfile

LETTERS = {
    "list": "L", "search": "s", "start": "S", "take_own": "O",
    "take_spin": "y", "take_sleep": "Z", "commit": "C", "read": "R",
    "prepare": "P", "idle_sleep": "z",
}


def build(tree, source):
    if not os.path.exists(os.path.join(tree, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", source, "-B", tree,
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                        "-DUNITXREF_TIMELINE=ON"], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "-j4", "--target", "unitxref"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(tree, "unitxref")


def run(program, args, cwd, trace):
    env = dict(os.environ, UNITXREF_TIMELINE=trace)
    with open(os.devnull, "rb") as nothing, \
            tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run([program] + args, cwd=cwd, env=env,
                              stdin=nothing, stdout=out, stderr=err,
                              start_new_session=True)
    if done.returncode != 0:
        print(f"unitxref ended with status {done.returncode}", file=sys.stderr)


def read_trace(path):
    threads = collections.defaultdict(list)
    with open(path) as f:
        for line in f:
            thread, ns, kind, event, arg = line.split()
            threads[int(thread)].append((int(ns), kind, event, int(arg)))
    return threads


def analyse(records, slice_ns, end_ns):
    """Own time per span, counts, moments, and the strip's slices."""
    own = collections.Counter()
    count = collections.Counter()
    moments = collections.Counter()
    first = {}
    slices = collections.defaultdict(collections.Counter)
    stack = []  # (event, begun, time of inner spans)

    def paint(event, begin, end):
        # Spread an interval of `event` over the slices it covers.
        at = begin
        while at < end:
            index = at // slice_ns
            upto = min(end, (index + 1) * slice_ns)
            slices[index][event] += upto - at
            at = upto

    last = None  # where the innermost open span's own time resumed
    for ns, kind, event, arg in records:
        if kind == "M":
            moments[event] += 1
            continue
        if stack and last is not None:
            paint(stack[-1][0], last, ns)
        if kind == "B":
            first.setdefault(event, ns)
            stack.append([event, ns, 0])
        else:
            if not stack or stack[-1][0] != event:
                continue
            ev, begun, inner = stack.pop()
            own[ev] += ns - begun - inner
            count[ev] += 1
            if stack:
                stack[-1][2] += ns - begun
        last = ns
    return own, count, moments, first, slices


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--trace", help="a trace already written")
    parser.add_argument("--build", help="the traced tree (made when missing)")
    parser.add_argument("--source", default=os.path.dirname(
        os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--cwd", default=".")
    parser.add_argument("--slice", type=float, default=2.0,
                        help="milliseconds a letter of the strip stands for")
    parser.add_argument("args", nargs="*", help="unitxref's arguments")
    options = parser.parse_args()
    trace = options.trace
    if trace is None:
        if options.build is None:
            parser.error("--trace or --build is needed")
        program = build(options.build, options.source)
        trace = os.path.join(tempfile.mkdtemp(), "timeline.txt")
        run(program, options.args, options.cwd, trace)
    threads = read_trace(trace)
    end_ns = max(r[-1][0] for r in threads.values() if r)
    slice_ns = int(options.slice * 1e6)
    ms = lambda ns: f"{ns / 1e6:7.1f}"
    # The program's thread is the one that commits.
    main_thread = next((t for t, r in threads.items()
                        if any(e == "commit" for _, _, e, _ in r)), None)
    order = [main_thread] + sorted(t for t in threads if t != main_thread)
    print(f"run: {ms(end_ns)} ms traced, {len(threads)} threads")
    strips = []
    for thread in order:
        if thread is None:
            continue
        own, count, moments, first, slices = analyse(
            threads[thread], slice_ns, end_ns)
        name = "program" if thread == main_thread else f"worker {thread}"
        busy = sum(v for k, v in own.items()
                   if k not in ("idle_sleep", "take_sleep", "take_spin"))
        print(f"\n{name}: busy in spans {ms(busy)} ms")
        for event in sorted(own, key=lambda e: -own[e]):
            print(f"  {event:<11}{ms(own[event])} ms  {count[event]:7d} spans"
                  f"  first at {ms(first[event])} ms")
        for event, n in sorted(moments.items()):
            print(f"  {event:<11}{n:7d} marks")
        strip = []
        for index in range(end_ns // slice_ns + 1):
            here = slices.get(index)
            if not here:
                strip.append(".")
                continue
            event, ns = here.most_common(1)[0]
            strip.append(LETTERS[event] if ns * 2 >= slice_ns else
                         LETTERS[event].lower() if event != "idle_sleep"
                         else ".")
        strips.append((name, "".join(strip)))
    print(f"\nstrip, one letter for {options.slice} ms:")
    for name, strip in strips:
        print(f"  {name:<10} {strip}")


if __name__ == "__main__":
    main()
