#!/usr/bin/env bash
# The CPU path at idle on Wayland, asked for (cpu) or as a machine without a GPU gets it (auto,
# the probe's child having found llvmpipe and taken the driver with it): its frames go to
# weston through shared memory, with no GL driver in the process and no thread beyond the band
# pool's, which on two cores is one. The X11 build's bar, through MIT-SHM, is two threads in
# all; frames through a GL texture loaded the driver and held seven.
source "$(dirname "$0")/lib.sh"

CORES=2
MOST_THREADS=3

case_no_gl_driver() {
  # The sketch on two of the cores this test may use, as a small machine has them.
  local allowed
  allowed=$(taskset -pc $$ | sed 's/.*: //')
  local first_two
  first_two=$(for c in $(echo "$allowed" | tr ',' ' '); do
    if [[ $c == *-* ]]; then seq "${c%-*}" "${c#*-}"; else echo "$c"; fi
  done | head -n "$CORES" | paste -sd,)
  [ "$(tr ',' '\n' <<<"$first_two" | wc -l)" -eq "$CORES" ] || fail "fewer than $CORES cores to run on: $allowed"
  launch=(taskset -c "$first_two" "${launch[@]}")
  start_weston headless
  start_sketch
  # Once it shows a frame, the whole of its start is behind it: the probe's child ended, the
  # band pool made.
  local driver threads
  driver=$(grep -E '_dri\.so|libgallium|libGLX_mesa|libEGL_mesa|libvulkan' "/proc/$sketch_pid/maps" |
    awk '{ print $NF }' | sort -u | paste -sd' ') || true
  [ -z "$driver" ] || fail "the CPU path holds a GL driver: $driver"
  threads=$(awk '/^Threads:/ { print $2 }' "/proc/$sketch_pid/status")
  [ "$threads" -le "$MOST_THREADS" ] || fail "the CPU path holds $threads threads on $CORES cores, want at most $MOST_THREADS"
  grep -q 'memfd:kit-frame' "/proc/$sketch_pid/maps" || fail "the CPU path's frames are not in shared buffers of its own"
  note "on cores $first_two: no GL driver, $threads threads, frames in shared memory"
}

run_case
