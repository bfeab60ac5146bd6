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

# make_package BUILD_DIR OUT_DIR VERSION: makes the Debian package of the
# build tree in OUT_DIR and prints its path.
make_package() {
  cpack --config "$1/CPackConfig.cmake" -B "$2" >"$2/cpack.log" 2>&1 ||
    fail "cpack failed:
$(cat "$2/cpack.log")"
  local deb
  deb=$2/vireldon_${3}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "no $(basename "$deb") was made"
  echo "$deb"
}
