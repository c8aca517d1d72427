#!/usr/bin/env bash
# Mouse presses: each adds one circle, where the pointer was when the button went down.
source "$(dirname "$0")/lib.sh"

case_buttons() {
  start_xvfb
  start_sketch
  # One button at a time in an empty window, so that the circle on screen is the new one.
  local rows=("1 left 400 300" "2 middle 750 350" "3 right 550 550") row b name x y
  for row in "${rows[@]}"; do
    read -r b name x y <<<"$row"
    locate "$x" "$y" press "$x" "$y" "$b" || fail "$name press at ($x, $y)"
    note "$name press: $located"
    expect_count 1 "after one $name press,"
    xdotool key BackSpace
    expect_count 0 "after Backspace,"
  done
  # Presses add up, whichever button. Each waits for the one before to show, so that the
  # next free place is judged with it on screen.
  local n=0
  for b in 1 2 3 1; do
    press_free "$b"
    n=$((n + 1))
    expect_count "$n" "after $n presses,"
  done
}

case_first_press() {
  start_xvfb
  # The pointer is in place before the window exists and does not move again: the sketch
  # has never seen it move when the press comes.
  xdotool mousemove 640 480
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  # A window manager places the window after it is made, away from the screen's corner.
  local ox oy
  read -r ox oy <<<"$(window_origin)"
  local x=$((640 - ox)) y=$((480 - oy))
  # Pressed again after Backspace only if the first sighting came too late to judge; the
  # pointer has still not moved then.
  locate "$x" "$y" xdotool mousedown 1 mouseup 1 || fail "a press made without motion, at ($x, $y) of a window at ($ox, $oy)"
  note "window at ($ox, $oy): $located"
  expect_count 1 "after the first press,"
}

case_window_moved() {
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  xdotool mousemove --window "$win" 700 500
  local ox oy nx ny
  read -r ox oy <<<"$(window_origin)"
  # The window moves under the still pointer, X reports no motion for that, and it stays on
  # the screen, where screenshots can read it.
  local tx=$((ox < 128 ? ox + 200 : ox - 100)) ty=$((oy < 100 ? oy + 150 : oy - 100)) moved
  moved=$(probe move "$win" "$tx" "$ty" "$DEADLINE") || fail "moving the window to ($tx, $ty)"
  read -r nx ny _ <<<"$moved"
  local x=$((ox + 700 - nx)) y=$((oy + 500 - ny))
  locate "$x" "$y" xdotool mousedown 1 mouseup 1 ||
    fail "a press at ($x, $y) after the window moved from ($ox, $oy) to ($nx, $ny) under the pointer"
  note "window moved from ($ox, $oy) to ($nx, $ny): $located"
  expect_count 1 "after one press,"
}

case_press_then_move() {
  start_xvfb
  start_sketch
  # The pointer leaves before the sketch's next frame handles the press: the circle still
  # belongs where the button went down, not where the pointer is when the press is read.
  locate 250 250 xdotool mousemove --window "$win" 250 250 mousedown 1 mousemove --window "$win" 800 550 mouseup 1 ||
    fail "press at (250, 250), then a move to (800, 550)"
  note "$located"
  expect_count 1 "after one press,"
}

run_case
