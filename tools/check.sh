#!/usr/bin/env bash
# The developer check, run before every commit and by CI: the code's format,
# clang-tidy over every program file, and the default and sanitizer builds
# with every warning an error. It stops at the first failure and says what
# to mend.
#
#   tools/check.sh           everything
#   tools/check.sh --quick   the format and clang-tidy only, on the default and
#                            windows builds' compile commands (configured first if
#                            need be)
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
[ "${1:-}" = "--quick" ] && quick=true

# Every C++ source of the project, tests and benchmark included.
mapfile -t sources < <(git ls-files '*.cpp' '*.h')

echo "== clang-format"
clang-format --dry-run -Werror "${sources[@]}"

# Every program file of the layers built here: the program entry, the
# modules, the terminal back end, the encodings, the kit, and the browser
# page's key translation (its page.cpp needs emscripten's headers, and is built
# and tested by the browser page's own test).
mapfile -t program_files < <(git ls-files 'app/*.cpp' 'modules/*.cpp' 'terminal/*.cpp' \
  'encoding/*.cpp' 'kit/*.cpp' 'web/browser_keys.cpp' | grep -v '^app/main_windows.cpp$')

echo "== clang-tidy on ${#program_files[@]} program files"
[ -f build/compile_commands.json ] || cmake --preset default >/dev/null
status=0
printf '%s\n' "${program_files[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build --quiet --warnings-as-errors='*' \
    >build/clang-tidy.log 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -E 'warning:|error:' build/clang-tidy.log >&2 || cat build/clang-tidy.log >&2
  echo "clang-tidy found the above; mend them (see .clang-tidy)" >&2
  exit 1
fi

# The Windows back end and the Windows program entry, on the windows preset's
# compile commands: clang reads them as mingw-w64's g++ would, with its C++
# headers and its own compiler headers in place of GCC's.
mingw=x86_64-w64-mingw32-g++-posix
if command -v "$mingw" >/dev/null; then
  mapfile -t windows_files < <(git ls-files 'windows/*.cpp' 'app/main_windows.cpp')
  echo "== clang-tidy on ${#windows_files[@]} Windows program files"
  [ -f build-windows/compile_commands.json ] || cmake --preset windows >/dev/null
  windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while IFS= read -r folder; do
    windows_args+=("--extra-arg=-isystem$folder")
  done < <(echo | "$mingw" -E -x c++ - -v 2>&1 | sed -n 's|^ \(/.*/c++.*\)$|\1|p')
  printf '%s\n' "${windows_files[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p build-windows --quiet --warnings-as-errors='*' \
      "${windows_args[@]}" >build/clang-tidy-windows.log 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    grep -E 'warning:|error:' build/clang-tidy-windows.log >&2 || cat build/clang-tidy-windows.log >&2
    echo "clang-tidy found the above in the Windows files; mend them (see .clang-tidy)" >&2
    exit 1
  fi
elif [ -n "${CI:-}" ]; then
  echo "the Windows files need mingw-w64 to be checked (apt-get install mingw-w64)" >&2
  exit 1
else
  echo "== the Windows files are not checked: mingw-w64 is not installed"
fi

if [ "$quick" = true ]; then
  echo "format and clang-tidy pass"
  exit 0
fi

# -Werror is on in both presets (VIRELDON_WERROR); building them is the check.
echo "== default build, warnings as errors"
cmake --preset default >/dev/null
cmake --build --preset default
echo "== sanitizer build, warnings as errors"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
echo "the developer check passes"
