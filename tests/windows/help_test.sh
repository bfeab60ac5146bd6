#!/usr/bin/env bash
# vireldon.exe's help, asked for the ways Windows users ask: /?, -h and
# --help each give the same text with status 0, in a console window's words
# (F10 only at the main menu, how to leave a module, nothing stored), with no
# word of a terminal or of a manual page, and it fits an 80x25 console. Any
# other argument is still refused with status 2.
#
#   help_test.sh PROGRAM WINE_RUN PREFIX
set -euo pipefail
program=$1 wine_run=$2 prefix=$3
test_name="windows help"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/../script_helpers.sh"

# run ARGUMENT...: the program's standard output, its status in $status.
run() {
  status=0
  output=$("$wine_run" "$prefix" "$program" "$@" 2>/dev/null) || status=$?
}

run /?
help=$output
[ "$status" -eq 0 ] || fail "/? ends with status $status"
for form in -h --help; do
  run "$form"
  [ "$status" -eq 0 ] || fail "$form ends with status $status"
  [ "$output" = "$help" ] || fail "$form does not give the same text as /?"
done

# The C runtime writes Windows line ends; the text without them:
text=${help//$'\r'/}
[ "$(grep -c $'\r$' <<<"$help")" -eq "$(wc -l <<<"$help")" ] || fail "the help has lines without CR LF"
for needed in "Usage: vireldon.exe [/?" "console window" "F10         on the main menu only" \
  "To leave a module" "Nothing typed is stored" "README.txt" "--version"; do
  grep -qF -- "$needed" <<<"$text" || fail "the help does not say \"$needed\":
$text"
done
for wrong in terminal "vireldon(1)"; do
  ! grep -qiF -- "$wrong" <<<"$text" || fail "the help speaks of \"$wrong\":
$text"
done
# A line of 80 characters would take a console's whole row and push a blank
# one after it; the text and the prompt after it fit on one screen.
[ "$(wc -l <<<"$text")" -le 24 ] || fail "the help has $(wc -l <<<"$text") lines, more than a screen"
long=$(awk 'length($0) > 79' <<<"$text")
[ -z "$long" ] || fail "lines longer than 79 characters:
$long"

for refused in /x -V /help "/? extra"; do
  # shellcheck disable=SC2086 # "/? extra" is two arguments
  run $refused
  [ "$status" -eq 2 ] || fail "'$refused' ends with status $status rather than 2"
  [ -z "$output" ] || fail "'$refused' writes on standard output"
done
echo "/?, -h and --help answer in $(wc -l <<<"$text") lines; other arguments are refused"
