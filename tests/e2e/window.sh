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

# What an X desktop groups the window by and names it with: the program, not its toolkit.
case_class() {
  start_xvfb
  start_sketch
  local class
  class=$(xprop -id "$win" -notype WM_CLASS)
  [ "$class" = 'WM_CLASS = "sketch", "Sketch"' ] || fail "class: '$class'"
  note "$class"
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

# Where the default visual maps colours, frames go to a true-colour window of the sketch's own
# inside its window; grown, the sketch draws in the new part too, so that window grows with it.
case_grown() {
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  probe resize "$win" 1200 960 "$DEADLINE" >/dev/null || fail "growing the window to 1200x960"
  local end=$(($(now_ms) + DEADLINE * 1000)) sizes
  # Each of the window's children (the true-colour one, where there is one) is its size.
  until sizes=$(xwininfo -children -id "$win" | awk '/^ +0x/ {print $(NF-1)}' | sed 's/+.*//' | sort -u) &&
    [ -z "$sizes" ] || [ "$sizes" = 1200x960 ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the window inside is ${sizes//$'\n'/, }, not 1200x960"
    sleep 0.02
  done
  [ -z "$E2E_CLASS" ] || [ -n "$sizes" ] || fail "no true-colour window inside, on a colour-mapped display"
  press 1150 900 1
  # A core whose centre is past the old size: drawn where only the grown window reaches.
  until probe circles "$win" 2>/dev/null | grep 'core at' | grep -v 'not whole' |
    awk -F'[(,)]' '$2 > 1030 && $3 > 780 { found = 1 } END { exit !found }'; do
    [ "$(now_ms)" -lt "$end" ] || fail "no circle drawn where the window grew"
    sleep 0.02
  done
  note "grown to 1200x960${sizes:+, the window inside $sizes}, and a circle drawn in the new part"
}

run_case
