#!/usr/bin/env bash
# Builds the Debian package twice from the same sources, seen under two
# different paths, in two build trees of different names and depths, and
# checks that the two packages are the same, byte for byte. Only what the
# package needs is built: the program, without the tests.
#   reproducible_package_test.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$(cd "$1" && pwd)
version=$2
test_name="reproducible package"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/first" "$work/second/further/down"
ln -s "$source_dir" "$work/first/src"
ln -s "$source_dir" "$work/second/further/down/vireldon-source"

# build_package SOURCE BUILD: configures as the default preset does, builds the
# program and prints the package's path.
build_package() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRELDON_TESTS=OFF \
    >"$work/configure.log" 2>&1 || fail "configuring $2 failed:
$(cat "$work/configure.log")"
  cmake --build "$2" --target vireldon --parallel 2 >"$work/build.log" 2>&1 ||
    fail "building $2 failed:
$(cat "$work/build.log")"
  mkdir -p "$2/package"
  make_package "$2" "$2/package" "$version"
}
first=$(build_package "$work/first/src" "$work/first/build")
second=$(build_package "$work/second/further/down/vireldon-source" "$work/second/b")

cmp -s "$first" "$second" && exit 0

# Where they differ: the archive's members, then the files in the packages.
report=$(diff <(ar tv "$first") <(ar tv "$second") || true)
for deb in "$first" "$second"; do
  mkdir -p "$deb.d"
  dpkg-deb -R "$deb" "$deb.d"
done
report+=$'\n'$(diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true)
report+=$'\n'$(diff -r "$first.d" "$second.d" || true)
fail "two builds of the same sources give different packages:
$report"
