#!/usr/bin/env bash
# The compositor gone under the sketch (weston ended, or killed): the sketch says so in one
# line of its own and ends with status 1, as an X11 build does when its X connection breaks;
# nothing of libwayland's, nothing on stdout.
source "$(dirname "$0")/lib.sh"

lost_with() {
  local sig=$1 lines
  start_weston headless
  start_sketch
  kill -s "$sig" "$weston_pid"
  wait "$weston_pid" 2>/dev/null || true
  weston_pid=
  wait_exit
  [ "$exit_status" -eq 1 ] || fail "weston ended by SIG$sig: exit status $exit_status, want 1"
  lines=$(wc -l <"$work/sketch.err")
  [ "$lines" -eq 1 ] || fail "weston ended by SIG$sig: $lines lines on stderr, want 1"
  grep -q "connection" "$work/sketch.err" || fail "weston ended by SIG$sig: stderr does not say the connection was lost"
  [ ! -s "$work/sketch.out" ] || fail "weston ended by SIG$sig: the sketch wrote to stdout"
  note "weston ended by SIG$sig: status 1, stderr: $(cat "$work/sketch.err")"
}

case_weston_ended() { lost_with TERM; }
case_weston_killed() { lost_with KILL; }

run_case
