#!/usr/bin/env bash
# The program in a real terminal (tmux): what reaches the display and what
# reaches standard output, the keys, and the terminal handed back intact on
# every ending.
# Usage: terminal_test.sh PROGRAM EXAMPLES_DIR
PROGRAM=$1
EXAMPLES=$2
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run" && cp -r "$EXAMPLES" "$WORK/run/examples"

# Standard output redirected: the screen stays on the terminal, the file
# holds the report with CR LF line ends.
start_pane 80 25
run_in_pane "$PROGRAM 'examples/*.pas' > out.txt"
check "redirected run ends" wait_done
check "status 0" status_is 0
check "banner on the screen" screen_has "UNITXREF v1.0"
check "usage line" screen_has "May be redirected to a file with unitxref > filename."
check "scan notice" screen_has 'Scanning files "examples/*.pas"'
check "progress line" screen_has "Reading STRINGS.PAS"
check "completion" screen_has "Report Completed."
check "report not on the screen" bash -c "! tmux -L $SOCKET capture-pane -t t -p | grep -q 'used by:'"
check "report in the file with CR LF" grep -q $'^MONEY        used by: CUSTOMER.PAS INVOICE.PAS PRINTING.PAS \r$' "$WORK/run/out.txt"
check "terminal state kept" same_terminal_state

# Standard output on the same terminal: the report, then the message where
# the report left the cursor.
start_pane 80 25
run_in_pane "$PROGRAM 'examples/*.pas'"
check "terminal run ends" wait_done
check "report on the terminal" screen_has "STRINGS      used by: MONEY.PAS PRINTING.PAS"
check "completion after the report" bash -c "tmux -L $SOCKET capture-pane -t t -p | grep -A1 'TRACE        used by' | grep -q '^Report Completed.'"
check "terminal state kept" same_terminal_state

# Ctrl-C at the prompt ends at once, by SIGINT: status 130.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys C-c
check "ctrl-c at the prompt ends" wait_done
check "status 130 after ctrl-c" status_is 130
check "ctrl-c at the prompt: the shell's prompt on a line of its own" screen_line_is '$'
check "ctrl-c at the prompt: the prompt line left alone" screen_line_is 'File Mask to Scan:'

check "terminal state kept after ctrl-c" same_terminal_state

# Started with standard input and standard error closed: both are
# /dev/null, and the program's own descriptors lie above them.
start_pane 80 25
run_in_pane "$PROGRAM <&- 2>&-"
wait_for_text "File Mask to Scan:" 5
pid=$(pgrep -s "$(pane_session)" -f "^$PROGRAM\$")
check "closed stdin is /dev/null" [ "$(readlink "/proc/$pid/fd/0")" = /dev/null ]
check "closed stderr is /dev/null" [ "$(readlink "/proc/$pid/fd/2")" = /dev/null ]
keys Escape
check "closed descriptors: run ends" wait_done

# Typing at the prompt: X, Y, Left, Z and Enter scan "XZY".
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys X Y Left Z Enter
check "typed mask run ends" wait_done
check "edited mask" screen_has 'Scanning files "XZY"'
check "nothing matched" status_is 1

# Esc: "Terminated." on the prompt's own row.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys a Escape
check "esc ends" wait_done
check "terminated on the prompt row" screen_has "File Mask to Scan: aTerminated."
check "status 1 after esc" status_is 1
check "terminal state kept after esc" same_terminal_state

# SIGTERM while the prompt waits.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
pkill -TERM -s "$(pane_session)" -f "^$PROGRAM\$"
check "sigterm ends" wait_done
check "status of sigterm" status_is 143
check "terminal state kept after sigterm" same_terminal_state

# Ctrl-Z and fg at the prompt: raw mode again, the prompt drawn again below
# the shell's lines, where the typed text goes on; the "Stopped" line stays.
start_pane 80 25
run_in_pane "$PROGRAM"
wait_for_text "File Mask to Scan:" 5
keys a b
sleep 0.2
keys C-z
wait_for_text "Stopped" 5
type_line "fg"
wait_raw 5
sleep 0.3
keys c Escape
check "after fg the prompt still answers" wait_done
check "after fg: the prompt and the typed text on one row" screen_has "File Mask to Scan: abcTerminated."
check "after fg: the Stopped line kept" screen_has "Stopped"
check "after fg: the prompt below it" bash -c "tmux -L $SOCKET capture-pane -t t -p | sed -n '/Stopped/,\$p' | grep -q 'File Mask to Scan: abc'"
check "terminal state kept after ctrl-z" same_terminal_state

# No terminal at all: the screen's lines on standard error, no waiting.
(cd "$WORK/run" && setsid "$PROGRAM" 'examples/*.pas' </dev/null >notty.out 2>notty.err; echo $? > notty.rc)
check "no terminal: status 0" grep -qx 0 "$WORK/run/notty.rc"
check "no terminal: banner on stderr" grep -q "UNITXREF v1.0" "$WORK/run/notty.err"
check "no terminal: one progress line" bash -c "[ \$(grep -c '^Reading' '$WORK/run/notty.err') = 1 ]"
check "no terminal: report on stdout" grep -q "TRACE        used by: CUSTOMER.PAS" "$WORK/run/notty.out"
(cd "$WORK/run" && setsid "$PROGRAM" </dev/null >/dev/null 2>notty2.err; echo $? > notty2.rc)
check "no terminal, no mask: status 1" grep -qx 1 "$WORK/run/notty2.rc"
check "no terminal: the prompt line once" bash -c "[ \$(grep -c 'File Mask to Scan:' '$WORK/run/notty2.err') = 1 ]"
check "no terminal: the ending on a line of its own" grep -qx "Terminated." "$WORK/run/notty2.err"

finish
