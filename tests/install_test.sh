#!/usr/bin/env bash
# Installs the build into a temporary prefix, then runs the installed program
# and reads the installed manual page the way man does, any groff warning
# failing the test.
#   install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

test_name=install
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the program and what goes with it, nothing of the tests or the
# benchmark.
expected=$(installed_files "")
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files are:
$installed
rather than:
$expected"

answer=$("$prefix/bin/vireldon" --version </dev/null) || fail "the installed vireldon --version failed"
[ "$answer" = "vireldon $version" ] ||
  fail "the installed vireldon --version printed '$answer' rather than 'vireldon $version'"

command -v groff >/dev/null || fail "checking the manual page needs groff (apt-get install groff-base)"
page=$prefix/share/man/man1/vireldon.1.gz
for device in ps utf8; do
  warnings=$(gzip -dc "$page" | groff -man -ww -z -T"$device" 2>&1) ||
    fail "groff -T$device could not read the manual page: $warnings"
  [ -z "$warnings" ] || fail "groff -T$device warns about the manual page:
$warnings"
done

# The page as a reader sees it: the sections a reader looks for, the version
# in its footer.
text=$(gzip -dc "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null)
for heading in NAME SYNOPSIS DESCRIPTION MODULES OPTIONS KEYS TERMINALS ENVIRONMENT \
  "EXIT STATUS" "SEE ALSO"; do
  grep -qx "$heading" <<<"$text" || fail "the manual page has no $heading section"
done
grep -q "vireldon $version" <<<"$text" || fail "the manual page does not give version $version"
