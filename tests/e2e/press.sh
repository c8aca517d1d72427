#!/usr/bin/env bash
# Mouse presses: each adds one circle, where the pointer was when the button went down.
source "$(dirname "$0")/lib.sh"

# Milliseconds from the press being sent to the screenshot that showed its circle.
press_to_shot() { echo $((($(awk '/screenshot at/ {print $NF}' <<<"$1") / 1000000) - $2)); }

case_buttons() {
  start_xvfb
  start_sketch
  # One button at a time in an empty window, so the first core to appear is the new one.
  local rows=("1 left 400 300" "2 middle 750 300" "3 right 550 600") row b name x y t0 seen
  for row in "${rows[@]}"; do
    read -r b name x y <<<"$row"
    t0=$(now_ms)
    press "$x" "$y" "$b"
    # 200 px: some thirty frames of the fastest drift, and well short of the corner.
    seen=$(probe first-circle "$win" "$x" "$y" 200 "$DEADLINE") || fail "$name press at ($x, $y)"
    note "$name press: ${seen%%;*}, $(press_to_shot "$seen" "$t0") ms from press to screenshot"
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
  local t0 seen
  t0=$(now_ms)
  xdotool mousedown 1 mouseup 1
  # A circle made at (0, 0) instead is nearer the corner than the pointer for the first
  # second; 400 px is half the way.
  seen=$(probe first-circle "$win" 640 480 400 "$DEADLINE") || fail "the first press, made without motion"
  note "${seen%%;*}, $(press_to_shot "$seen" "$t0") ms from press to screenshot"
  expect_count 1 "after the first press,"
}

case_press_then_move() {
  start_xvfb
  start_sketch
  # The pointer leaves before the sketch's next frame handles the press: the circle still
  # belongs where the button went down, not where the pointer is when the press is read.
  xdotool mousemove 250 250 mousedown 1 mousemove 800 550 mouseup 1
  local seen
  seen=$(probe first-circle "$win" 250 250 300 "$DEADLINE") || fail "press at (250, 250), then a move to (800, 550)"
  note "${seen%%;*}"
  expect_count 1 "after one press,"
}

run_case
