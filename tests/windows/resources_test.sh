#!/usr/bin/env bash
# vireldon.exe carries what Windows and an IT department read off a program
# without running it: version information whose file and product versions,
# in figures and in words, are the version the program itself gives; its
# description, product name and copyright (LICENSE's line); the icon in each
# size; and an application manifest naming Windows 10 and 11 and long paths.
#
#   resources_test.sh PROGRAM LICENSE "SIZES" WORK_DIR WINE_RUN PREFIX
set -euo pipefail
program=$1 license=$2 sizes=$3 work=$4 wine_run=$5 prefix=$6
test_name="windows resources"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/../script_helpers.sh"

need_tool wrestool icoutils
need_tool xmllint libxml2-utils
rm -rf "$work"
mkdir -p "$work"

# The version the program gives, as "vireldon 2.2.0".
answer=$("$wine_run" "$prefix" "$program" --version | tr -d '\r')
version=${answer#vireldon }
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version answers '$answer'"

listing=$(wrestool -l "$program") || fail "wrestool cannot read the program's resources"
for type in "3:an icon" "14:an icon group" "16:version information" "24:a manifest"; do
  grep -q -- "--type=${type%%:*} " <<<"$listing" || fail "the program has no ${type#*:}:
$listing"
done

# The version information: each name in StringFileInfo is followed by its
# value, both in UTF-16.
wrestool -x -R --type=16 "$program" >"$work/version.bin"
value_of() {
  strings -e l -n 1 "$work/version.bin" | awk -v name="$1" 'found { print; exit } $0 == name { found = 1 }'
}
copyright=$(grep -m 1 '^Copyright ' "$license")
for field in "FileVersion=$version" "ProductVersion=$version" "ProductName=Vireldon" \
  "LegalCopyright=$copyright" "OriginalFilename=vireldon.exe"; do
  value=$(value_of "${field%%=*}")
  [ "$value" = "${field#*=}" ] || fail "${field%%=*} is '$value' rather than '${field#*=}'"
done
[ -n "$(value_of FileDescription)" ] || fail "the program has no FileDescription"

# VS_FIXEDFILEINFO, after its signature FEEF04BD: the file and the product
# version as four 16-bit figures each, which Explorer and AppLocker compare.
hex=$(xxd -p "$work/version.bin" | tr -d '\n')
[[ $hex == *bd04effe* ]] || fail "the version information has no fixed part"
fixed=${hex#*bd04effe}
word() { # the little-endian 32-bit word at word index $1 after the signature
  local h=${fixed:$(($1 * 8)):8}
  echo $((16#${h:6:2}${h:4:2}${h:2:2}${h:0:2}))
}
figures() { echo "$(($(word "$1") >> 16)).$(($(word "$1") & 65535)).$(($(word "$2") >> 16)).$(($(word "$2") & 65535))"; }
for pair in "file:1 2" "product:3 4"; do
  read -r ms ls <<<"${pair#*:}"
  [ "$(figures "$ms" "$ls")" = "$version.0" ] ||
    fail "the fixed ${pair%%:*} version is $(figures "$ms" "$ls") rather than $version.0"
done

# The icon group: one image of each size, square.
wrestool -x --type=14 "$program" >"$work/icon.ico"
expected=$(for size in $sizes; do echo "${size}x${size}"; done | sort -n)
found=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n)
[ "$found" = "$expected" ] || fail "the icon's sizes are
$found
rather than
$expected"

# The manifest: well-formed XML naming Windows 10 and 11 and long paths, as
# the program itself and the version resource's version.
wrestool -x -R --type=24 "$program" >"$work/manifest.xml"
xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"
xpath() { xmllint --xpath "$1" "$work/manifest.xml"; }
[ "$(xpath 'string(//*[local-name()="supportedOS"]/@Id)')" = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" ] ||
  fail "the manifest does not name Windows 10 and 11"
[ "$(xpath 'string(//*[local-name()="longPathAware"])')" = true ] ||
  fail "the manifest does not make the program long-path aware"
[ "$(xpath 'string(/*[local-name()="assembly"]/*[local-name()="assemblyIdentity"]/@version)')" = "$version.0" ] ||
  fail "the manifest's assembly version is not $version.0"
echo "version $version in words and figures, $(wc -w <<<"$sizes") icon sizes and the manifest"
