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

# A key's place decides nothing: with the keys that give BackSpace and Delete swapped before
# the sketch starts, the physical Delete key deletes and the physical Backspace key does not.
# Keys are sent by keycode, as a keyboard sends them; by name, xdotool would look the name up
# in the swapped map and send the other key.
case_swapped_keys() {
  start_xvfb
  local backspace del
  # awk reads to the end: leaving early would fail xmodmap on a closed pipe.
  backspace=$(xmodmap -pke | awk '$4 == "BackSpace" && !n++ {print $2}')
  del=$(xmodmap -pke | awk '$4 == "Delete" && !n++ {print $2}')
  if [ -z "$backspace" ] || [ -z "$del" ]; then fail "no keycodes for BackSpace and Delete"; fi
  xmodmap -e "keycode $backspace = Delete" -e "keycode $del = BackSpace" || fail "swapping the keys"
  start_sketch
  press_free 1
  expect_count 1
  press_free 1
  expect_count 2
  xdotool key "$backspace"
  press_free 1
  expect_count 3 "after keycode $backspace, which now gives Delete, and one press,"
  xdotool key "$del"
  expect_count 2 "after keycode $del, which now gives BackSpace,"
}

run_case
