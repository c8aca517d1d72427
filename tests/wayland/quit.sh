#!/usr/bin/env bash
# Every way a person ends the sketch under Wayland ends it with status 0: Escape, and each of
# the termination signals.
source "$(dirname "$0")/lib.sh"

expect_status_0() {
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "$1: exit status $exit_status, want 0"
  note "$1: status 0"
}

case_escape() {
  start_weston input
  start_sketch
  press 512 384
  probe count 1 "$DEADLINE" >/dev/null || fail "no circle after a press"
  xdotool key Escape
  expect_status_0 Escape
}

case_signals() {
  start_weston headless
  local sig
  for sig in INT TERM QUIT HUP ABRT; do
    start_sketch
    kill -s "$sig" "$sketch_pid"
    expect_status_0 "SIG$sig"
  done
}

run_case
