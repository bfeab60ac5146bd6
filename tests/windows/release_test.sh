#!/usr/bin/env bash
# The Windows release holds what its README says: the zip the program, the
# README and the licence in one folder, with Windows line ends; the installer
# (where wixl made one) the same files and a Start menu entry that opens the
# program in a console window of 80x25.
#
# The installer is also installed and removed again in the tests' wine prefix.
#
#   release_test.sh RELEASE_DIR NAME WINE_RUN PREFIX
set -euo pipefail
release_dir=$1 name=$2 wine_run=$3 prefix=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "release: $*" >&2
  exit 1
}

(cd "$work" && cmake -E tar xf "$release_dir/$name.zip")
listing=$(cd "$work" && find . -type f | sort)
[ "$listing" = $'./'"$name"$'/LICENSE.txt\n./'"$name"$'/README.txt\n./'"$name"'/vireldon.exe' ] ||
  fail "the zip holds: $listing"
cmp -s "$work/$name/vireldon.exe" "$release_dir/../vireldon.exe" || fail "the zip's program is not the one built"
for text in README.txt LICENSE.txt; do
  [ "$(grep -c $'\r$' "$work/$name/$text")" -eq "$(wc -l <"$work/$name/$text")" ] ||
    fail "$text has lines without Windows line ends"
done
grep -q "MIT License" "$work/$name/LICENSE.txt" || fail "LICENSE.txt is not the licence"
file "$work/$name/vireldon.exe" 2>/dev/null | grep -q "PE32+ executable (console) x86-64" ||
  ! command -v file >/dev/null || fail "vireldon.exe is not a 64-bit Windows console program"

if [ -f "$release_dir/$name.msi" ]; then
  command -v msiextract >/dev/null && command -v msiinfo >/dev/null ||
    fail "the installer cannot be checked without msitools (apt-get install msitools)"
  mkdir "$work/msi"
  msiextract -C "$work/msi" "$release_dir/$name.msi" >/dev/null
  for file in vireldon.exe README.txt LICENSE.txt; do
    found=$(find "$work/msi" -name "$file" -path "*Vireldon*")
    [ -n "$found" ] || fail "the installer has no $file"
    cmp -s "$found" "$work/$name/$file" || fail "the installer's $file is not the zip's"
  done
  shortcut=$(msiinfo export "$release_dir/$name.msi" Shortcut)
  grep -q 'Vireldon' <<<"$shortcut" || fail "the installer has no Start menu entry"
  grep -q 'cmd.exe' <<<"$shortcut" && grep -q 'mode con cols=80 lines=25' <<<"$shortcut" ||
    fail "the Start menu entry does not open a window of 80x25: $shortcut"
  directories=$(msiinfo export "$release_dir/$name.msi" Directory)
  grep -q 'ProgramMenuFolder' <<<"$directories" || fail "the entry is not in the Start menu"
  msi="Z:${release_dir//\//\\}\\$name.msi"
  installed="$prefix/drive_c/Program Files/Vireldon"
  "$wine_run" "$prefix" msiexec /i "$msi" /qn
  for file in vireldon.exe README.txt LICENSE.txt; do
    cmp -s "$installed/$file" "$work/$name/$file" || fail "installing did not put $file in place"
  done
  entry=$(find "$prefix/drive_c" -path "*Start Menu/Programs/Vireldon/Vireldon.lnk")
  [ -n "$entry" ] || fail "installing made no Start menu entry"
  "$wine_run" "$prefix" msiexec /x "$msi" /qn
  [ ! -e "$installed/vireldon.exe" ] && [ ! -e "$entry" ] || fail "removing left the program behind"
  echo "the zip and the installer hold the program, its README and licence, and the menu entry"
elif [ -n "${CI:-}" ]; then
  fail "no installer was made (apt-get install wixl, then configure again)"
else
  echo "the zip holds the program, its README and licence (no installer: wixl is not installed)"
fi
