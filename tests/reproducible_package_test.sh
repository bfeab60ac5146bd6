#!/usr/bin/env bash
# Builds the Debian package and the RPM package twice from the same sources,
# seen under two different paths, in two build trees of different names and
# depths, and checks that the two of each are the same, byte for byte. Only
# what the packages need is built: the program, without the tests. Without
# rpm, only the Debian packages are compared (where CI is set, that fails).
#   reproducible_package_test.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$(cd "$1" && pwd)
version=$2
test_name="reproducible package"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

generators=DEB
if command -v rpmbuild >/dev/null; then
  generators="DEB RPM"
elif [ -n "${CI:-}" ]; then
  fail "rpmbuild is not installed (apt-get install rpm)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/first" "$work/second/further/down"
ln -s "$source_dir" "$work/first/src"
ln -s "$source_dir" "$work/second/further/down/vireldon-source"

# build_tree SOURCE BUILD: configures as the default preset does and builds
# the program.
build_tree() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRELDON_TESTS=OFF \
    >"$work/configure.log" 2>&1 || fail "configuring $2 failed:
$(cat "$work/configure.log")"
  cmake --build "$2" --target vireldon --parallel 2 >"$work/build.log" 2>&1 ||
    fail "building $2 failed:
$(cat "$work/build.log")"
  mkdir -p "$2/package"
}
build_tree "$work/first/src" "$work/first/build"
build_tree "$work/second/further/down/vireldon-source" "$work/second/b"

for generator in $generators; do
  first=$(make_package "$work/first/build" "$work/first/build/package" "$version" "$generator")
  second=$(make_package "$work/second/b" "$work/second/b/package" "$version" "$generator")
  cmp -s "$first" "$second" && continue

  # Where they differ: the packages' headers, then the files in them.
  if [ "$generator" = DEB ]; then
    report=$(diff <(ar tv "$first") <(ar tv "$second") || true)
    for deb in "$first" "$second"; do
      mkdir -p "$deb.d"
      dpkg-deb -R "$deb" "$deb.d"
    done
    report+=$'\n'$(diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true)
    report+=$'\n'$(diff -r "$first.d" "$second.d" || true)
  else
    report=$(diff <(rpm -qpi --dump "$first") <(rpm -qpi --dump "$second") || true)
    report+=$'\n'$(diff <(rpm -qp --xml "$first") <(rpm -qp --xml "$second") || true)
  fi
  fail "two builds of the same sources give different $generator packages:
$report"
done
