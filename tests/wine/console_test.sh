#!/usr/bin/env bash
# The Windows program under Wine, in a real terminal (tmux) that Wine makes
# its console, and without any console: the prompt's editing keys, Esc, a
# scan with its progress line, Ctrl-C in the scan, standard output on a full
# disk, and reports byte for byte equal to the native program's on the same
# directories, whatever form the mask takes.
# Usage: console_test.sh WINE_RUN PROGRAM.exe NATIVE_PROGRAM EXAMPLES_DIR
#                        MESSAGE_FILE
WINE_RUN=$1
EXE=$2
NATIVE=$3
EXAMPLES=$4
MESSAGES=$5
PROGRAM="$WINE_RUN $EXE"
. "$(dirname "$0")/../terminal/lib.sh"
mkdir -p "$WORK/run" && cp -r "$EXAMPLES" "$WORK/run/examples"

# Wine's console takes the terminal to be blank at the start and its cursor
# at the top, so each run starts on a cleared pane.
run_clear() { run_in_pane "clear; $1"; }

# A directory with a bit of everything the scanner reads: comments, strings,
# directives, includes, CR LF and LF line ends, a Ctrl-Z, names in UTF-8.
mixed=$WORK/run/mixed
mkdir -p "$mixed"
for i in $(seq 1 120); do
  {
    printf 'unit M%d; {$I COMMON%d.INC} interface\r\n' "$i" "$((i % 7))"
    printf "uses Crt, Shared%d, {skipped} Mid%d (* old *), Tail;\r\n" "$((i % 13))" "$((i % 29))"
    printf "const S = 'uses NotAUnit;'; {\$IFDEF X} uses Cond%d; {\$ENDIF}\n" "$i"
    printf 'implementation uses Impl%d; end.\n' "$((i % 5))"
    [ $((i % 10)) = 0 ] && printf '\032uses AfterEof;'
  } > "$mixed/m$i.pas"
done
printf 'uses Accented;\n' > "$mixed/"$'\xc3\xa9t\xc3\xa9.pas'
printf 'uses Wide;\n' > "$mixed/"$'\xe6\x97\xa5\xe6\x9c\xac.pas'
printf 'uses Pascalish;\n' > "$mixed/x.pascal"

# A scan that lasts, for the break: 600 files of 60 KB of commas.
big=$WORK/run/big
mkdir -p "$big"
head -c 60000 /dev/zero | tr '\0' ',' | fold -w 79 > "$WORK/padding"
(cd "$big" && for i in $(seq 1 600); do
  { printf 'unit B%d; interface uses Unit%05d; implementation\n{' "$i" "$i"
    cat "$WORK/padding"; printf '}\nend.\n'; } > "b$i.pas"
done)

native_report() {  # DIR MASK OUT ERR
  (cd "$WORK/run" && setsid "$NATIVE" "$2" </dev/null >"$3" 2>"$4")
}
(cd "$WORK/run" && setsid "$NATIVE" 'examples/*.pas' </dev/null >native.examples 2>/dev/null)
(cd "$WORK/run" && setsid "$NATIVE" 'mixed/*.pas' </dev/null >native.mixed 2>native.mixed.err)

# The prompt's editing keys: Home and End come from Wine as ESC [ H and
# ESC [ F only.
start_pane 80 25
run_clear "$PROGRAM"
wait_for_text "File Mask to Scan:" 10
keys a b c d
keys -H 1b 5b 48
keys X
keys -H 1b 5b 46
keys BSpace C-Left DC Right Right Right Right q Left Left Z F10
check "editing keys: run ends" wait_done 10
check "editing keys" screen_has 'Scanning files "abZcq"'
check "editing keys: nothing matched, status 1" status_is 1
check "terminal state kept" same_terminal_state

# Esc, which Wine sends as its virtual key without a character: at the
# prompt it abandons the line; during the scan it is a key like any other,
# which stops the scan.
start_pane 80 25
run_clear "$PROGRAM"
wait_for_text "File Mask to Scan:" 10
keys a Escape
check "esc at the prompt: run ends" wait_done 10
check "esc at the prompt: terminated on the prompt row" screen_has "File Mask to Scan: aTerminated."
check "esc at the prompt: status 1" status_is 1
start_pane 80 25
run_clear "$PROGRAM 'big/*.pas' > wine.big"
wait_for_text "Reading b" 20
keys Escape
check "esc in the scan: run ends" wait_done 20
check "esc in the scan: status 0" status_is 0
check "esc in the scan: one entry" bash -c "[ \$(grep -c 'used by:' '$WORK/run/wine.big') = 1 ]"
check "esc in the scan: the message after the progress entry" screen_has " bytesReport Completed."

# A scan with its progress line, the report into a file: the native
# program's report, byte for byte.
start_pane 80 25
run_clear "$PROGRAM 'mixed\\*.pas' > wine.mixed"
check "scan: run ends" wait_done 20
check "scan: status 0" status_is 0
check "scan: banner" screen_has "UNITXREF v1.0"
check "scan: progress line, UTF-8 bytes as their glyphs" screen_has "Reading µùÑµ£¼.pas         11 bytes"
check "scan: completion" screen_has "Report Completed."
check "scan: report as native" cmp "$WORK/run/native.mixed" "$WORK/run/wine.mixed"
check "scan: terminal state kept" same_terminal_state

# The report on the console itself: the message follows its last line.
start_pane 80 25
run_clear "$PROGRAM 'examples/*.pas'"
check "report on the console: run ends" wait_done 20
check "report on the console" screen_has "STRINGS      used by: MONEY.PAS PRINTING.PAS"
check "completion after the report" bash -c "tmux -L $SOCKET capture-pane -t t -p | grep -A1 'TRACE        used by' | grep -q '^Report Completed.'"

# Ctrl-C in the scan: ERROR: 0, Terminated., status 1, nothing reported.
start_pane 80 25
run_clear "$PROGRAM 'big/*.pas' > wine.big"
wait_for_text "Reading b" 20
keys C-c
check "break in scan: run ends" wait_done 20
check "break in scan: error 0" screen_has "ERROR: 0"
check "break in scan: terminated" screen_has "Terminated."
check "break in scan: status 1" status_is 1
check "break in scan: nothing reported" bash -c "[ ! -s '$WORK/run/wine.big' ]"
check "break in scan: terminal state kept" same_terminal_state

# Ctrl-C at the prompt ends the program as Windows ends one that Ctrl-C
# stopped: status 0xC000013A, of which the shell keeps 3Ah.
start_pane 80 25
run_clear "$PROGRAM"
wait_for_text "File Mask to Scan:" 10
keys C-c
check "break at the prompt: run ends" wait_done 10
check "break at the prompt: status 58" status_is 58

# Standard output on a full disk: the diagnostic waits for a key, then 209.
start_pane 80 25
run_clear "$PROGRAM 'examples/*.pas' > /dev/full"
wait_for_text "Press the SPACE bar" 20
check "full disk: diagnostic" screen_has "run-time error 2001"
keys Space
check "full disk: run ends" wait_done 10
check "full disk: status 209" status_is 209

# No console at all: the screen as lines on standard error, as the native
# program writes them, and the same report for every form of the mask.
here=$(cd "$WORK/run" && pwd)
for mask in 'mixed/*.pas' 'mixed\*.PAS' "Z:${here//\//\\}\\mixed\\*.pas" 'Z:mixed/*.pas'; do
  (cd "$WORK/run" && setsid $WINE_RUN "$EXE" "$mask" </dev/null >wine.out 2>wine.err)
  check "no console, $mask: report as native" cmp "$WORK/run/native.mixed" "$WORK/run/wine.out"
done
(cd "$WORK/run" && setsid $WINE_RUN "$EXE" 'mixed/*.pas' </dev/null >wine.out 2>wine.err)
check "no console: screen lines as native" cmp "$WORK/run/native.mixed.err" "$WORK/run/wine.err"
# "/?" asks for the help, as of every Windows program.
(cd "$WORK/run" && setsid $WINE_RUN "$EXE" '/?' </dev/null >wine.out 2>wine.err; echo $? >wine.rc)
check "/?: status 0" grep -qx 0 "$WORK/run/wine.rc"
check "/?: the help" grep -q '^Usage: unitxref' "$WORK/run/wine.out"
# The build puts the message file beside the program, which finds it there
# from any directory.
(cd "$WORK/run" && setsid $WINE_RUN "$EXE" 'examples/*.pas' </dev/null >/dev/full 2>wine.err)
check "built program, full disk: the message beside it" grep -q "Write to standard output failed" "$WORK/run/wine.err"
# The message file is found beside the program.
mkdir -p "$WORK/bin" && cp "$EXE" "$MESSAGES" "$WORK/bin/"
(cd "$WORK/run" && setsid $WINE_RUN "$WORK/bin/$(basename "$EXE")" 'examples/*.pas' </dev/null >/dev/full 2>wine.err; echo $? >wine.rc)
check "no console, full disk: status 209" grep -qx 209 "$WORK/run/wine.rc"
check "no console, full disk: message" grep -q "Write to standard output failed" "$WORK/run/wine.err"
(cd "$WORK/run" && setsid $WINE_RUN "$EXE" </dev/null >/dev/null 2>wine.err; echo $? >wine.rc)
check "no console, no mask: status 1" grep -qx 1 "$WORK/run/wine.rc"

finish
