#!/usr/bin/env bash
# The browser page's test: builds the page with emscripten (the `web` preset),
# writes the frames the key scripts give natively, and plays the same scripts
# to the page in headless Chromium.
#
#   browser_test.sh SOURCE_DIR WORK_DIR EXPECTED_FRAMES_PROGRAM
#
# Without emscripten, Chromium, poppler's pdftotext and pdftoppm or the test's
# npm packages the test is skipped (exit 77), except where CI is set: there it
# fails.
set -euo pipefail

source_dir=$1
work_dir=$2
frames_program=$3

missing() {
  if [ -n "${CI:-}" ]; then
    echo "browser test: $1" >&2
    exit 1
  fi
  echo "browser test skipped: $1"
  exit 77
}

command -v em++ >/dev/null || missing "em++ is not installed (apt-get install emscripten node-acorn)"
command -v node >/dev/null || missing "node is not installed"
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || missing "chromium is not installed (apt-get install chromium)"
command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null ||
  missing "pdftotext and pdftoppm are not installed (apt-get install poppler-utils)"
[ -d "$source_dir/web/node_modules/puppeteer-core" ] ||
  missing "the test's npm packages are not installed (cd web && npm ci)"

cd "$source_dir"
[ -f build-web/CMakeCache.txt ] || cmake --preset web >/dev/null
cmake --build --preset web

"$frames_program" "$work_dir/expected-frames.json"
node web/browser_test.mjs --page build-web/vireldon.html \
  --expected "$work_dir/expected-frames.json" --chromium "$chromium" \
  --screenshot docs/browser-main-menu.png --phone-screenshot docs/browser-phone.png \
  --print-screenshot docs/browser-printed.png
