#!/usr/bin/env bash
# Started with standard input, output and error closed, as a launcher or service manager may
# start it, and with something to say on stderr (an OpenGL too old for the GPU renderer): the
# sketch opens its window, draws, takes input and ends with status 0, each of the three
# standard streams open onto /dev/null rather than onto a file or connection of its own.
source "$(dirname "$0")/lib.sh"

# Starts the sketch with stderr closed, and stdin and stdout too when $1 is "all".
start_closed() {
  launch+=(MESA_GL_VERSION_OVERRIDE=2.0)
  if [ "$1" = all ]; then
    "${launch[@]}" "$SKETCH" <&- >&- 2>&- &
  else
    "${launch[@]}" "$SKETCH" </dev/null >/dev/null 2>&- &
  fi
  sketch_pid=$!
  win=$("$PROBE" window "$sketch_pid" "$DEADLINE") || fail "with $1 closed, the sketch showed no window"
  local fd target
  for fd in 0 1 2; do
    target=$(readlink "/proc/$sketch_pid/fd/$fd") || fail "fd $fd is closed"
    [ "$target" = /dev/null ] || fail "fd $fd is $target, want /dev/null"
  done
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  press_free 1
  expect_count 1 "after a press,"
}

expect_status_0() {
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "$1: exit status $exit_status, want 0"
  note "$1: status 0"
}

case_closed_stderr() {
  start_xvfb
  start_closed stderr
  xdotool key Escape
  expect_status_0 Escape
}

case_closed_all() {
  start_xvfb
  start_closed all
  kill -TERM "$sketch_pid"
  expect_status_0 SIGTERM
}

run_case
