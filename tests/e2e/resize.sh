#!/usr/bin/env bash
# Resizing: circles keep to the window as it is now. One that a shrink leaves outside comes
# back in within a few dozen frames and stays in, the help text stays, and once the window is
# grown again circles use the whole of it.
source "$(dirname "$0")/lib.sh"

# Makes the one circle on screen, at (X, Y), again until it moves at 2.5 px a frame or more
# (at 60 frames a second) along one axis, so that coming back and crossing take few frames;
# speeds are random. Sets axis (x or y), at (its coordinate there) and speed (px a second).
axis=""
at=""
speed=""
fast_circle() {
  local x=$1 y=$2 motion cx cy vx vy
  for _ in $(seq 1 12); do
    press "$x" "$y" 1
    expect_count 1 "after one press,"
    motion=$(probe motion "$win" "$DEADLINE") || fail "the circle does not move"
    read -r cx cy vx vy <<<"$motion"
    if [ "${vx#-}" -ge "${vy#-}" ]; then axis=x at=$cx speed=$vx; else axis=y at=$cy speed=$vy; fi
    [ "${speed#-}" -lt 150 ] || return 0
    xdotool key BackSpace
    expect_count 0 "after Backspace,"
  done
  fail "twelve circles in a row moved slower than 150 px a second"
}

case_shrink_and_grow() {
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  fast_circle 800 560
  # The shrink leaves the circle's centre 100 px past the new edge on its fast axis.
  local w=1024 h=768 edge=$((at - 100)) t0 shown
  if [ "$axis" = x ]; then w=$edge; else h=$edge; fi
  t0=$(now_ms)
  probe resize "$win" "$w" "$h" "$DEADLINE" >/dev/null || fail "shrinking the window to ${w}x$h"
  note "shrunk to ${w}x$h with the circle at $axis = $at, $speed px a second along it"
  shown=$(probe wait-count "$win" 1 "$DEADLINE") || fail "the circle left outside did not come back into ${w}x$h"
  note "whole in view again $(($(now_ms) - t0)) ms after the shrink ($shown)"
  probe stays-in "$win" 2 >/dev/null || fail "the circle did not stay inside ${w}x$h"
  probe help-text-among-circles "$win" "$DEADLINE" >/dev/null || fail "the help text in ${w}x$h"

  # Grown while the circle heads for the far side, it crosses where the small window ended.
  local motion vx vy v limit=$((edge + 40)) end=$(($(now_ms) + DEADLINE * 1000))
  while :; do
    motion=$(probe motion "$win" "$DEADLINE") || fail "the circle stopped moving"
    read -r _ _ vx vy <<<"$motion"
    if [ "$axis" = x ]; then v=$vx; else v=$vy; fi
    [ "$v" -le 0 ] || break
    [ "$(now_ms)" -lt "$end" ] || fail "the circle never headed for the far side"
  done
  probe resize "$win" 1024 768 "$DEADLINE" >/dev/null || fail "growing the window back to 1024x768"
  shown=$(probe wait-past "$win" "$axis" "$limit" "$DEADLINE") ||
    fail "no circle went past $axis = $limit, where the small window ended, in 1024x768"
  note "grown again: $shown"
  expect_count 1 "after growing,"
}

run_case
