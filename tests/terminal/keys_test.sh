#!/usr/bin/env bash
# Keys in a real terminal (tmux): the prompt's editor, type-ahead, the key
# that stops the scan, Ctrl-S, Ctrl-C at every phase, narrow terminals,
# hostile file names, and the terminal handed back intact.
# Usage: keys_test.sh PROGRAM EXAMPLES_DIR
PROGRAM=$1
EXAMPLES=$2
. "$(dirname "$0")/lib.sh"
mkdir -p "$WORK/run" && cp -r "$EXAMPLES" "$WORK/run/examples"

# A scan that lasts: 3,000 files of 60 KB, each using a unit of its own, so
# that keys and breaks surely arrive while it runs. Each file's comment is
# 60,000 commas, a token each, so that the scan takes seconds (a comment of
# long words went by in about one, and a break sent as soon as the progress
# line showed could come after the last file).
big=$WORK/run/big
mkdir -p "$big"
head -c 60000 /dev/zero | tr '\0' ',' | fold -w 79 > "$WORK/padding"
(cd "$big" && for i in $(seq 1 3000); do
  { printf 'unit B%d; interface uses Unit%05d; implementation\n{' "$i" "$i"
    cat "$WORK/padding"; printf '}\nend.\n'; } > "b$i.pas"
done)
# On one core the program reads file by file, without workers reading
# ahead, and the scan lasts as long as the keys need; on many it is over
# too soon.
ONE_CORE=""
command -v taskset >/dev/null && ONE_CORE="taskset -c 0 "
# A fast build reads the 3,000 files in a few tenths of a second, even on
# one core, and a key sent as soon as the progress line shows may come
# after the last. The runs that a key, a break or a stop must reach during
# the scan read them twenty-one times over: with -r, the files and their
# hard links in twenty subdirectories (links take no room on disk); the
# report still has the same 3,000 units.
for copy in $(seq 1 20); do
  mkdir -p "$big/l$copy" && ln "$big"/*.pas "$big/l$copy/"
done
LONG="-r 'big/*.pas'"

# The editor: 130 characters leave 127.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys "$(printf 'a%.0s' $(seq 1 130))" Enter
wait_done
# The screen wraps the notice itself, so its rows are joined to read it.
check "130 typed characters leave 127" bash -c "tmux -L $SOCKET capture-pane -t t -p | tr -d '\n' | grep -q 'Scanning files \"a\{127\}\"'"

# Editing keys, F10 and an empty Enter.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys a b c d Home X End BSpace C-Left DC Right Right Right Right q Left Left Z F10
wait_done
check "editing keys" screen_has 'Scanning files "abZcq"'
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys Enter
wait_done
check "empty line: terminated" screen_has "Terminated."
check "empty line: status 1" status_is 1

# Keys typed while the banner is written come first in the line.
start_pane 80 25
rm -f "$WORK/rc"
type_line "$PROGRAM; echo \$? > $WORK/rc"
keys -l "early"
wait_for_text "File Mask to Scan:" 5
keys -l "late"
keys Escape
wait_done
check "type-ahead first" screen_has "File Mask to Scan: earlylateTerminated."

# A key stops the scan once something is recorded; the report then writes
# one entry, and the message continues the progress line.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
keys k
check "key stop ends" wait_done 30
check "key stop: status 0" status_is 0
check "key stop: one entry" bash -c "[ \$(grep -c 'used by:' '$WORK/run/out.txt') = 1 ]"
check "key stop: message after the progress entry" screen_has " bytesReport Completed."

# With --modern the key is taken: the screen says how far the scan got, and
# the report holds every file read (here a unit each).
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM --modern $LONG > out.txt"
wait_for_text "Reading b" 10
keys k
check "modern key stop ends" wait_done 30
check "modern key stop: status 0" status_is 0
stopped_after() { screen | sed -n 's/^Stopped by a key after \([0-9]*\) files\{0,1\}\.$/\1/p'; }
check "modern key stop: the message" [ -n "$(stopped_after)" ]
# Each file uses one unit: every file read is named once in the report.
check "modern key stop: every file read in the report" [ "$(grep -o 'b[0-9]*\.pas' "$WORK/run/out.txt" | wc -l)" = "$(stopped_after)" ]
check "modern key stop: completion below the message" bash -c "tmux -L $SOCKET capture-pane -t t -p | grep -A1 '^Stopped by a key' | grep -q '^Report Completed.'"

# Standard output into a pager on the same terminal: the program leaves the
# terminal alone (no raw mode, no key read, the screen as lines on standard
# error), so the pager's page holds no progress line, its first key is its
# own, and the terminal's settings are those from before.
# When the pager is left on its first page, the program's next write finds
# no reader: it ends by SIGPIPE (141), as Unix filters do, without a
# diagnostic.
start_pane 80 25
run_in_pane "set -o pipefail; $ONE_CORE$PROGRAM 'big/*.pas' | less"
wait_for_text "used by:" 60
sleep 0.5
check "pager: the report shown" screen_has "UNIT00001    used by: b1.pas"
check "pager: no progress line on its page" bash -c "! tmux -L $SOCKET capture-pane -t t -p | grep -q Reading"
keys q
check "pager: the first q ends it" wait_done 10
check "pager: the program ends by SIGPIPE" status_is 141
check "pager: no diagnostic" bash -c "! tmux -L $SOCKET capture-pane -t t -p | grep -q 'run-time error'"
check "pager: terminal state kept" same_terminal_state

# A reader that takes four lines: the same end, the screen's lines before it
# on the terminal.
start_pane 80 25
run_in_pane "set -o pipefail; $PROGRAM 'big/*.pas' | head -4"
check "head -4: run ends" wait_done 60
check "head -4: the program ends by SIGPIPE" status_is 141
check "head -4: the report's first line" screen_line_is "UNIT00001    used by: b1.pas"
check "head -4: no diagnostic" bash -c "! tmux -L $SOCKET capture-pane -t t -p | grep -q 'run-time error'"
check "head -4: terminal state kept" same_terminal_state

# Ctrl-S pauses the progress; the key that resumes is discarded.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
keys C-s
sleep 0.5
before=$(screen | grep Reading)
sleep 0.7
after=$(screen | grep Reading)
check "paused progress stands still" [ "$before" = "$after" ]
keys z
check "resumed run ends" wait_done 60
check "resumed: status 0" status_is 0
check "resumed: every entry" bash -c "[ \$(grep -c 'used by:' '$WORK/run/out.txt') = 3000 ]"

# Ctrl-C while the pause waits ends the pause and breaks the scan.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
keys C-s
sleep 0.3
keys C-c
check "break in pause ends" wait_done 10
check "break in pause: error 0" screen_has "ERROR: 0"
check "break in pause: terminated" screen_has "Terminated."
check "break in pause: status 1" status_is 1
check "break in pause: nothing reported" bash -c "[ ! -s '$WORK/run/out.txt' ]"
check "terminal state kept after a break" same_terminal_state

# Ctrl-C during the scan.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
keys C-c
check "break in scan ends" wait_done 10
check "break in scan: error 0" screen_has "ERROR: 0"
check "break in scan: status 1" status_is 1

# Ctrl-C during the report: silent, by SIGINT (status 130). The report goes
# into a FIFO that nobody reads yet, so the program is surely inside the
# report when the break comes.
mkfifo "$WORK/fifo"
exec 3<>"$WORK/fifo"  # held open, so that the program's open does not wait
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM 'big/*.pas' > $WORK/fifo"
wait_for_text "Reading b999.pas" 120
sleep 0.3
keys C-c
sleep 0.3
cat "$WORK/fifo" > "$WORK/report.part" &
reader=$!
exec 3<&-
check "break in report ends" wait_done 10
kill "$reader" 2>/dev/null
wait "$reader" 2>/dev/null
check "break in report: status 130" status_is 130
check "break in report: no completion" bash -c "! tmux -L $SOCKET capture-pane -t t -p | grep -q 'Report Completed'"
check "break in report: the report cut short" bash -c "[ \$(grep -c 'used by:' '$WORK/report.part') -lt 3000 ]"
check "terminal state kept after a break in the report" same_terminal_state

# wait_written PID BYTES SECONDS: the process has written BYTES (to any
# file) within the time.
wait_written() {
  local i written
  for ((i = 0; i < $3 * 100; i++)); do
    written=$(sed -n 's/^wchar: //p' "/proc/$1/io" 2>/dev/null)
    [ -n "$written" ] && [ "$written" -ge "$2" ] && return 0
    sleep 0.01
  done
  return 1
}

# Ctrl-C while the report goes by on the terminal itself, and Ctrl-C in a
# Ctrl-S pause of that report (outside the scan as well): the end by SIGINT
# (130) leaves the cursor where the report left it, on a fresh line, so
# that the shell's prompt follows the report's last line (neither the pause
# nor the end moves it back to the progress row, into the report). The
# keys come once 2 MB of the 30 MB report are out, so surely inside it (the
# report takes a second or two on the terminal, where a report of 7 MB
# could end before its 2 MB were seen); the break, while the program is
# held (SIGSTOP) there.
wide=$WORK/run/wide
mkdir -p "$wide"
units=$(for j in $(seq 1 40); do printf 'Common%02d, ' "$j"; done)
long_name=$(printf 'x%.0s' $(seq 1 60))
(cd "$wide" && for i in $(seq 1 8000); do
  printf 'uses %sLast;\n' "$units" > "$long_name$i.pas"
done)
# The shell's prompt is the last line, after a line of the report.
prompt_after_report() {
  screen | sed 's/ *$//' | grep -v '^$' | tail -2 > "$WORK/tail"
  [ "$(sed -n 2p "$WORK/tail")" = '$' ] && grep -q 'pas$' "$WORK/tail"
}
# wide_report_pid: the program in the pane, once 2 MB of its report are out.
wide_report_pid() {
  wait_for_text "Reading" 10
  pid=$(pgrep -s "$(pane_session)" -f "^$PROGRAM wide" | head -1)
  wait_written "$pid" 2000000 30
}
for way in held paused; do
  start_pane 80 25
  run_in_pane "$PROGRAM 'wide/*.pas'"
  check "break in the report on the terminal ($way): 2 MB out" wide_report_pid
  if [ "$way" = held ]; then
    kill -STOP "$pid"
    keys C-c
    sleep 0.3
    kill -CONT "$pid"
  else
    keys C-s
    sleep 0.5
    check "break in a pause of the report: no completion yet" bash -c "! tmux -L $SOCKET capture-pane -t t -p | grep -q 'Report Completed'"
    keys C-c
  fi
  check "break in the report on the terminal ($way): ends" wait_done 10
  check "break in the report on the terminal ($way): status 130" status_is 130
  check "break in the report on the terminal ($way): the prompt after the report" prompt_after_report
  check "break in the report on the terminal ($way): terminal state kept" same_terminal_state
done

# SIGTERM during the scan: the terminal back with its cursor at the start
# of a line, so the shell's next output does not land in the progress line.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
pkill -TERM -s "$(pane_session)" -f "^$PROGRAM -r big/\*.pas\$"
check "sigterm in the scan ends" wait_done 10
check "sigterm in the scan: status 143" status_is 143
type_line "echo MARK"
wait_for_text "^MARK" 5
check "sigterm in the scan: the shell's prompt at column 0" bash -c "tmux -L $SOCKET capture-pane -t t -p | grep -q '^\$ echo MARK\$'"
check "sigterm in the scan: terminal state kept" same_terminal_state

# wait_for_stopped_program SECONDS [DIR]: the program in the pane, run on
# DIR (big), is stopped.
wait_for_stopped_program() {
  local session pid i
  session=$(pane_session)
  for ((i = 0; i < $1 * 20; i++)); do
    pid=$(pgrep -s "$session" -f "^$PROGRAM (-r )?${2:-big}" | head -1)
    if [ -n "$pid" ] &&
       [ "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)" = T ]; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# Ctrl-Z during the scan, then fg: the run goes on below the shell's lines
# and completes; the "Stopped" line stays on the screen.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
keys C-z
check "stopped scan: the shell says so" wait_for_text "Stopped" 5
# The shell reports the job stopped as soon as the script running the
# program has stopped; the program itself may still be handing the terminal
# back. It is continued only once it has stopped.
check "stopped scan: the program stops" wait_for_stopped_program 10
type_line "fg"
check "stopped scan: completes" wait_done 60
check "stopped scan: status 0" status_is 0
check "stopped scan: every entry" bash -c "[ \$(grep -c 'used by:' '$WORK/run/out.txt') = 3000 ]"
check "stopped scan: the Stopped line kept" screen_has "Stopped"
check "stopped scan: completion after it" bash -c "tmux -L $SOCKET capture-pane -t t -p | sed -n '/Stopped/,\$p' | grep -q '^Report Completed.'"
check "stopped scan: terminal state kept" same_terminal_state

# Ctrl-Z and fg while small files go by fast, each drawn on the progress
# line by the program's own thread while workers read ahead: after the
# continue nothing is drawn before the terminal has told where its cursor
# is, so the shell's lines stay and the progress goes on below them (a
# draw at the old row, then the answer naming that row, cleared the rest
# of the screen). A few tries, as the stop comes at a moment of its own.
small=$WORK/run/small
mkdir -p "$small"
(cd "$small" && for i in $(seq 1 40000); do
  printf 'unit M%d; interface uses Unit%05d; implementation end.\n' "$i" "$i" > "m$i.pas"
done)
# The shell's lines (its Stopped line and the fg typed), then the end.
# The shell reports the job stopped once the script that runs the program
# has stopped, and may print its prompt while the program is still handing
# the terminal back (its cursor taken below the progress line): the fg
# typed then shows on the line after the prompt's, which erases nothing.
shell_lines_kept() {
  screen | sed -n '/Stopped/,$p' | grep -q -E '^(\$ )?fg$' &&
    screen | sed -n '/Stopped/,$p' | sed -n '/fg$/,$p' |
      grep -q '^Report Completed.'
}
# The same files under eight masks, each read in its own turn: the scan
# lasts a few seconds even in a fast build, so that the stop comes during
# it (one mask's 40,000 files take about a quarter of a second).
masks=$(for m in 1 2 3 4 5 6 7 8; do printf "'small/*.pas' "; done)
for try in 1 2 3 4; do
  start_pane 80 25
  run_in_pane "$PROGRAM $masks> out.txt"
  wait_for_text "Reading m" 10
  sleep 0.1
  keys C-z
  check "fast scan stopped ($try)" wait_for_stopped_program 10 small
  type_line "fg"
  check "fast scan continued ($try): completes" wait_done 60
  check "fast scan continued ($try): the shell's lines kept" shell_lines_kept
  check "fast scan continued ($try): terminal state kept" same_terminal_state
done

# The window narrowed to 30 columns during the scan: the progress entry is
# cut to the new width, never wrapped onto further rows. The scan is paused
# (Ctrl-S) while the window changes, so that entries are still to come
# however fast the build runs.
start_pane 80 25
run_in_pane "$ONE_CORE$PROGRAM $LONG > out.txt"
wait_for_text "Reading b" 10
keys C-s
sleep 0.5
tmx resize-window -t t -x 30 -y 25
sleep 0.5
keys z
# (Waited for: under load the next entry may take a moment to be drawn.)
check "narrowed: the entry cut to the width" wait_for_text '^Reading .*~.* bytes *$' 10
# (Waited for as well: the terminal reflows the old rows to the new width
# before the program draws its entry again.)
one_entry_row() { [ "$(screen | grep -c ' bytes')" = 1 ]; }
check "narrowed: the progress entry on one row" wait_until one_entry_row 10
check "narrowed: run ends" wait_done 60
check "narrowed: status 0" status_is 0
check "narrowed: completion" screen_has "Report Completed."

# SIGHUP: the terminal back, then the end by that signal.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
pkill -HUP -s "$(pane_session)" -f "^$PROGRAM\$"
check "sighup ends" wait_done
check "sighup status" status_is 129
check "terminal state kept after sighup" same_terminal_state

# Standard output to a full device, in a terminal: the diagnostic waits
# for a key, then status 209 with the terminal intact.
start_pane 80 25
run_in_pane "$PROGRAM 'examples/*.pas' > /dev/full"
wait_for_text "Press the SPACE bar" 10
check "diagnostic shown" screen_has "run-time error 2001"
keys Space
check "full device ends" wait_done
check "full device: status 209" status_is 209
check "full device: the shell's prompt after the diagnostic's line" screen_line_is "Press the SPACE bar"
check "terminal state kept after the diagnostic" same_terminal_state

# A 40-column terminal: the progress entry fits its row, and the report
# lines wrap on the terminal.
start_pane 40 25
run_in_pane "$PROGRAM 'examples/*.pas'"
check "40 columns: run ends" wait_done
check "40 columns: status 0" status_is 0
check "40 columns: progress entry whole" screen_has "Reading STRINGS.PAS       197 bytes"
check "40 columns: completion" screen_has "Report Completed."
check "40 columns: terminal state kept" same_terminal_state

# A 30-column terminal: the progress entry is shortened to its row and the
# report wraps on the terminal.
start_pane 30 25
run_in_pane "$PROGRAM 'examples/*.pas'"
check "narrow run ends" wait_done
check "narrow: status 0" status_is 0
check "narrow: completion" screen_has "Report Completed."
# "Reading " leaves 21 of the 29 usable columns: the name gives way.
check "narrow: progress on one row" screen_has "Reading ST~AS       197 bytes"

# Hostile file names: control bytes and bytes from 80h reach the terminal
# as glyphs, never as control codes; an LF or a CR in a name too, in the
# report (both readings) and on the progress line, whose entry stays one
# row (here the last file's, whose name holds a CR).
start_pane 80 40
hostile=$WORK/run/hostile
mkdir -p "$hostile"
printf 'uses Evil;\n' > "$hostile/"$'\e]0;PWNED\a.pas'
printf 'uses Evil;\n' > "$hostile/"$'\e[?1049h.pas'
printf 'uses Evil;\n' > "$hostile/"$'a\nb.pas'
printf 'uses Evil;\n' > "$hostile/"$'a\rb.pas'
printf 'uses Evil;\n' > "$hostile/"$'\x9b\x31m.pas'
printf 'uses Evil;\n' > "$hostile/"$'\xfe\r12345678.pas'
title_before=$(tmx display -p -t t '#{pane_title}')
run_in_pane "$PROGRAM 'hostile/*.pas'; $PROGRAM --modern 'hostile/*.pas'"
check "hostile names: run ends" wait_done
check "hostile names: status 0" status_is 0
check "hostile names: title unchanged" [ "$(tmx display -p -t t '#{pane_title}')" = "$title_before" ]
check "hostile names: no alternate screen" [ "$(tmx display -p -t t '#{alternate_on}')" = 0 ]
check "hostile names: glyphs shown" screen_has "←]0;PWNED•.pas"
check "hostile names: LF and CR as glyphs, classic report" screen_line_is "EVIL         used by: ←[?1049h.pas ←]0;PWNED•.pas a◙b.pas a♪b.pas ¢1m.pas"
check "hostile names: LF and CR as glyphs, modern report" screen_line_is "Evil used by: ←[?1049h.pas ←]0;PWNED•.pas a◙b.pas a♪b.pas ¢1m.pas"
check "hostile names: the progress entry whole" screen_line_is "Reading ■♪12345678.pas       11 bytes"
check "hostile names: terminal state kept" same_terminal_state

finish
