# shellcheck shell=bash
# Shared by the shell tests: sourced after setting test_name, which begins
# every message.
: "${test_name:?}"

fail() {
  echo "$test_name: $*" >&2
  exit 1
}

# need_tool COMMAND PACKAGE: without COMMAND the test is skipped (exit 77),
# except where CI is set: there it fails, so that CI never passes on a check it
# did not make.
need_tool() {
  command -v "$1" >/dev/null && return 0
  if [ -n "${CI:-}" ]; then
    fail "$1 is not installed (apt-get install $2)"
  fi
  echo "$test_name skipped: $1 is not installed (apt-get install $2)"
  exit 77
}

# make_package BUILD_DIR OUT_DIR VERSION [GENERATOR]: makes the package of the
# build tree in OUT_DIR, the Debian package unless GENERATOR is RPM, and
# prints its path.
make_package() {
  local generator=${4:-DEB} package
  cpack -G "$generator" --config "$1/CPackConfig.cmake" -B "$2" >"$2/cpack-$generator.log" 2>&1 ||
    fail "cpack -G $generator failed:
$(cat "$2/cpack-$generator.log")"
  if [ "$generator" = RPM ]; then
    package=$2/vireldon-${3}-1.$(uname -m).rpm
  else
    package=$2/vireldon_${3}_$(dpkg --print-architecture).deb
  fi
  [ -f "$package" ] || fail "no $(basename "$package") was made"
  echo "$package"
}

# installed_files PREFIX: every file an installation of the program holds, each
# after PREFIX ("bin/vireldon" and so on under "", "./usr/" or "/usr/"), in
# the order of LC_ALL=C sort: the program, its manual page, its documents
# (the calculations reference once the source tree has it), its menu entry,
# its icon in the desktops' icon theme, and its AppStream metadata. Nothing of
# the tests or the benchmark.
installed_files() {
  local size
  {
    printf '%s\n' bin/vireldon share/applications/vireldon.desktop \
      share/doc/vireldon/changelog.gz share/doc/vireldon/copyright share/man/man1/vireldon.1.gz \
      share/metainfo/org.example.vireldon.metainfo.xml share/icons/hicolor/scalable/apps/vireldon.svg
    for size in 16 22 24 32 48 64 128 256; do
      echo "share/icons/hicolor/${size}x${size}/apps/vireldon.png"
    done
    [ ! -f "$(dirname "${BASH_SOURCE[0]}")/../docs/calculations.md" ] ||
      echo share/doc/vireldon/calculations.md
  } | sed "s|^|$1|" | LC_ALL=C sort
}
