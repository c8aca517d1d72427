#!/usr/bin/env bash
# The window a person sees on start: its size, its empty title and the help text on black;
# and that it draws and ends on any display.
source "$(dirname "$0")/lib.sh"

case_appears() {
  start_xvfb
  start_sketch
  local geometry
  geometry=$(xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
  [ "$geometry" = 1024x768 ] || fail "window is $geometry, not 1024x768"
  # xprop prints an empty string as nothing after "= ", and a missing property as "not found".
  for prop in WM_NAME _NET_WM_NAME; do
    local line
    line=$(xprop -id "$win" -notype "$prop")
    [ "$line" = "$prop = " ] || fail "title property: '$line', want it present and empty"
  done
  probe help-text "$win" "$DEADLINE" || fail "help text"
}

# Drawn on any display: a press makes a circle, and Escape ends the sketch with status 0.
# Where the display keeps few bits a channel (8 a pixel), the help text and the circles' cores
# come out one colour, so only a whole core, which no glyph makes, counts.
case_press_and_escape() {
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  press 512 500 1
  local end=$(($(now_ms) + DEADLINE * 1000))
  until probe circles "$win" 2>/dev/null | grep 'core at' | grep -vq 'not whole'; do
    [ "$(now_ms)" -lt "$end" ] || fail "no circle within ${DEADLINE} s of a press"
    sleep 0.02
  done
  xdotool key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  note "a circle, and status 0 on Escape"
}

run_case
