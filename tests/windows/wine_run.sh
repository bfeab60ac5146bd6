#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of the build's own; CMake's
# emulator for the Windows build, so every test runs through it.
#
#   wine_run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#   wine_run.sh PREFIX --start     makes the prefix, starts its wine server and
#                                  wine's own processes
#   wine_run.sh PREFIX --stop      ends its wine server
#
# The prefix is the build's, thrown away with it. Wine's server and the
# processes wineboot starts outlive the program: they are started here with
# standard input and output on /dev/null, since otherwise they hold the
# caller's pipe open and a test seems to run until they end, minutes later.
# So are any other descriptors the caller left open: CTest leaves a pipe of
# its own open for each test, and waits for it to close.
set -eu
prefix=$1
shift
# Without Mono and Gecko (a prefix would offer to download them), and without
# the menu builder, which copies every Start menu entry an installer makes
# into the desktop's menus in the home folder.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
# No window: a console program runs in the terminal it is started in, even
# where a display is at hand.
unset DISPLAY WAYLAND_DISPLAY

# Runs a command with nothing of the caller's open: standard input and output
# on /dev/null, every other descriptor closed.
close_other_descriptors() {
  local fd
  for fd in $(ls /proc/$BASHPID/fd); do
    [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null || true
  done
}
detached() {
  (
    close_other_descriptors
    exec "$@" </dev/null >/dev/null 2>&1
  )
}

start() {
  mkdir -p "$prefix"
  # One maker at a time: tests that run side by side share the prefix.
  exec 9>"$prefix.lock"
  flock 9
  detached wineserver -p || true
  # Wine's own processes (services, devices) start with the first program
  # the server runs, holding that program's descriptors: they are started
  # here instead. In an existing prefix it takes a moment.
  detached wineboot -i
  exec 9>&-
}

case "${1:-}" in
  --start) start ;;
  --stop) [ ! -d "$prefix" ] || detached wineserver -k || true ;;
  *)
    [ -f "$prefix/system.reg" ] || start
    close_other_descriptors
    exec wine "$@"
    ;;
esac
