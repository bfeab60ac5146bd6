#!/usr/bin/env bash
# The browser page's test: builds the page with emscripten (the `web` preset),
# writes the frames the key scripts give natively, and plays the same scripts
# to the page in three engines: headless Chromium, headless Firefox ESR, and
# WebKitGTK's MiniBrowser under Xvfb.
#
#   browser_test.sh SOURCE_DIR WORK_DIR EXPECTED_FRAMES_PROGRAM
#
# Without emscripten, one of the engines (with Xvfb for WebKit), poppler's
# pdftotext and pdftoppm or the test's npm packages the test is skipped
# (exit 77), except where CI is set: there it fails.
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
command -v python3 >/dev/null || missing "python3 is not installed (apt-get install python3)"
command -v rsvg-convert >/dev/null ||
  missing "rsvg-convert is not installed (apt-get install librsvg2-bin)"
command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null ||
  missing "pdftotext and pdftoppm are not installed (apt-get install poppler-utils)"
firefox=${FIREFOX:-$(command -v firefox-esr || true)}
[ -n "$firefox" ] || missing "firefox-esr is not installed (apt-get install firefox-esr)"
command -v WebKitWebDriver >/dev/null ||
  missing "WebKitWebDriver is not installed (apt-get install webkit2gtk-driver)"
minibrowser=${MINIBROWSER:-$(ls /usr/lib/*/webkit2gtk-4.1/MiniBrowser 2>/dev/null | head -n 1 || true)}
[ -n "$minibrowser" ] || missing "MiniBrowser is not installed (apt-get install libwebkit2gtk-4.1-0)"
command -v xvfb-run >/dev/null && command -v xauth >/dev/null ||
  missing "xvfb-run and xauth are not installed (apt-get install xvfb xauth)"
[ -d "$source_dir/web/node_modules/puppeteer-core" ] &&
  [ -d "$source_dir/web/node_modules/selenium-webdriver" ] ||
  missing "the test's npm packages are not installed (cd web && npm ci)"

cd "$source_dir"
[ -f build-web/CMakeCache.txt ] || cmake --preset web >/dev/null
cmake --build --preset web

"$frames_program" "$work_dir/expected-frames.json"
# The served folder's cache is named for the project's version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-web/CMakeCache.txt)
page=(--page build-web/vireldon.html --served build-web/served --version "$version"
      --expected "$work_dir/expected-frames.json")
# Each engine runs whole, whatever the one before it found.
status=0
node web/browser_test.mjs "${page[@]}" --chromium "$chromium" \
  --screenshot docs/browser-main-menu.png --phone-screenshot docs/browser-phone.png \
  --print-screenshot docs/browser-printed.png || status=1
echo "--- Firefox ESR"
node web/browser_test.mjs "${page[@]}" --firefox "$firefox" || status=1
# MiniBrowser has no headless mode: it runs on a display of its own.
echo "--- WebKitGTK"
xvfb-run -a node web/browser_test.mjs "${page[@]}" --webkit "$minibrowser" || status=1
exit $status
