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

# Under Wine (E2E_SIGNALS=INT) only INT is a Windows event: Wine hands it to the program as
# the console's Ctrl-C, as when Ctrl-C is typed in the terminal that started it.
case_signals() {
  start_xvfb
  local sig
  for sig in ${E2E_SIGNALS:-INT TERM QUIT HUP ABRT}; do
    running_with_a_circle
    kill -s "$sig" "$sketch_pid"
    expect_status_0 "SIG$sig"
  done
}

# Windows closes a window on Alt+F4 itself, with no window manager, through the program's
# own message handling; elsewhere that is the window manager's to do.
case_alt_f4() {
  start_xvfb
  running_with_a_circle
  xdotool key --window "$win" alt+F4
  expect_status_0 Alt+F4
}

run_case
