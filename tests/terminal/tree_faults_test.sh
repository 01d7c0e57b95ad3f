#!/usr/bin/env bash
# Hostile trees and resource limits, without a terminal: the program with
# its workers and on one core (taskset -c 0) gives the same report and
# status under few descriptors and few processes; a tree deeper than the
# longest path is read whole; a file reached under several spellings is
# read once; a directory that cannot be read is named (as a user who may
# not read it); names swapped for links during the scan never lead to a
# device or out of the tree.
# Usage: tree_faults_test.sh PROGRAM
set -u
PROGRAM=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
. "$(dirname "$0")/check.sh"
show_failure() {
  [ -f "$WORK/err" ] && tr '\r' '\n' < "$WORK/err" | sed 's/^/  stderr: /' | tail -5
}
# The sanitizers' leak check runs on a thread of its own at the end, which
# a limit of processes forbids; the leaks are the unit tests' to find.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)
# As a user who is not root (root reads every directory and has no limit
# of processes), when the test runs as root and can become one.
as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    as_user=(none)
  fi
fi

# run DIR LIMITS ARGS...: the program in DIR under the shell limits LIMITS
# ("ulimit -n 8", or ":"), no terminal, with no descriptor but the
# standard ones (the test's runner may leave some open); output in out,
# err, status in rc. With ONE_CORE set, on one core.
run() {
  local dir=$1 limits=$2
  shift 2
  (cd "$dir" && exec setsid "${as_user[@]}" bash -c '
      for fd in $(ls /proc/self/fd); do
        if [ "$fd" -gt 2 ]; then eval "exec $fd<&-"; fi
      done
      '"$limits"'; exec "$@"' _ \
      ${ONE_CORE:+"${one_core[@]}"} "$PROGRAM" "$@" \
      </dev/null >"$WORK/out" 2>"$WORK/err")
  rc=$?
}
# same DIR LIMITS ARGS...: with the workers and on one core, the same
# bytes on both outputs and the same status.
same() {
  run "$@"
  local threaded_rc=$rc
  cp "$WORK/out" "$WORK/out.threaded"
  cp "$WORK/err" "$WORK/err.threaded"
  ONE_CORE=1 run "$@"
  [ "$rc" = "$threaded_rc" ] && cmp -s "$WORK/out" "$WORK/out.threaded" &&
    cmp -s "$WORK/err" "$WORK/err.threaded"
}
is() { [ "$1" = "$2" ]; }
err_has() { tr '\r' '\n' < "$WORK/err" | grep -q -F -- "$1"; }
entries() { grep -c 'used by' "$WORK/out"; }

# A tree of 300 files in 30 directories, each file using a unit of its own.
tree=$WORK/tree
for d in $(seq 1 30); do
  mkdir -p "$tree/d$d"
  for f in $(seq 1 10); do
    printf 'unit F%d_%d; interface uses U%d_%d; implementation end.\n' \
      "$d" "$f" "$d" "$f" > "$tree/d$d/f$f.pas"
  done
done
chmod -R a+rX "$tree"

# Few descriptors: the workers are never the reason a file cannot be
# opened.
as_user_saved=("${as_user[@]}")
as_user=()
for limit in 8 10 16 32; do
  for args in "-r *.pas" "--modern -r *.pas"; do
    set -f
    check "ulimit -n $limit, $args: the same with workers and on one core" \
      same "$tree" "ulimit -n $limit" $args
    check "ulimit -n $limit, $args: every file" is "$(entries)" 300
    set +f
  done
done

# A tree deeper than the longest path (300 levels of 20-byte names, over
# 6,000 bytes): every file read.
deep=$WORK/deep
mkdir -p "$deep"
(cd "$deep" && for i in $(seq 1 300); do
  printf 'unit D%d; interface uses Deep%d; implementation end.\n' "$i" "$i" > "f.pas"
  mkdir dddddddddddddddddddd && cd dddddddddddddddddddd || exit 1
done)
check "a tree deeper than the longest path: read whole, the same on one core" \
  same "$deep" : --modern -r '*.pas'
check "a tree deeper than the longest path: status 0" is "$rc" 0
check "a tree deeper than the longest path: every file" is "$(entries)" 300

# One file under several spellings of its directory's path, and a tree
# reached twice: read once, under the first spelling.
spell=$WORK/spell
mkdir -p "$spell/sub"
printf 'uses A;\n' > "$spell/a.pas"
printf 'uses B;\n' > "$spell/sub/b.pas"
run "$spell" : --modern a.pas ./a.pas sub/../a.pas
check "spellings: once, under the first" grep -qx 'A used by: a.pas' "$WORK/out"
run "$spell" : -r '*.pas' './*.pas'
check "a tree reached twice: each file once" \
  bash -c "tr -d '\r' < '$WORK/out' | grep -qx 'B            used by: sub/b.pas '"
as_user=("${as_user_saved[@]}")

if [ "${as_user[0]:-}" = none ]; then
  echo "skipped: the checks as a user who is not root (no setpriv)"
else
  # A directory that cannot be read, as a user who may not read it.
  closed=$WORK/closed
  mkdir -p "$closed/open" "$closed/shut"
  printf 'uses A;\n' > "$closed/a.pas"
  printf 'uses B;\n' > "$closed/open/b.pas"
  printf 'uses C;\n' > "$closed/shut/c.pas"
  chmod -R a+rX "$closed"
  chmod 000 "$closed/shut"
  for args in "-r *.pas" "--modern -r *.pas"; do
    set -f
    run "$closed" : $args
    set +f
    check "$args, a directory without permission: status 2" is "$rc" 2
    check "$args, a directory without permission: named" \
      err_has "unitxref: cannot read shut/: Permission denied"
    check "$args, a directory without permission: the rest" is "$(entries)" 2
  done
  run "$closed" : --format=json 'shut/*.pas'
  check "the mask's own directory without permission: status 2" is "$rc" 2
  check "the mask's own directory without permission: named" \
    err_has "unitxref: cannot read shut/: Permission denied"

  # Few processes: threads that cannot be made.
  for limit in 1 3; do
    for args in "*.pas" "--modern -r *.pas"; do
      set -f
      check "ulimit -u $limit, $args: the same with workers and on one core" \
        same "$tree/d1" "ulimit -u $limit" $args
      set +f
      check "ulimit -u $limit, $args: status 0" is "$rc" 0
      check "ulimit -u $limit, $args: every file" is "$(entries)" 10
    done
  done
fi
as_user=()

# Names swapped for links while the scan runs: a file for a link to a
# device, a directory for a link out of the tree. Whenever the scan meets
# them, the device is never read and nothing outside the tree is.
swap=$WORK/swap
mkdir -p "$swap/in/sub" "$WORK/outside"
for i in $(seq 1 200); do printf 'uses In%d;\n' "$i" > "$swap/in/f$i.pas"; done
printf 'uses Sub;\n' > "$swap/in/sub/s.pas"
printf 'uses Outside;\n' > "$WORK/outside/o.pas"
printf 'uses Swapped;\n' > "$swap/file"
(
  cd "$swap/in" || exit
  for _ in $(seq 1 4000); do
    ln -sfn /dev/zero f100.pas
    mv sub sub.away && ln -sfn "$WORK/outside" sub
    ln -sfn ../file f100.pas
    rm sub && mv sub.away sub
  done
) &
swapper=$!
for i in $(seq 1 6); do
  if ((i % 2)); then
    run "$swap/in" : --modern -r '*.pas'
  else
    ONE_CORE=1 run "$swap/in" : --modern -r '*.pas'
  fi
  check "swapped names, run $i: status 0 or 2" bash -c "[ $rc = 0 ] || [ $rc = 2 ]"
  check "swapped names, run $i: no device read" bash -c "! grep -q 'Out of Memory' '$WORK/err'"
  check "swapped names, run $i: nothing from outside" bash -c "! grep -q Outside '$WORK/out'"
done
kill "$swapper" 2>/dev/null
wait "$swapper" 2>/dev/null

finish
