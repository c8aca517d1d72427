#!/usr/bin/env bash
# A sketch left alone is paced to 60 frames a second even where vsync does nothing, as under
# Xvfb; a loop that spun instead would keep at least one core busy.
source "$(dirname "$0")/lib.sh"

# utime + stime of the whole process, all threads, in clock ticks.
cpu_ticks() { sed 's/^.*) //' "/proc/$sketch_pid/stat" | awk '{print $12 + $13}'; }

case_cpu() {
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  local hz t0 c0 t1 c1 percent
  hz=$(getconf CLK_TCK)
  t0=$(now_ms)
  c0=$(cpu_ticks)
  sleep 2  # the measuring window
  c1=$(cpu_ticks)
  t1=$(now_ms)
  alive || fail "the sketch ended while idle"
  percent=$(((c1 - c0) * 100000 / hz / (t1 - t0)))
  note "CPU $percent% of one core over $((t1 - t0)) ms"
  [ "$percent" -lt 50 ] || fail "an idle sketch used $percent% of a core, want under 50%"
}

run_case
