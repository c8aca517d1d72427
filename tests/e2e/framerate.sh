#!/usr/bin/env bash
# Frames come at the display's rate, 57 to 63 a second, as the X server counts the window's
# repaints: on a quiet machine, and with the sketch and the X server held to two cores that
# busy loops also want, where a software GL's swap takes as long as a wait for vsync would.
#     bash framerate.sh CASE SKETCH PROBE FRAMES
source "$(dirname "$0")/lib.sh"

FRAMES=${MORE[0]:?the frames tool}
MEASURE_SECONDS=5

load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  load_pids=()
}
# Before lib.sh's cleanup, which is handed the scenario's exit status unchanged.
trap 'keep=$?; set +e; stop_load; (exit "$keep"); cleanup' EXIT

# The last two processors this script may run on, as taskset writes them ("6,7").
two_cores() {
  local list part cpus=() c
  list=$(taskset -pc $$ | sed 's/.*: //')
  IFS=, read -ra parts <<<"$list"
  for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
      for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cpus+=("$c"); done
    else
      cpus+=("$part")
    fi
  done
  local n=${#cpus[@]}
  if [ "$n" -ge 2 ]; then echo "${cpus[n - 2]},${cpus[n - 1]}"; else echo "${cpus[0]}"; fi
}

# Adds circles one at a time, each where there is room, and waits until all show.
add_circles() {
  local n
  for ((n = 1; n <= $1; n++)); do
    press_free 1
    expect_count "$n" "after $n presses,"
  done
}

# Where the machine itself holds the sketch up for a moment (a host shared with other work),
# one window of a few seconds reads low and the next does not; a loop that paces wrongly reads
# out of range in every window. So up to three windows: one in range passes.
MEASURE_TRIES=3

measure() {
  local out rate try rates=()
  for ((try = 1; try <= MEASURE_TRIES; try++)); do
    out=$("$FRAMES" "$win" "$MEASURE_SECONDS") || fail "no frame rate: ${out:-the window showed no frames}"
    note "$out"
    rate=${out%% frames/s*}
    awk -v r="$rate" 'BEGIN { exit !(r >= 57 && r <= 63) }' && return 0
    rates+=("$rate")
  done
  fail "${rates[*]} frames/s in $MEASURE_TRIES windows of $MEASURE_SECONDS s, want 57 to 63"
}

case_quiet() {
  start_xvfb
  start_sketch
  add_circles 5
  measure
}

case_loaded() {
  local cores core
  cores=$(two_cores)
  start_xvfb
  taskset -a -pc "$cores" "$xvfb_pid" >/dev/null
  launch+=(LP_NUM_THREADS=2 taskset -c "$cores")
  start_sketch
  # The circles first: where the machine has only these two cores, screenshots taken under
  # the load would take their time.
  add_circles 5
  # A loop for each core: every thread of the sketch and of the server competes for its time.
  for core in ${cores//,/ }; do
    taskset -c "$core" bash -c 'while :; do :; done' &
    load_pids+=($!)
  done
  note "the sketch, the X server and ${#load_pids[@]} busy loops on cores $cores"
  measure
}

run_case
