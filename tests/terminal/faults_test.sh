#!/usr/bin/env bash
# Real accidents without a terminal: standard output that cannot be written,
# files that cannot be read, huge directories and long names, non-regular
# files that match the mask.
# Usage: faults_test.sh PROGRAM [BUILD_DIR CMAKE] (with the build tree, its
# installation is checked too)
set -u
PROGRAM=$1
BUILD=${2:-}
CMAKE=${3:-cmake}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
. "$(dirname "$0")/check.sh"
show_failure() {
  [ -f "$WORK/err" ] && sed 's/^/  stderr: /' "$WORK/err" | tail -5
}

# run DIR MASK [redirection via OUT]: no terminal, status in $rc.
run() {
  (cd "$1" && setsid "$PROGRAM" "$2" </dev/null >"${OUT:-$WORK/out}" 2>"$WORK/err")
  rc=$?
}

is() { [ "$1" = "$2" ]; }
err_has() { grep -q -F -- "$1" "$WORK/err"; }

# A directory with a large report: 3,000 units of 40-byte names.
big=$WORK/big
mkdir -p "$big"
for i in $(seq 1 30); do
  {
    printf 'unit F%d; interface uses ' "$i"
    for j in $(seq 1 100); do printf 'UNIT_WITH_A_RATHER_LONG_NAME_%03d_%05d, ' "$i" "$j"; done
    printf 'LAST; implementation end.\n'
  } > "$big/F$i.PAS"
done

# Standard output to a full device.
OUT=/dev/full run "$big" '*.PAS'
check "full device: status 209" is "$rc" 209
check "full device: diagnostic" err_has "run-time error 2001"
check "full device: no completion" bash -c "! grep -q 'Report Completed' '$WORK/err'"

# Standard output into a pipe whose reader has gone: the end by SIGPIPE
# (status 141) that Unix filters have, without a diagnostic; the screen's
# lines up to there are on standard error as ever.
(cd "$big" && setsid "$PROGRAM" '*.PAS' </dev/null 2>"$WORK/err" | head -c 100 >/dev/null; echo "${PIPESTATUS[0]}" > "$WORK/pipe.rc")
check "closed pipe: status 141" is "$(cat "$WORK/pipe.rc")" 141
check "closed pipe: no diagnostic" bash -c "! grep -q 'run-time error' '$WORK/err'"
check "closed pipe: the screen's lines" err_has "Reading F9.PAS"

# Standard output closed: its writes fail as on a full device, however long
# the report (no descriptor of the program's own stands in for it).
(cd "$big" && timeout 10 setsid "$PROGRAM" '*.PAS' <&- >&- 2>"$WORK/err")
check "closed stdout: status 209" is "$?" 209
check "closed stdout: diagnostic" err_has "run-time error 2001"

# SIGINT (Ctrl-C) during the scan ends it with "ERROR: 0" and status 1, also
# when it comes while a file is being read: here reading is most of the
# work (each file is one long comment of short words, each a token to
# prepare), and ten breaks come at random moments of the scan. On one core
# the program reads each file itself, without workers reading ahead, and
# the scan lasts long enough: the 2,000 files are read four times over, as
# hard links in four directories (one mask each; no more room on disk), so
# that even a fast build's scan lasts well past the last break.
one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)
reads=$WORK/reads
mkdir -p "$reads/a" "$reads/b" "$reads/c" "$reads/d"
head -c 62000 /dev/zero | tr '\0' 'a' | sed 's/aa/a /g' | fold -w 78 > "$WORK/padding"
(cd "$reads/a" && for i in $(seq 1 2000); do
  { printf 'uses U%d; {' "$i"; cat "$WORK/padding"; printf '}\n'; } > "f$i.pas"
done)
for copy in b c d; do ln "$reads"/a/*.pas "$reads/$copy/"; done
statuses=""
for i in $(seq 1 10); do
  (cd "$reads" && exec setsid "${one_core[@]}" "$PROGRAM" 'a/*.pas' 'b/*.pas' 'c/*.pas' 'd/*.pas' </dev/null >"$WORK/out" 2>"$WORK/err") &
  pid=$!
  for ((t = 0; t < 500; t++)); do
    grep -q "Please Wait" "$WORK/err" 2>/dev/null && break
    sleep 0.01
  done
  # "Please Wait" reaches standard error just before the scan begins: a
  # break at once may still come while that line is written, outside the
  # scan (status 130, rightly). The breaks come 50 to 140 ms later, well
  # inside the scan of half a second or more.
  sleep "$(printf '0.%02d' $((RANDOM % 10 + 5)))"
  kill -INT "$pid"
  wait "$pid"
  rc=$?
  grep -q "ERROR: 0" "$WORK/err" || rc="$rc(no ERROR: 0)"
  statuses="$statuses $rc"
done
check "ten breaks during the scan: status 1 each (got$statuses)" is "$statuses" "$(printf ' 1%.0s' $(seq 1 10))"
rm -rf "$reads"

# A file that vanished or cannot be read: 1027 after its progress entry.
perm=$WORK/perm
mkdir -p "$perm"
printf 'uses A;\n' > "$perm/A.PAS"
printf 'uses B;\n' > "$perm/B.PAS"
chmod 000 "$perm/B.PAS"
chmod 755 "$WORK" "$perm"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  (cd "$perm" && setsid setpriv --reuid=65534 --regid=65534 --clear-groups "$PROGRAM" '*.PAS' </dev/null >"$WORK/out" 2>"$WORK/err")
  rc=$?
else
  run "$perm" '*.PAS'
fi
if [ "$(id -u)" != 0 ] || command -v setpriv >/dev/null; then
  check "unreadable: status 1" is "$rc" 1
  check "unreadable: message" err_has "ERROR: Impossible to Open File."
  check "unreadable: nothing reported" is "$(wc -c < "$WORK/out")" 0
fi

# A FIFO, a directory and a socket matching the mask are never opened.
special=$WORK/special
mkdir -p "$special/D.PAS"
mkfifo "$special/F.PAS"
printf 'uses Real;\n' > "$special/R.PAS"
ln -s R.PAS "$special/S.PAS"
ln -s NOWHERE.PAS "$special/X.PAS"
timeout 10 bash -c "cd '$special' && setsid '$PROGRAM' '*.PAS' </dev/null >'$WORK/out' 2>'$WORK/err'"
rc=$?
check "special files: no hang, status 0" is "$rc" 0
check "special files: link followed" grep -q 'REAL         used by: R.PAS S.PAS' "$WORK/out"

# 100,000 matching files.
many=$WORK/many
mkdir -p "$many"
(cd "$many" && for i in $(seq 1 100000); do printf 'uses U%d;' "$((i % 500))" > "f$i.pas"; done)
run "$many" '*.pas'
check "100,000 files: status 0" is "$rc" 0
check "100,000 files: every unit" is "$(grep -c 'used by:' "$WORK/out")" 500

# A name of 255 bytes.
long=$WORK/long
mkdir -p "$long"
name=$(printf 'N%.0s' $(seq 1 251)).pas
printf 'uses Far;\n' > "$long/$name"
run "$long" '*.pas'
check "255-byte name: status 0" is "$rc" 0
check "255-byte name: recorded whole" grep -q "^ \{22\}$name "$'\r'"\$" "$WORK/out"

# Names with '\' or ':' are read under their own names; in the mask '\' is
# a separator and ':' a character.
odd=$WORK/odd
mkdir -p "$odd/x"
printf 'uses Backslash;\n' > "$odd/x\y.PAS"
printf 'uses Colon;\n' > "$odd/12:30.PAS"
printf 'uses Other;\n' > "$odd/x/y.PAS"
run "$odd" '*.PAS'
check "odd names: status 0" is "$rc" 0
check "odd names: backslash name read" grep -q 'BACKSLASH    used by: x\\y.PAS' "$WORK/out"
check "odd names: colon name read" grep -q 'COLON        used by: 12:30.PAS' "$WORK/out"
run "$odd" '12:*.PAS'
check "colon in the mask: status 0" is "$rc" 0
check "colon in the mask: matched" grep -q 'COLON        used by: 12:30.PAS' "$WORK/out"
run "$WORK" 'odd\x\*.PAS'
check "backslash separators: the subdirectory's file" grep -q 'OTHER        used by: y.PAS' "$WORK/out"

# A mask with a directory part works from any current directory.
run / "$special/*.pas"
check "directory part from elsewhere" grep -q 'REAL         used by: R.PAS S.PAS' "$WORK/out"

# A 65,535-byte file with LF line ends and no Ctrl-Z: 1026; 65,536 bytes:
# neither shown nor opened.
limits=$WORK/limits
mkdir -p "$limits"
{ printf 'uses Lim;\n'; head -c $((65535 - 10)) /dev/zero | tr '\0' '\n'; } > "$limits/A.PAS"
run "$limits" '*.PAS'
check "65,535 LF bytes: status 1" is "$rc" 1
check "65,535 LF bytes: 1026" err_has "ERROR: 1026"
rm "$limits/A.PAS"
{ printf 'uses Lim;\n'; head -c $((65536 - 10)) /dev/zero | tr '\0' ' '; } > "$limits/B.PAS"
chmod 000 "$limits/B.PAS"
printf 'uses Small;\n' > "$limits/C.PAS"
run "$limits" '*.PAS'
check "65,536 bytes skipped" bash -c "! grep -q 'B.PAS' '$WORK/err' && grep -q 'SMALL' '$WORK/out'"

# The command line on the host: an unquoted glob the shell expanded, a
# directory with a blank, the modern reading going on past an unreadable
# file, and the usage errors.
opts=$WORK/opts
mkdir -p "$opts/my src/sub"
printf 'uses Alpha;\n' > "$opts/my src/a.pas"
printf 'uses Beta;\n' > "$opts/my src/b.pas"
printf 'uses Gamma; // x\n' > "$opts/my src/sub/c.pas"
(cd "$opts/my src" && setsid "$PROGRAM" *.pas </dev/null >"$WORK/out" 2>"$WORK/err")
check "shell-expanded glob: both files" grep -q 'BETA         used by: b.pas' "$WORK/out"
run "$opts" 'my src/*.pas'
check "mask with a blank: status 0" is "$rc" 0
check "mask with a blank: report" grep -q 'ALPHA        used by: a.pas' "$WORK/out"
run "$opts" --modern
check "no mask and no terminal: status 1" is "$rc" 1
(cd "$opts" && setsid "$PROGRAM" --modern -r 'my src/*.pas' </dev/null >"$WORK/out" 2>"$WORK/err")
check "modern tree: names as written" grep -qx 'Gamma used by: sub/c.pas' "$WORK/out"
chmod 000 "$opts/my src/b.pas"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$opts" "$opts/my src" "$opts/my src/sub"
  (cd "$opts" && setsid setpriv --reuid=65534 --regid=65534 --clear-groups "$PROGRAM" --modern 'my src/*.pas' </dev/null >"$WORK/out" 2>"$WORK/err")
  rc=$?
else
  (cd "$opts" && setsid "$PROGRAM" --modern 'my src/*.pas' </dev/null >"$WORK/out" 2>"$WORK/err")
  rc=$?
fi
if [ "$(id -u)" != 0 ] || command -v setpriv >/dev/null; then
  check "unreadable with --modern: status 2" is "$rc" 2
  check "unreadable with --modern: named" err_has "unitxref: cannot read b.pas: Permission denied"
  check "unreadable with --modern: the rest reported" grep -q '^Alpha used by: a.pas$' "$WORK/out"
fi
run "$opts" --bogus
check "unknown option: status 2" is "$rc" 2
check "unknown option: one line and a hint" err_has "Try 'unitxref --help' for more information."
check "unknown option: nothing scanned" bash -c "! grep -q 'Scanning' '$WORK/err'"
run "$opts" --help
check "help: status 0" is "$rc" 0
check "help on standard output" grep -q '^Usage: unitxref' "$WORK/out"

# The installed layout: the program, stripped, in bin/, the message file in
# share/unitxref/ and none beside the program; the program finds it there.
if [ -n "$BUILD" ]; then
  inst=$WORK/inst
  "$CMAKE" --install "$BUILD" --prefix "$inst" --strip >/dev/null
  check "install: the program" [ -x "$inst/bin/unitxref" ]
  check "install: no message file in bin/" [ ! -e "$inst/bin/unitxref.msg" ]
  check "install: the message file" [ -f "$inst/share/unitxref/unitxref.msg" ]
  check "install: the manual page" [ -f "$inst/share/man/man1/unitxref.1" ]
  check "install: stripped" bash -c "nm '$inst/bin/unitxref' 2>&1 | grep -q 'no symbols'"
  (cd "$WORK" && setsid "$inst/bin/unitxref" "$big/*.PAS" </dev/null >/dev/full 2>"$WORK/err")
  check "installed: the message from share/unitxref/" err_has "Message: Write to standard output failed"
fi

# The bundled examples, checked by hand: the same report whatever the case
# of the mask.
here=$(cd "$(dirname "$0")" && pwd)
for mask in 'examples/*.pas' 'examples/*.PAS' 'examples/*.*AS'; do
  run "$here/../.." "$mask"
  check "examples report for $mask" cmp -s "$WORK/out" "$here/examples.expected"
done

finish
