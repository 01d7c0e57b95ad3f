# The checks of the shell test suites: each check runs a command, counts it
# as passed or failed, and on a failure names it and calls show_failure,
# which each suite defines to show what helps (the screen, standard error).

PASSES=0
FAILURES=0

check() {
  local name=$1
  shift
  if "$@"; then
    PASSES=$((PASSES + 1))
  else
    FAILURES=$((FAILURES + 1))
    echo "FAILED: $name"
    show_failure
  fi
}

# The closing line, and the suite's status.
finish() {
  echo "$PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}
