#!/usr/bin/env bash
# The unit graph's forms from the real program on the real file system:
# the fixture projects and a tree of hostile file names (a tab, a quote, a
# backslash, a newline, a byte that is no UTF-8) in every form; each JSON
# output must be valid UTF-8 JSON, each dot output must parse, each TSV
# line must have its six fields.
# Usage: forms_test.sh PROGRAM FIXTURES (this directory)
set -u
PROGRAM=$1
FIXTURES=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
. "$FIXTURES/../terminal/check.sh"
show_failure() {
  [ -f "$WORK/err" ] && sed 's/^/  stderr: /' "$WORK/err" | tail -5
  [ -f "$WORK/out" ] && sed 's/^/  stdout: /' "$WORK/out" | head -10
}

# form DIR FORMAT ARGUMENT...: the program's output in $WORK/out.
form() {
  local dir=$1 format=$2
  shift 2
  (cd "$dir" && "$PROGRAM" -q "--format=$format" "$@" </dev/null \
     >"$WORK/out" 2>"$WORK/err")
}
json_valid() {
  python3 -c 'import json,sys; json.loads(open(sys.argv[1],"rb").read().decode("utf-8"))' \
    "$WORK/out"
}
dot_parses() {
  ! command -v dot >/dev/null || dot -Tsvg "$WORK/out" -o /dev/null
}
tsv_fields() {
  [ -s "$WORK/out" ] && awk -F'\t' 'NF != 6 { bad = 1 } END { exit bad }' "$WORK/out"
}

hostile=$WORK/hostile
mkdir -p "$hostile/lib"
printf 'program P;\nuses Q, Lib;\n{$I '\''in"c\\l.inc'\''}\nbegin end.\n' \
  >"$hostile/p.pas"
printf 'unit Q;\ninterface\nuses R in '\''a"b\\c\x01.pas'\'';\nend.\n' \
  >"$hostile/$(printf 'q\tx"y\\z\xff.pas')"
printf 'unit Lib;\ninterface\nend.\n' >"$hostile/lib/$(printf 'lib.pas')"
printf 'const C = 1;\n' >"$hostile/$(printf 'in"c\\l.inc')"
printf 'unit N;\ninterface\nend.\n' >"$hostile/$(printf 'new\nline.pas')"

for project in "$FIXTURES/app:-Fu lib -Fu src -Fu src/core -Fi inc -r ." \
               "$FIXTURES/scopes:--scope=System;Vcl -Fu rtl Project1.dpr" \
               "$hostile:-Fu lib -r ."; do
  dir=${project%%:*}
  read -r -a arguments <<<"${project#*:}"
  name=$(basename "$dir")
  check "$name json" form "$dir" json "${arguments[@]}"
  check "$name json is valid UTF-8 JSON" json_valid
  check "$name dot" form "$dir" dot "${arguments[@]}"
  check "$name dot parses" dot_parses
  check "$name dot --internal" form "$dir" dot --internal "${arguments[@]}"
  check "$name dot --internal parses" dot_parses
  check "$name tsv" form "$dir" tsv "${arguments[@]}"
  check "$name tsv has six fields a line" tsv_fields
  check "$name units" form "$dir" units "${arguments[@]}"
done
finish
