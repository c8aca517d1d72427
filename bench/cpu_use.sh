#!/usr/bin/env bash
# CPU the real program and the X server use together, measured from outside, on two cores:
# the sketch left with its help text, then with 100 and 1000 circles added by xdotool presses. Putting
# a CPU frame to the window moves the copy into the server, so the server's time counts.
#     bench/cpu_use.sh SKETCH FRAMES
# FRAMES counts the window's presents (tests/e2e/frames.cpp), so each figure comes with the
# frame rate it was measured at. CORES (default 0,1) are the two cores both run on; the
# sketch gets LP_NUM_THREADS=2 as on a two-core machine.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SKETCH FRAMES" >&2; exit 2; }
SKETCH=$1
FRAMES=$2
CORES=${CORES:-0,1}
SECONDS_MEASURED=5
DEADLINE_MS=20000

work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-cpu.XXXXXX")
xvfb_pid=
sketch_pid=
cleanup() {
  [ -z "$sketch_pid" ] || { kill -KILL "$sketch_pid" 2>/dev/null || true; wait "$sketch_pid" 2>/dev/null || true; }
  [ -z "$xvfb_pid" ] || { kill -TERM "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
give_up() { echo "cpu_use: $*" >&2; exit 1; }

taskset -c "$CORES" Xvfb -displayfd 9 -noreset -screen 0 1280x1024x24 -nolisten tcp \
  9>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
end=$(($(now_ms) + DEADLINE_MS))
until [ -s "$work/display" ]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; xvfb_pid=; give_up "Xvfb did not start"; }
  [ "$(now_ms)" -lt "$end" ] || give_up "Xvfb gave no display"
  sleep 0.02
done
export DISPLAY=":$(head -n 1 "$work/display")"

LP_NUM_THREADS=2 taskset -c "$CORES" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
sketch_pid=$!
win=
until [ -n "$win" ]; do
  kill -0 "$sketch_pid" 2>/dev/null || { cat "$work/sketch.err" >&2; sketch_pid=; give_up "the sketch ended"; }
  [ "$(now_ms)" -lt "$end" ] || give_up "the sketch showed no window"
  win=$(xdotool search --onlyvisible --pid "$sketch_pid" 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] || sleep 0.02
done

# utime + stime of a whole process, all its threads, in clock ticks.
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# Prints "SKETCH% SERVER% FRAMES/s" over the measuring window, percentages of one core.
measure() {
  local hz t0 s0 x0 t1 s1 x1 rate
  hz=$(getconf CLK_TCK)
  t0=$(now_ms) s0=$(ticks "$sketch_pid") x0=$(ticks "$xvfb_pid")
  rate=$("$FRAMES" "$win" "$SECONDS_MEASURED") || give_up "no frame rate: $rate"
  t1=$(now_ms) s1=$(ticks "$sketch_pid") x1=$(ticks "$xvfb_pid")
  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v ms=$((t1 - t0)) -v rate="${rate%% frames/s*}" \
    'BEGIN { printf "%.1f %.1f %s\n", s * 100000 / hz / ms, x * 100000 / hz / ms, rate }'
}

report() {  # WHAT "SKETCH SERVER RATE" LIMIT
  local sketch server rate
  read -r sketch server rate <<<"$2"
  awk -v what="$1" -v a="$sketch" -v b="$server" -v r="$rate" -v limit="$3" 'BEGIN {
    printf "  %-22s %6.1f%% + X server %5.1f%% = %5.1f%% of a core at %5.1f frames/s", what, a, b, a + b, r
    if (limit != "") printf "  (under %d%%: %s)", limit, a + b < limit ? "met" : "MISSED"
    printf "\n" }'
}

echo
echo "  CPU of the sketch and the X server, both on cores $CORES, LP_NUM_THREADS=2, measured from outside"
report "idle (text only)" "$(measure)" ""

# The same places every run, spread over the window: 100, then 900 more.
RANDOM=42
press() {
  local presses=() i
  for ((i = 0; i < $1; i++)); do
    presses+=(mousemove --window "$win" $((RANDOM % 1024)) $((RANDOM % 768)) mousedown 1 mouseup 1)
  done
  xdotool "${presses[@]}"
}
# xdotool has put every press in the server's queue; the sketch takes them all in its next
# frame, the first of the measuring window.
press 100
report "100 circles" "$(measure)" 50
press 900
report "1000 circles" "$(measure)" 100
