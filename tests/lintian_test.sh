#!/usr/bin/env bash
# Builds the Debian package from the build tree and has lintian, Debian's own
# checker, judge it: any error or warning fails the test.
#   lintian_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
test_name=lintian
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

need_tool lintian lintian

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
deb=$(make_package "$build" "$out" "$version")
# lintian says on standard error that it would rather not run as root; only
# its findings matter here.
report=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian finds:
$report"
