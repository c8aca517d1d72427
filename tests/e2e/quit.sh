#!/usr/bin/env bash
# Every way a person ends the sketch ends it in order, with status 0, circles and all.
source "$(dirname "$0")/lib.sh"

running_with_a_circle() {
  start_sketch
  press_free 1
  expect_count 1
}

expect_status_0() {
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "$1: exit status $exit_status, want 0"
  note "$1: status 0"
}

case_escape() {
  start_xvfb
  running_with_a_circle
  xdotool key Escape
  expect_status_0 Escape
}

case_close_request() {
  start_xvfb
  running_with_a_circle
  # What a window manager's close control sends; xdotool windowclose would destroy the
  # window behind the program's back instead.
  xprop -id "$win" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || fail "the window does not take WM_DELETE_WINDOW"
  probe close "$win" || fail "sending WM_DELETE_WINDOW"
  expect_status_0 "close request"
}

case_signals() {
  start_xvfb
  local sig
  for sig in INT TERM QUIT HUP ABRT; do
    running_with_a_circle
    kill -s "$sig" "$sketch_pid"
    expect_status_0 "SIG$sig"
  done
}

run_case
