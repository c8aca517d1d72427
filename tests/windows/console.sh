#!/usr/bin/env bash
# The program's console and messages: a program whose name is not ASCII says it whole in its
# one line (UTF-8 to a file); started from a terminal, its line reaches the terminal and
# Ctrl-C typed there ends it with status 0, the terminal's console kept rather than let go of.
#     bash console.sh CASE SKETCH PROBE FRAMES
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/desktop-lib.sh"

FRAMES=${MORE[0]:?the frames tool}

# Wine reads and writes Unix file names and terminals in the locale's character set.
export LC_ALL=C.UTF-8
NAME="skétch-дом"

# The sketch under the name, in the scenario's folder.
renamed() {
  cp "${SKETCH_EXE:?the sketch, a .exe}" "$work/$NAME.exe"
  echo "$work/$NAME.exe"
}

expect_no_display_line() {
  local text=$1 lines
  lines=$(grep -c . <<<"$text" || true)
  [ "$lines" -eq 1 ] || fail "$lines lines, want 1: $text"
  [[ $text == "$NAME: cannot open a window: "*display* ]] || fail "the line is not \"$NAME: cannot open a window: ...display...\": $text"
}

case_unicode_name() {
  local exe
  exe=$(renamed)
  env -u DISPLAY "$WINDOWS_TESTS/wine.sh" "$exe" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
  sketch_pid=$!
  wait_exit
  [ "$exit_status" -eq 1 ] || fail "exit status $exit_status, want 1"
  [ ! -s "$work/sketch.out" ] || fail "wrote to stdout"
  expect_no_display_line "$(cat "$work/sketch.err")"
  note "stderr: $(cat "$work/sketch.err")"
}

# In a terminal of its own (script's pseudo terminal), fed through a pipe held open: what the
# sketch writes comes out of script, what is written into the pipe is typed into the terminal.
terminal_pid=
stop_terminal() {
  [ -n "$terminal_pid" ] || return 0
  kill -KILL "$terminal_pid" 2>/dev/null || true
  wait "$terminal_pid" 2>/dev/null || true
}
# Before lib.sh's cleanup, which is handed the scenario's exit status unchanged.
trap 'keep=$?; set +e; stop_terminal; (exit "$keep"); cleanup' EXIT

start_in_terminal() {
  mkfifo "$work/typed"
  script -qec "$(printf '%q ' "$@")" /dev/null <"$work/typed" >"$work/terminal" 2>&1 &
  terminal_pid=$!
  exec 3>"$work/typed"
}

wait_terminal_exit() {
  local end=$(($(now_ms) + DEADLINE * 1000)) state
  while state=$(sed 's/^.*) //; s/ .*//' "/proc/$terminal_pid/stat" 2>/dev/null) && [ "$state" != Z ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the sketch in the terminal was still running ${DEADLINE} s later"
    sleep 0.02
  done
  exit_status=0
  wait "$terminal_pid" || exit_status=$?
  terminal_pid=
  exec 3>&-
}

case_terminal() {
  local exe text
  exe=$(renamed)
  start_xvfb
  # The prefix's services with the display, as a running Windows has them.
  "$WINDOWS_TESTS/wine.sh" cmd /c exit </dev/null >/dev/null 2>&1
  # No display: the line is the terminal's, as the terminal shows it.
  start_in_terminal env -u DISPLAY "$WINDOWS_TESTS/wine.sh" "$exe"
  wait_terminal_exit
  [ "$exit_status" -eq 1 ] || fail "without a display, exit status $exit_status in the terminal, want 1"
  # What a terminal shows: without its cursor's escapes and carriage returns.
  text=$(sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\r//g' "$work/terminal" | grep . || true)
  expect_no_display_line "$text"
  note "in the terminal: $text"

  # With a display, Ctrl-C typed in the terminal.
  rm -f "$work/typed"
  start_in_terminal "$WINDOWS_TESTS/wine.sh" "$exe"
  local end=$(($(now_ms) + DEADLINE * 1000))
  until win=$(xdotool search --onlyvisible --classname "$NAME.exe" 2>/dev/null | head -n 1) && [ -n "$win" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the sketch started in a terminal showed no window"
    sleep 0.05
  done
  "$FRAMES" "$win" 1 >/dev/null || fail "the sketch in the terminal presents no frames"
  printf '\003' >&3
  wait_terminal_exit
  [ "$exit_status" -eq 0 ] || fail "after Ctrl-C in the terminal, exit status $exit_status, want 0"
  note "Ctrl-C in the terminal: status 0"
}

run_case
