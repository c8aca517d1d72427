#!/usr/bin/env bash
# The window a person sees on start: its size, its empty title and the help text on black.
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

run_case
