#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks what it holds and
# what it depends on: the C library and nothing else.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "debian package: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  fail "cpack failed:
$(cat "$out/cpack.log")"
deb=$out/vireldon_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") was made"

[ "$(dpkg-deb -f "$deb" Package)" = vireldon ] || fail "the package is not named vireldon"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ ^libc6\ \(\>=\ [0-9][0-9.]*\)$ ]] ||
  fail "the package depends on '$depends' rather than on the C library alone"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort)
for file in ./usr/bin/vireldon ./usr/share/man/man1/vireldon.1.gz; do
  grep -qx "$file" <<<"$files" || fail "the package does not hold $file; it holds:
$files"
done
unexpected=$(grep -vx -e ./usr/bin/vireldon -e ./usr/share/man/man1/vireldon.1.gz \
  -e ./usr/share/doc/vireldon/calculations.md <<<"$files" || true)
[ -z "$unexpected" ] || fail "the package holds more than the program and its documents:
$unexpected"

# The binary itself asks for the C library's objects only: the C++ runtime and
# GCC's support library are linked in.
dpkg-deb -x "$deb" "$out/root"
needed=$(objdump -p "$out/root/usr/bin/vireldon" | awk '$1 == "NEEDED" { print $2 }')
strange=$(grep -vx -e 'libc\.so\.6' -e 'libm\.so\.6' -e 'ld-linux.*\.so\.[0-9]' <<<"$needed" || true)
[ -z "$strange" ] || fail "the program needs shared objects beyond the C library: $strange"
