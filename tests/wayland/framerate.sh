#!/usr/bin/env bash
# Frames follow the compositor's frame clock: one new frame of the sketch for each repaint of
# weston's output, no fewer (a pacer that sleeps past its frame) and no more (a loop that
# does not wait for the compositor), measured from outside in weston's timeline, side by side
# with weston's own animating client, weston-simple-shm, which keeps the output repainting
# whatever the sketch does. Headless weston repaints some 37 times a second under continuous
# damage however it reports its mode (60 Hz): its clock, not 60, is the rate to follow here.
source "$(dirname "$0")/lib.sh"

MEASURE_SECONDS=4
# Where the machine holds the sketch up for a moment, one window reads short and the next does
# not; a sketch that paces wrongly reads out of range in every one.
MEASURE_TRIES=3

# "SKETCH REFERENCE OUTPUT", each in frames a second, from a timeline: commits of the sketch's
# surface (its title is empty) and of the reference's, and repaints of the output.
rates() {
  awk -F'[][,: ]+' '
    function rate(id) { return n[id] > 1 ? (n[id] - 1) / (last[id] - first[id]) : 0 }
    /"type":"weston_surface"/ {
      id = $0; sub(/.*"id":/, "", id); sub(/,.*/, "", id)
      if (index($0, "\"desc\":\"top-level window '"''"'\"")) sketch = id
      if (index($0, "\"desc\":\"top-level window '"'simple-shm'"'")) reference = id
    }
    /"N":"core_commit_damage"/ {
      id = $0; sub(/.*"ws":/, "", id); sub(/[^0-9].*/, "", id)
      t = $3 + $4 / 1e9; n[id]++; if (!(id in first)) first[id] = t; last[id] = t
    }
    /"N":"core_repaint_finished"/ {
      t = $3 + $4 / 1e9; repaints++; if (!r0) r0 = t; r1 = t
    }
    END { printf "%.2f %.2f %.2f\n", rate(sketch), rate(reference), (repaints > 1 ? (repaints - 1) / (r1 - r0) : 0) }
  ' "$1"
}

measure() {
  local try out sketch reference output seen=()
  for ((try = 1; try <= MEASURE_TRIES; try++)); do
    "${as_client[@]}" weston-debug -o "$work/timeline.$try" timeline 2>"$work/weston-debug.err" &
    other_pids+=($!)
    sleep "$MEASURE_SECONDS"  # the measuring window itself
    end_pid TERM "${other_pids[-1]}"
    unset 'other_pids[-1]'
    read -r sketch reference output < <(rates "$work/timeline.$try")
    out="sketch $sketch frames/s, weston-simple-shm $reference, the output repainted $output times/s"
    note "$out"
    awk -v r="$reference" -v o="$output" 'BEGIN { exit !(o > 20 && r >= 0.95 * o && r <= 1.05 * o) }' ||
      fail "the reference does not follow the output ($out): nothing to measure against"
    awk -v s="$sketch" -v o="$output" 'BEGIN { exit !(s >= 0.95 * o && s <= 1.05 * o) }' && return 0
    seen+=("$out")
  done
  fail "in $MEASURE_TRIES windows of $MEASURE_SECONDS s the sketch's frames did not follow the output's repaints: ${seen[*]}"
}

case_follows_compositor() {
  start_weston headless
  start_sketch
  "${as_client[@]}" weston-simple-shm >"$work/reference.out" 2>&1 &
  other_pids+=($!)
  measure
}

run_case
