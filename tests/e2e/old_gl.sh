#!/usr/bin/env bash
# An OpenGL too old for the GPU renderer is no reason to stop: the sketch says so in one
# line, draws on the CPU, takes input and ends with status 0 on Escape.
source "$(dirname "$0")/lib.sh"

case_gl_2_0() {
  start_xvfb
  launch+=(MESA_GL_VERSION_OVERRIDE=2.0)
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  press_free 1
  expect_count 1 "after a press,"
  xdotool key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  local want="sketch: OpenGL 2.1 is needed to draw on the GPU, this display offers 2.0; drawing on the CPU"
  [ "$(grep -c 'drawing on the CPU' "$work/sketch.err")" -eq 1 ] || fail "want the fallback said once"
  grep -qxF "$want" "$work/sketch.err" || fail "want: $want"
  note "said: $want"
}

run_case
