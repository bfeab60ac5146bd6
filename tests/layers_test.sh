#!/usr/bin/env bash
# Each folder of the program is one layer, and a file includes only from its
# own layer or the layers below it, so the includes between folders never run
# in a circle. From the top:
#   shell           the program entry, its command line and the main menu
#   web             the browser page, the other program entry
#   modules         one file per module
#   shell/terminal  the terminal back end: termios, signals, the screen writer
#   shell/windows   the Windows console back end and its key translation
#   shell/encoding  what both back ends read and write: keys, code page 437
#   shell/kit       the console and its Device seam, entries, the screen kit
#   layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

declare -A may_include=(
  [shell]="shell modules shell/terminal shell/windows shell/encoding shell/kit"
  [web]="web shell shell/encoding shell/kit"
  [modules]="modules shell/kit"
  [shell/terminal]="shell/terminal shell/encoding shell/kit"
  [shell/windows]="shell/windows shell/encoding shell/kit"
  [shell/encoding]="shell/encoding shell/kit"
  [shell/kit]="shell/kit"
)
# The browser page's tests and its table of expected frames live beside it;
# like every test, they may include anything.
is_test() { [[ $1 == *_test.cpp || $1 == web/expected_frames.cpp ]]; }

faults=0
for folder in "${!may_include[@]}"; do
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] && ! is_test "$file" || continue
    while IFS= read -r included; do
      from=$(dirname "$included")
      if ! grep -qx -- "$from" <<<"${may_include[$folder]// /$'\n'}"; then
        echo "$file includes $included, from $from, which is not below $folder" >&2
        faults=$((faults + 1))
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
[ "$faults" -eq 0 ] || exit 1
echo "every include stays in its layer or goes down"
