#!/usr/bin/env bash
# The Windows program end to end: each key script typed into vireldon.exe
# under wine in a tmux pane of 80x25, the console read back by the screen
# probe after each step and compared, cell for cell and with the cursor, with
# what the scripted console shows for the same keys. Each step is waited for
# until its echo is on the screen. After the last step (F10) the program must
# have ended with status 0 and left the console as it found it.
#
#   console_screens_test.sh WINE_RUN PREFIX EXPECTED_SCREENS PROBE PROGRAM WORK_DIR
#
# Without tmux the test is skipped (exit 77), except where CI is set.
set -euo pipefail

wine_run=$1 prefix=$2 expected_program=$3 probe=$4 program=$5 work=$6

if ! command -v tmux >/dev/null; then
  [ -z "${CI:-}" ] || { echo "tmux is not installed" >&2; exit 1; }
  echo "skipped: tmux is not installed (apt-get install tmux)"
  exit 77
fi

# Wine finds the Unix file system on drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$work"
mkdir -p "$work/expected"
"$wine_run" "$prefix" "$expected_program" "$(windows_path "$work/expected")"

# The status line off before the pane starts, so that it is 80x25 from the first.
printf 'set -g status off\n' >"$work/tmux.conf"

# The screen that OUT shows: a row of text a line, cells outside ASCII as '.',
# then the cursor; for telling what differs when a step fails.
show_screen() {
  local line=${1%% *} row column code text
  for ((row = 0; row < 25; row++)); do
    text=""
    for ((column = 0; column < 80; column++)); do
      code=${line:$(((row * 80 + column) * 6)):4}
      if [[ $code =~ ^00[2-7][0-9a-f]$ && $code != 007f ]]; then
        text+=$(printf "\\x${code:2:2}")
      else
        text+="."
      fi
    done
    printf '  |%s|\n' "$text"
  done
  printf '  cursor at column, row: %s\n' "${1#* }"
}

# Waits until the probe shows SCREEN, or the program has ended, or time is up.
wait_for_screen() {
  local out=$1 screen=$2 seconds=$3
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(cat "$out/screen" 2>/dev/null)" != "$screen" ] || return 0
    [ ! -f "$out/ended" ] || return 1
    sleep 0.02
  done
  return 1
}

wait_for_program_end() {
  local deadline=$((SECONDS + 10))
  while [ ! -f "$1/ended" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}
wanted_end=$'status 0\ninput mode same\nscreen same\ncursor same\ncolours same'

# A first run in a fresh prefix is slow; later ones start in a second or two.
start_wait=60

failures=0
for keys in "$work"/expected/*.keys; do
  number=$(basename "$keys" .keys)
  name=$(cat "$work/expected/$number.name")
  mapfile -t steps <"$keys"
  mapfile -t screens <"$work/expected/$number.screens"
  out="$work/run-$number"
  mkdir -p "$out"
  socket="$work/tmux-$number"
  tmux -S "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
    "$(printf '%q ' "$wine_run" "$prefix" "$probe" "$(windows_path "$out")" "$(windows_path "$program")")"
  started=$SECONDS
  failed=""
  if ! wait_for_screen "$out" "${screens[0]}" "$start_wait"; then
    failed="the main menu"
    expected=${screens[0]}
  fi
  for ((i = 0; i < ${#steps[@]}; i++)); do
    [ -z "$failed" ] || break
    read -r -a command <<<"${steps[$i]}"
    tmux -S "$socket" "${command[@]}"
    if ((i + 1 < ${#steps[@]})) && ! wait_for_screen "$out" "${screens[$((i + 1))]}" 10; then
      failed="step $((i + 1)) (${steps[$i]})"
      expected=${screens[$((i + 1))]}
    fi
  done
  if [ -z "$failed" ]; then
    wait_for_program_end "$out" || true
    ended=$(cat "$out/ended" 2>/dev/null || echo "the program did not end")
    if [ "$ended" != "$wanted_end" ]; then
      echo "FAILED $name: after F10:" >&2
      printf '  %s\n' "$ended" >&2
      failures=$((failures + 1))
    else
      echo "ok $name: ${#steps[@]} steps in $((SECONDS - started)) s"
    fi
  else
    echo "FAILED $name: at $failed the screen should be" >&2
    show_screen "$expected" >&2
    echo "but it is" >&2
    show_screen "$(cat "$out/screen" 2>/dev/null)" >&2
    failures=$((failures + 1))
  fi
  tmux -S "$socket" kill-server 2>/dev/null || true
  start_wait=15
done
# Ctrl-C on the tally's first screen.
out="$work/run-ctrl-c"
socket="$work/tmux-ctrl-c"
mkdir -p "$out"
mapfile -t screens <"$work/expected/1.screens"
tmux -S "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
  "$(printf '%q ' "$wine_run" "$prefix" "$probe" "$(windows_path "$out")" "$(windows_path "$program")")"
if wait_for_screen "$out" "${screens[0]}" "$start_wait" && tmux -S "$socket" send-keys 1 &&
  wait_for_screen "$out" "${screens[1]}" 10 && tmux -S "$socket" send-keys C-c; then
  wait_for_program_end "$out" || true
  ended=$(tail -n +2 "$out/ended" 2>/dev/null || echo "the program did not end")
  if [ "$ended" = $'input mode same\nscreen same\ncursor same\ncolours same' ]; then
    echo "ok Ctrl-C in the tally"
  else
    echo "FAILED Ctrl-C in the tally:" >&2
    printf '  %s\n' "$ended" >&2
    failures=$((failures + 1))
  fi
else
  echo "FAILED Ctrl-C in the tally: the tally's first screen did not come" >&2
  failures=$((failures + 1))
fi
tmux -S "$socket" kill-server 2>/dev/null || true

# A pane a row short: the console cannot grow, so the notice asks for room,
# keys are refused, and F10 still leaves.
notice_screen() {
  local rows=("Please make this window" "at least 80 x 25 (it is 80 x 24)") line="" row column text
  for ((row = 0; row < 25; row++)); do
    text=${rows[$row]:-}
    for ((column = 0; column < 80; column++)); do
      if ((row == 24)); then
        line+="000000"
      elif ((column < ${#text})); then
        line+=$(printf '00%02x07' "'${text:$column:1}")
      else
        line+="002007"
      fi
    done
  done
  printf '%s %d 2' "$line" $((${#rows[1]} + 1))
}
out="$work/run-small"
socket="$work/tmux-small"
mkdir -p "$out"
tmux -S "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 24 \
  "$(printf '%q ' "$wine_run" "$prefix" "$probe" "$(windows_path "$out")" "$(windows_path "$program")")"
if wait_for_screen "$out" "$(notice_screen)" "$start_wait" && tmux -S "$socket" send-keys 5 F10 &&
  wait_for_program_end "$out" && [ "$(cat "$out/ended")" = "$wanted_end" ]; then
  echo "ok a window a row short"
else
  echo "FAILED a window a row short: the screen is" >&2
  show_screen "$(cat "$out/screen" 2>/dev/null)" >&2
  printf '  %s\n' "$(cat "$out/ended" 2>/dev/null || echo "the program did not end")" >&2
  failures=$((failures + 1))
fi
tmux -S "$socket" kill-server 2>/dev/null || true

[ "$failures" -eq 0 ]
