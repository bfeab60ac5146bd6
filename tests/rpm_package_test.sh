#!/usr/bin/env bash
# Builds the RPM package from the build tree, as `cpack --preset rpm` does, and
# checks what it holds: the same files as the Debian package, byte for byte,
# under /usr; its name, version, licence and packager; its times; and what it
# depends on, the C library and nothing else.
#   rpm_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
source_dir=$(dirname "$0")/..
test_name="rpm package"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

need_tool rpmbuild rpm
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rpm=$(make_package "$build" "$out" "$version" RPM)

query() { rpm -qp --queryformat "$1" "$rpm"; }
maintainer=$(sed -n 's/^VIRELDON_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
for field in "NAME=vireldon" "VERSION=$version" "RELEASE=1" "LICENSE=MIT" "PACKAGER=$maintainer"; do
  value=$(query "%{${field%%=*}}")
  [ "$value" = "${field#*=}" ] || fail "the package's ${field%%=*} is '$value' rather than '${field#*=}'"
done

# Every file, its size, time, SHA-256 and mode, directories apart.
dump=$(rpm -qp --dump "$rpm" | awk '$5 !~ /^04/')
files=$(awk '{ print $1 }' <<<"$dump" | LC_ALL=C sort)
expected=$(installed_files /usr/)
[ "$files" = "$expected" ] || fail "the package holds:
$files
rather than:
$expected"

# The same bytes as the Debian package's files.
deb=$(make_package "$build" "$out" "$version" DEB)
dpkg-deb -x "$deb" "$out/deb"
while read -r file _ _ digest _; do
  [ "$(sha256sum <"$out/deb$file" | cut -d ' ' -f 1)" = "$digest" ] ||
    fail "$file is not the Debian package's"
done <<<"$dump"

# Every file's time and the build's is SOURCE_DATE_EPOCH, by default the last
# commit's.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct -- . 2>/dev/null || true)}
if [ -n "$epoch" ]; then
  times=$(awk '{ print $3 }' <<<"$dump" | sort -u)
  [ "$times" = "$epoch" ] && [ "$(query '%{BUILDTIME}')" = "$epoch" ] ||
    fail "the package's times are not all $epoch: $times, built at $(query '%{BUILDTIME}')"
fi

# What rpmbuild read off the binary: the C library's objects and rpm's own
# features, nothing else.
strange=$(rpm -qp --requires "$rpm" |
  grep -v -E '^(libc\.so\.6|libm\.so\.6|ld-linux-x86-64\.so\.2|ld-linux-aarch64\.so\.1)(\(|$)|^rtld\(GNU_HASH\)$|^rpmlib\(' ||
  true)
[ -z "$strange" ] || fail "the package requires more than the C library:
$strange"
