#!/usr/bin/env bash
# The program's top-level folders are its layers, so the tree is the layer
# diagram. A file includes only from its own folder or from a folder of a
# lower layer; two folders of one layer (the two back ends) never include
# each other, and no folder is both above and below another. From the top:
#   6  web       the browser page, a program entry of its own over the main menu
#   5  app       the program entries, the command line and the main menu: the
#                only layer that knows modules/
#   4  modules   one file per module, on the kit alone
#   3  terminal  the terminal back end: file descriptors, termios, signals
#   3  windows   the Windows console back end
#   2  encoding  what the back ends share: the key decoder, code page 437, UTF-8
#   1  kit       the console and its Device seam, the numbers, the screen kit,
#                the prompts
# Beside them, tests/, bench/ and tools/ may include anything, and nothing of
# the program includes them. A folder holding C++ that is neither a layer nor
# beside them fails the test, so a new folder is given its place.
#
# Inside a folder the files stand in an order of their own too, from the top,
# and a file includes only its own header and the files below it, so no two
# files of a folder include each other. A file that is not in its folder's
# order fails the test; "*" stands for every file not named (the modules, one
# file each). modules/table.h, the table of modules, is made by the build.
#
# Last, the test shows that it would fail: it checks a copy of the tree into
# which an include going up has been put, and that copy must fail.
#   layers_test.sh SOURCE_DIR
set -euo pipefail

declare -A layer_of=(
  [web]=6 [app]=5 [modules]=4 [terminal]=3 [windows]=3 [encoding]=2 [kit]=1
)
beside="tests bench tools"
declare -A file_order=(
  [web]="page browser_keys"
  [app]="main main_windows command_line main_menu"
  [modules]="* table modules unit_factors"
  [terminal]="terminal signals tty screen_writer"
  [windows]="windows_console console_window console_calls console_keys"
  [encoding]="key_decoder cp437 utf8"
  [kit]="entry screen_kit numbers console"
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

# Checks the tree in the current folder; prints each fault and gives the
# number of faults as its status (0: none).
check_tree() {
  local faults=0 folder file stem place included from included_stem included_place
  # Every folder with C++ in it is a layer or stands beside them.
  while IFS= read -r folder; do
    if [ -z "${layer_of[$folder]:-}" ] && ! grep -qw -- "$folder" <<<"$beside"; then
      echo "$folder/ holds C++ but is no layer of the program: give it its place" >&2
      faults=$((faults + 1))
    fi
  done < <(find . -mindepth 2 \( -name '*.cpp' -o -name '*.h' \) -not -path './build*' \
             -not -path '*/node_modules/*' | cut -d/ -f2 | sort -u)
  for folder in "${!layer_of[@]}"; do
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
        from=${included%%/*}
        if [ "$from" = "$included" ]; then
          echo "$file includes $included, which names no folder" >&2
          faults=$((faults + 1))
        elif [ "$from" = "$folder" ]; then
          included_stem=$(basename "${included%.*}")
          [ "$included_stem" = "$stem" ] && continue
          included_place=$(place_of "$folder" "$included_stem")
          if [ "$included_place" -le "$place" ]; then
            echo "$file includes $included, which is not below it in $folder" >&2
            faults=$((faults + 1))
          fi
        elif [ -z "${layer_of[$from]:-}" ]; then
          echo "$file includes $included, from $from/, which is no layer of the program" >&2
          faults=$((faults + 1))
        elif [ "${layer_of[$from]}" -ge "${layer_of[$folder]}" ]; then
          echo "$file includes $included, from $from/, which is not below $folder/" >&2
          faults=$((faults + 1))
        fi
      done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    done
  done
  return "$faults"
}

cd "$1"
if ! check_tree; then
  echo "an include goes up or sideways; see above" >&2
  exit 1
fi

# A copy of the program's folders with one include going up, from the kit to
# the main menu, and one going sideways, between the back ends: both must be
# found.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for folder in "${!layer_of[@]}"; do cp -r "$folder" "$scratch/"; done
printf '#include "app/main_menu.h"\n' >>"$scratch/kit/numbers.h"
printf '#include "windows/console_keys.h"\n' >>"$scratch/terminal/tty.h"
found=$(cd "$scratch" && check_tree 2>&1 || true)
for wrong in "kit/numbers.h includes app/main_menu.h" "terminal/tty.h includes windows/console_keys.h"; do
  if ! grep -qF "$wrong" <<<"$found"; then
    echo "the test did not find an include put in to fail it: $wrong" >&2
    exit 1
  fi
done
echo "every include stays in its folder or goes down a layer, between folders and inside" \
  "them; an include put in going up or sideways is found"
