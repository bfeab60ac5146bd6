#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks what it holds, whom
# it names, its times, and what it depends on: the C library and nothing else.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
source_dir=$(dirname "$0")/..
test_name="debian package"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
deb=$(make_package "$build" "$out" "$version")

[ "$(dpkg-deb -f "$deb" Package)" = vireldon ] || fail "the package is not named vireldon"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ ^libc6\ \(\>=\ [0-9][0-9.]*\)$ ]] ||
  fail "the package depends on '$depends' rather than on the C library alone"

# The program, its page, its documents, its menu entry, its icon and its
# metadata.
expected=$(installed_files ./usr/)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "the package holds:
$files
rather than:
$expected"

# The maintainer the build was configured with answers for the package and
# signs its changelog, whose newest entry is this version.
dpkg-deb -x "$deb" "$out/root"
maintainer=$(sed -n 's/^VIRELDON_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the package's maintainer is '$(dpkg-deb -f "$deb" Maintainer)' rather than '$maintainer'"
gzip -dc "$out/root/usr/share/doc/vireldon/changelog.gz" >"$out/changelog"
for field in Version:"$version" Maintainer:"$maintainer"; do
  value=$(dpkg-parsechangelog -l "$out/changelog" -S "${field%%:*}") ||
    fail "dpkg-parsechangelog cannot read the changelog"
  [ "$value" = "${field#*:}" ] || fail "the changelog's ${field%%:*} is '$value' rather than '${field#*:}'"
done

# Every file's time is SOURCE_DATE_EPOCH, by default the last commit's.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct -- . 2>/dev/null || true)}
if [ -n "$epoch" ]; then
  times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
  [ "$times" = "$(date -u -d "@$epoch" '+%F %T')" ] ||
    fail "the package's files are not all of $(date -u -d "@$epoch" '+%F %T'):
$times"
fi

# The binary itself asks for the C library's objects only: the C++ runtime and
# GCC's support library are linked in.
needed=$(objdump -p "$out/root/usr/bin/vireldon" | awk '$1 == "NEEDED" { print $2 }')
strange=$(grep -vx -e 'libc\.so\.6' -e 'libm\.so\.6' -e 'ld-linux.*\.so\.[0-9]' <<<"$needed" || true)
[ -z "$strange" ] || fail "the program needs shared objects beyond the C library: $strange"
