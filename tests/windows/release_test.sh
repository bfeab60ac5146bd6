#!/usr/bin/env bash
# The Windows release holds what its README says: the zip the program, the
# README and the licence in one folder, with Windows line ends; the installer
# (where wixl made one) the same files, a Start menu entry that runs the
# program itself with its icon, and an uninstall entry with its icon and size.
#
# The installer is then installed as an IT department would, with msiexec /qn
# in the tests' wine prefix: the release's installer, then a second build of
# the same version (one entry, and what was missing is put back), then a newer
# version (one entry, the newer), then an older one (refused), and last the
# newer one removed (nothing left). The other versions are made here with the
# build's own installer script. With wine's menu builder off, none of it
# leaves anything in the home folder.
#
#   release_test.sh RELEASE_DIR NAME VERSION WORK_DIR WINE_RUN PREFIX
set -euo pipefail
release_dir=$1 name=$2 version=$3 work=$4 wine_run=$5 prefix=$6
test_name=release
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/../script_helpers.sh"

rm -rf "$work"
mkdir -p "$work"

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

# The README tells a user and an IT department what they need to know.
readme=$(tr -d '\r' <"$work/$name/README.txt")
for needed in "64-bit Windows 10 or later" "F10 leaves the program only from the main menu" \
  "To leave a module" "Nothing is stored" "msiexec /i $name.msi /qn" "msiexec /x $name.msi /qn" \
  "Disclaimer" "Informed"; do
  grep -qF -- "$needed" <<<"$readme" || fail "README.txt does not say \"$needed\""
done

msi=$release_dir/$name.msi
if [ ! -f "$msi" ]; then
  [ -z "${CI:-}" ] || fail "no installer was made (apt-get install wixl msitools, then configure again)"
  echo "the zip holds the program, its README and licence (no installer: wixl is not installed)"
  exit 0
fi
command -v msiextract >/dev/null && command -v msiinfo >/dev/null ||
  fail "the installer cannot be checked without msitools (apt-get install msitools)"
mkdir "$work/msi"
msiextract -C "$work/msi" "$msi" >/dev/null
for file in vireldon.exe README.txt LICENSE.txt; do
  found=$(find "$work/msi" -name "$file" -path "*Vireldon*")
  [ -n "$found" ] || fail "the installer has no $file"
  cmp -s "$found" "$work/$name/$file" || fail "the installer's $file is not the zip's"
done

# table MSI TABLE: the table's rows, after its three heading lines.
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }
# The Start menu entry runs vireldon.exe itself, with no arguments, and shows
# the program's icon.
shortcut=$(table "$msi" Shortcut | awk -F '\t' '{ print $2 "/" $3 "/" $5 "/" $6 "/" $9 }')
icon=${shortcut##*/}
[ "${shortcut%/*}" = "MenuFolder/Vireldon/[#VireldonExe]/" ] ||
  fail "the Start menu entry is not the program itself, with no arguments: $(table "$msi" Shortcut)"
[ -n "$icon" ] && [ "$(property "$msi" ARPPRODUCTICON)" = "$icon" ] ||
  fail "the entry and the uninstall entry do not show the program's icon"
table "$msi" Icon | grep -q "^$icon"$'\t' || fail "the installer does not hold the icon $icon"
grep -q 'ProgramMenuFolder' <<<"$(table "$msi" Directory)" || fail "the entry is not in the Start menu"

# A second build of the same version: the same product and the same package.
# Other versions: other products of the same UpgradeCode.
script=$release_dir/installer/make_installer.cmake
make_installer() { # VERSION OUTPUT
  cmake -DVERSION="$1" -DOUTPUT="$2" -P "$script" >"$work/make-$1.log" 2>&1 ||
    fail "the installer of $1 could not be made: $(cat "$work/make-$1.log")"
}
older=0.9.0 newer=99.0.0
make_installer "$version" "$work/again.msi"
make_installer "$newer" "$work/newer.msi"
make_installer "$older" "$work/older.msi"
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
for code in ProductCode UpgradeCode; do
  [ "$(property "$msi" $code)" = "$(property "$work/again.msi" $code)" ] ||
    fail "two builds of $version have different ${code}s"
done
[ "$(package_code "$msi")" = "$(package_code "$work/again.msi")" ] ||
  fail "two builds of $version have different package codes"
[ "$(property "$work/newer.msi" UpgradeCode)" = "$(property "$msi" UpgradeCode)" ] &&
  [ "$(property "$work/newer.msi" ProductCode)" != "$(property "$msi" ProductCode)" ] ||
  fail "version $newer is not another product of the same UpgradeCode"

# Under wine: the uninstall entries, as "{ProductCode}|||Name" lines.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
entries() { "$wine_run" "$prefix" uninstaller --list | tr -d '\r' | grep '|||Vireldon$' || true; }
uninstall_value() { # PRODUCT_CODE NAME: the value's data
  "$wine_run" "$prefix" reg query \
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v "$2" 2>/dev/null |
    tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
msiexec() { # /i or /x, MSI: msiexec's status
  local status=0
  "$wine_run" "$prefix" msiexec "$1" "$(windows_path "$2")" /qn || status=$?
  return "$status"
}
one_entry() { # MSI: there is one uninstall entry, the installer's
  local found
  found=$(entries)
  [ "$found" = "$(property "$1" ProductCode)|||Vireldon" ] ||
    fail "after installing $(basename "$1") the uninstall entries are: ${found:-none}"
}
installed="$prefix/drive_c/Program Files/Vireldon"
[ -z "$(entries)" ] || fail "Vireldon is installed before the test: $(entries)"

msiexec /i "$msi" || fail "installing $name.msi failed"
for file in vireldon.exe README.txt LICENSE.txt; do
  cmp -s "$installed/$file" "$work/$name/$file" || fail "installing did not put $file in place"
done
one_entry "$msi"
entry=$(find "$prefix/drive_c" -path "*Start Menu/Programs/Vireldon/Vireldon.lnk")
[ -n "$entry" ] || fail "installing made no Start menu entry"
strings -a "$entry" | grep -qxF 'C:\Program Files\Vireldon\vireldon.exe' ||
  fail "the Start menu entry does not run vireldon.exe"
! strings -a "$entry" | grep -qi 'cmd\.exe' || fail "the Start menu entry runs cmd.exe"
code=$(property "$msi" ProductCode)
[ "$(uninstall_value "$code" DisplayVersion)" = "$version" ] || fail "the entry is not of version $version"
[ "$(uninstall_value "$code" DisplayIcon)" = 'C:\Program Files\Vireldon\vireldon.exe,0' ] ||
  fail "the uninstall entry's icon is '$(uninstall_value "$code" DisplayIcon)'"
size=$(uninstall_value "$code" EstimatedSize)
bytes=$(cat "$installed"/* | wc -c)
[[ $size =~ ^0x[0-9a-f]+$ ]] && ((size * 1024 >= bytes && size * 1024 < bytes + 64 * 1024)) ||
  fail "the uninstall entry's estimated size is '$size' kB for $bytes bytes installed"

# The same version again, from the second build: still one entry, and the
# README that had been deleted is back.
rm "$installed/README.txt"
msiexec /i "$work/again.msi" || fail "installing the same version again failed"
one_entry "$msi"
cmp -s "$installed/README.txt" "$work/$name/README.txt" || fail "installing again did not repair"

msiexec /i "$work/newer.msi" || fail "installing version $newer over $version failed"
one_entry "$work/newer.msi"
[ -f "$installed/vireldon.exe" ] || fail "upgrading to $newer left no program"
if msiexec /i "$work/older.msi"; then
  fail "version $older was installed over $newer"
fi
one_entry "$work/newer.msi"

msiexec /x "$work/newer.msi" || fail "removing version $newer failed"
[ -z "$(entries)" ] || fail "removing left the uninstall entry: $(entries)"
[ ! -e "$installed" ] && [ -z "$(find "$prefix/drive_c" -name 'Vireldon.lnk')" ] ||
  fail "removing left the program or its Start menu entry behind"

# Wine's menu builder, which would copy the Start menu entry into the
# desktop's menus in the home folder, is off.
traces=$(find "${HOME:?}" -iname '*vireldon*' 2>/dev/null || true)
[ -z "$traces" ] || fail "installing left in the home folder: $traces"
echo "the zip and the installer hold the program, its README and licence, and the menu entry;" \
  "installed, again, upgraded, refused downgrading and removed, with one uninstall entry"
