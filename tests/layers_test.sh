#!/usr/bin/env bash
# Each folder of the program is one layer, and a file includes only from its
# own layer or the layers below it, so the includes between folders never run
# in a circle. From the top:
#   web             the browser page, a program entry of its own that runs the
#                   main menu
#   shell           the program entry, its command line and the main menu
#   modules         one file per module
#   shell/terminal  the terminal back end: termios, signals, the screen writer
#   shell/windows   the Windows console back end and its key translation
#   shell/encoding  what the back ends read and write: keys, code page 437, UTF-8
#   shell/kit       the console and its Device seam, the numbers, the screen
#                   kit, the prompts
# Inside a folder the files stand in an order of their own too, from the top,
# and a file includes only its own header and the files below it, so no two
# files of a folder include each other. A file that is not in its folder's
# order fails the test, so a new file is given its place; "*" stands for every
# file not named (the modules, one file each).
#   layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

declare -A may_include=(
  [web]="web shell shell/encoding shell/kit"
  [shell]="shell modules shell/terminal shell/windows shell/encoding shell/kit"
  [modules]="modules shell/kit"
  [shell/terminal]="shell/terminal shell/encoding shell/kit"
  [shell/windows]="shell/windows shell/encoding shell/kit"
  [shell/encoding]="shell/encoding shell/kit"
  [shell/kit]="shell/kit"
)
declare -A file_order=(
  [web]="page browser_keys"
  [shell]="main main_windows command_line main_menu"
  [modules]="* modules unit_factors"
  [shell/terminal]="terminal signals tty screen_writer"
  [shell/windows]="windows_console console_window console_calls console_keys"
  [shell/encoding]="key_decoder cp437 utf8"
  [shell/kit]="entry screen_kit numbers console"
)
# The browser page's tests and its table of expected frames live beside it;
# like every test, they may include anything.
is_test() { [[ $1 == *_test.cpp || $1 == web/expected_frames.cpp ]]; }

# The place of a file's stem in its folder's order, 0 for the top.
place_of() {
  local folder=$1 stem=$2 i=0 star=-1 names
  read -r -a names <<<"${file_order[$folder]}"
  for name in "${names[@]}"; do
    [ "$name" = "$stem" ] && { echo "$i"; return; }
    [ "$name" = "*" ] && star=$i
    i=$((i + 1))
  done
  echo "$star"
}

faults=0
for folder in "${!may_include[@]}"; do
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] && ! is_test "$file" || continue
    stem=$(basename "${file%.*}")
    place=$(place_of "$folder" "$stem")
    if [ "$place" -lt 0 ]; then
      echo "$file has no place in the order of $folder" >&2
      faults=$((faults + 1))
      continue
    fi
    while IFS= read -r included; do
      from=$(dirname "$included")
      if ! grep -qx -- "$from" <<<"${may_include[$folder]// /$'\n'}"; then
        echo "$file includes $included, from $from, which is not below $folder" >&2
        faults=$((faults + 1))
      elif [ "$from" = "$folder" ]; then
        included_stem=$(basename "${included%.*}")
        [ "$included_stem" = "$stem" ] && continue
        included_place=$(place_of "$folder" "$included_stem")
        if [ "$included_place" -le "$place" ]; then
          echo "$file includes $included, which is not below it in $folder" >&2
          faults=$((faults + 1))
        fi
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
[ "$faults" -eq 0 ] || exit 1
echo "every include stays in its layer or goes down, between folders and inside them"
