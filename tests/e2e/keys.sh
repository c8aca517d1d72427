#!/usr/bin/env bash
# Keys: releasing Backspace removes the newest circle; nothing else on the keyboard edits.
# A press after the keys, awaited until its circle shows, proves the keys were handled: input
# is handled in the order it arrives.
source "$(dirname "$0")/lib.sh"

two_circles() {
  start_xvfb
  start_sketch
  press_free 1
  expect_count 1
  press_free 1
  expect_count 2
}

case_backspace_hold() {
  two_circles
  xdotool keydown BackSpace
  # Held the way a person holds it: past the X server's autorepeat delay (660 ms), so that
  # repeated presses arrive too.
  sleep 1.5
  press_free 1
  expect_count 3 "with Backspace held down,"
  xdotool keyup BackSpace
  expect_count 2 "after Backspace was released,"
  press_free 1
  expect_count 3 "after one release and one press,"
}

case_ignored_keys() {
  two_circles
  # Forward Delete, its keypad twin and letters, lower and upper case.
  xdotool key Delete KP_Delete a z shift+b
  press_free 1
  expect_count 3 "after Delete and letters and one press,"
}

case_backspace_empty() {
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  xdotool key BackSpace BackSpace
  locate 500 400 press 500 400 1 || fail "a press after Backspace in an empty window"
  expect_count 1 "after Backspace with no circles and one press,"
}

run_case
