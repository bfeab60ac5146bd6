#!/usr/bin/env bash
# Installs the build under a temporary root and checks the desktop's menu
# entry and the AppStream metadata as the desktops and software centres read
# them: each file on its own, then the two together (the metadata's launchable
# is the installed entry), every finding down to the pedantic failing the test.
#   desktop_entry_test.sh BUILD_DIR
set -euo pipefail
build=$1
test_name="desktop entry"
# shellcheck source=tests/script_helpers.sh
. "$(dirname "$0")/script_helpers.sh"

need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null

entry=$root/usr/share/applications/vireldon.desktop
[ -f "$entry" ] || fail "no desktop entry was installed"
if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate finds:
$report"
fi
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$command" ] || fail "the entry runs '$command', which is not installed"

# The entry's icon is the program's, in the icon theme every desktop falls
# back on: the drawing, and PNGs for the menus that take those.
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$icon" = vireldon ] || fail "the entry's icon is '$icon', not the program's own"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the icon theme has no scalable $icon.svg"
for size in 16 32 48 256; do
  [ "$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" 2>/dev/null)" \
    = "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" ] ||
    fail "the icon theme has no $icon.png of $size pixels"
done

metadata=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ -n "$metadata" ] || fail "no AppStream metadata was installed"
# appstreamcli COMMAND ARGUMENTS...: the check passes with no finding at all.
appstream_check() {
  local report
  if ! report=$(appstreamcli "$@" --no-net --pedantic 2>&1) || grep -qE '^ *[EWIP]: ' <<<"$report"; then
    fail "appstreamcli $1 finds:
$report"
  fi
}
appstream_check validate "$metadata"
appstream_check validate-tree "$root"
