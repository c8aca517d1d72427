#!/usr/bin/env bash
# A press under Wayland makes a circle where it was, in the sketch's colours: white at alpha
# 200 over violet at alpha 100 over black, (211, 200, 222), in a ring of (50, 0, 100); and
# Backspace, a named key through GLFW, takes it away when it is released, however long held.
source "$(dirname "$0")/lib.sh"

case_circle() {
  start_weston input
  start_sketch
  local rc out
  # A circle seen too late to place (the machine held the screenshot up) is taken away with
  # Backspace and the press made again.
  for _ in 1 2 3; do
    press 512 384
    rc=0
    out=$(probe circle 512 384 "$pressed_ms" "$DEADLINE") || rc=$?
    [ "$rc" -ne "$PROBE_FAILED" ] || fail "the press at (512, 384)${out:+: $out}"
    [ "$rc" -ne "$PROBE_HELD" ] || break
    xdotool key BackSpace
    probe count 0 "$DEADLINE" >/dev/null || fail "an undecided circle stayed after Backspace"
  done
  [ "$rc" -eq "$PROBE_HELD" ] || fail "three presses in a row were seen too late to place"
  note "${out//$'\n'/; }"
  xdotool key BackSpace
  probe count 0 "$DEADLINE" >/dev/null || fail "the circle stayed after Backspace"
  note "Backspace took it away"
}

# Held past the repeat delay weston gives (400 ms), the key repeats in the sketch itself: GLFW
# makes the repeats under Wayland, and repeats are presses, with one release at the end.
case_backspace_hold() {
  start_weston input
  start_sketch
  press 512 384
  probe count 1 "$DEADLINE" >/dev/null || fail "no circle after a press"
  xdotool keydown BackSpace
  sleep 1.5  # held, as a person holds it
  probe count 1 "$DEADLINE" >/dev/null || fail "the circle went while Backspace was held"
  xdotool keyup BackSpace
  probe count 0 "$DEADLINE" >/dev/null || fail "the circle stayed after Backspace was released"
  note "held 1.5 s, the circle went on the release"
}

run_case
