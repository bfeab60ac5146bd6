#!/usr/bin/env bash
# Builds the RPM package from the build tree and has rpmlint judge it with the
# project's settings (packaging/rpmlint.toml), as the README says to: any
# error fails the test, and so does any warning but the two that rpmlint
# 2.4 on Debian gives every such package:
#   no-manual-page-for-binary  the manual page is there (vireldon.1.gz), but
#                              this rpmlint records pages by section, not name
#   invalid-license            Debian's rpmlint knows no licence names; the
#                              distributions' lists have MIT
#   rpmlint_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$1
version=$2
source_dir=$3
test_name=rpmlint
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

need_tool rpmbuild rpm
need_tool rpmlint rpmlint
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rpm=$(make_package "$build" "$out" "$version" RPM)
status=0
report=$(rpmlint -c "$source_dir/packaging/rpmlint.toml" "$rpm" 2>&1) || status=$?
findings=$(grep -E '^vireldon\.[^:]*: [EW]: ' <<<"$report" || true)
unexpected=$(grep -v -E ': W: (no-manual-page-for-binary vireldon|invalid-license MIT)$' <<<"$findings" ||
  true)
if [ "$status" -ne 0 ] || [ -n "$unexpected" ] || ! grep -q ' 0 errors, ' <<<"$report"; then
  fail "rpmlint finds:
$report"
fi
