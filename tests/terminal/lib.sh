# Helpers for the real-terminal tests: a tmux server of our own, a shell in a
# pane of a fixed size, keys typed into it and the pane read back.

set -u
PROGRAM=${PROGRAM:?path of the unitxref program}
WORK=$(mktemp -d)
SOCKET="unitxref-test-$$"
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }

cleanup() {
  tmx kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_pane COLUMNS ROWS: a fresh shell in $WORK/run.
start_pane() {
  tmx kill-server 2>/dev/null
  mkdir -p "$WORK/run"
  # kill-server returns before the old server is gone, and a session
  # started meanwhile can reach the dying server ("server exited
  # unexpectedly"): wait until it no longer answers, and try again if the
  # start still fails.
  local i
  for ((i = 0; i < 100; i++)); do
    tmx has-session 2>/dev/null || break
    sleep 0.05
  done
  for ((i = 0; i < 5; i++)); do
    tmx new-session -d -s t -x "$1" -y "$2" -c "$WORK/run" \
      "env -i PATH=$PATH TERM=xterm-256color HOME=$WORK PS1='$ ' bash --norc --noprofile" \
      2>/dev/null && break
    sleep 0.2
  done
  tmx set-option -g status off >/dev/null
  wait_for_text '\$' 5
}

# The session of the pane's shell: the processes started in the pane, and
# none of another suite's pane that runs the same program meanwhile.
pane_session() { tmx display-message -p -t t '#{pane_pid}'; }
type_line() { tmx send-keys -t t -l "$1"; tmx send-keys -t t Enter; }
keys() { tmx send-keys -t t "$@"; }
screen() { tmx capture-pane -t t -p; }

# wait_for_text PATTERN SECONDS
wait_for_text() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    if screen | grep -q -- "$1"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# wait_for_file PATH SECONDS
# wait_until COMMAND SECONDS: COMMAND succeeds within the time.
wait_until() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    "$1" && return 0
    sleep 0.05
  done
  return 1
}

wait_for_file() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# run_in_pane COMMAND: runs it with the terminal state saved before and
# after, and its exit status in $WORK/rc. All of it is one script, one job
# of the pane's shell, so that a stop and fg stop and resume all of it; the
# script ignores SIGINT itself, so that the status of a program ended by
# Ctrl-C is recorded (a shell abandons the rest of a command line then).
run_in_pane() {
  rm -f "$WORK/rc" "$WORK/stty.before" "$WORK/stty.after"
  cat > "$WORK/command.sh" <<EOF
stty -a > $WORK/stty.before
trap '' INT
$1
echo \$? > $WORK/rc.tmp
stty -a > $WORK/stty.after
mv $WORK/rc.tmp $WORK/rc
EOF
  type_line "bash $WORK/command.sh"
}

# wait_raw SECONDS: until the pane's terminal is in the program's raw mode.
wait_raw() {
  local tty i
  tty=$(tmx display -p -t t '#{pane_tty}')
  for ((i = 0; i < $1 * 20; i++)); do
    stty -F "$tty" -a 2>/dev/null | grep -q -- '-iexten' && return 0
    sleep 0.05
  done
  return 1
}

wait_done() { wait_for_file "$WORK/rc" "${1:-10}"; }
status() { cat "$WORK/rc" 2>/dev/null; }

show_failure() {
  echo "--- screen:"
  screen
  echo "---"
}

same_terminal_state() { cmp -s "$WORK/stty.before" "$WORK/stty.after"; }
screen_has() { screen | grep -q -F -- "$1"; }
# screen_line_is TEXT: some row of the pane holds TEXT and nothing else
# (trailing blanks aside).
screen_line_is() { screen | sed 's/ *$//' | grep -q -x -F -- "$1"; }
status_is() { [ "$(status)" = "$1" ]; }
