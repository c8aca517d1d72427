#!/usr/bin/env bash
# The sketch where the machine gives it little: no processes or threads to spare, a display
# whose OpenGL hangs or chatters, memory that runs out at start or while circles are added. It
# draws on the CPU, or says in one line why it cannot start; it never hangs, never aborts, and
# keeps no GL driver it does not draw with.
source "$(dirname "$0")/lib.sh"

# A limit on processes binds only an unprivileged user: root ignores RLIMIT_NPROC. As root the
# sketch runs as a user id that nothing else runs as, from a copy any user may run.
unprivileged() {
  [ "$(id -u)" -eq 0 ] || return 0
  chmod 755 "$work"
  cp "$SKETCH" "$work/sketch"
  SKETCH=$work/sketch
  local id=$((200000 + $$))  # the limit counts every process of the user: one per scenario
  launch+=(setpriv --reuid="$id" --regid="$id" --clear-groups --)
}

# An unprivileged user already runs more processes than a limit of two, so only root can give
# the sketch exactly one child.
needs_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  echo "SKIP $CASE: only root can run the sketch as a user with no other processes"
  exit 77
}

# The one line the sketch said, which must contain $1.
said_once() {
  local lines
  lines=$(wc -l <"$work/sketch.err")
  [ "$lines" -eq 1 ] || fail "want one line on stderr, got $lines"
  grep -qF -- "$1" "$work/sketch.err" || fail "want a line with '$1', got: $(cat "$work/sketch.err")"
  note "said: $(cat "$work/sketch.err")"
}

ends_with_0_on_term() {
  kill -TERM "$sketch_pid"
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status on SIGTERM, want 0"
}

draws_and_takes_presses() {
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  press_free 1
  expect_count 1 "after a press,"
}

# No process can be started: the probe of the display's OpenGL cannot run, the CPU draws.
case_no_processes() {
  start_xvfb
  unprivileged
  launch+=(prlimit --nproc=1)
  start_sketch
  draws_and_takes_presses
  ends_with_0_on_term
  said_once "cannot be asked: no process can be started for it"
}

# One process may be started, and no thread in it: the probe's driver waits for threads that
# never come. The probe is given up at its deadline and the CPU draws.
case_hung_probe() {
  needs_root
  start_xvfb
  unprivileged
  launch+=(prlimit --nproc=2)
  start_sketch
  draws_and_takes_presses
  ends_with_0_on_term
  said_once "gave no answer within"
}

# A termination signal while the probe hangs ends the sketch at once, not at the deadline.
case_signal_during_probe() {
  needs_root
  start_xvfb
  unprivileged
  launch+=(prlimit --nproc=2)
  local t0 end probe_pid=
  t0=$(now_ms)
  "${launch[@]}" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
  sketch_pid=$!
  end=$(($(now_ms) + DEADLINE * 1000))
  until probe_pid=$(pgrep -P "$sketch_pid") && [ -n "$probe_pid" ]; do
    alive || fail "the sketch ended before it probed"
    [ "$(now_ms)" -lt "$end" ] || fail "no probe process within ${DEADLINE} s"
    sleep 0.01
  done
  kill -TERM "$sketch_pid"
  wait_exit
  local took=$(($(now_ms) - t0))
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  # The probe's own deadline is 10 s.
  [ "$took" -lt 4000 ] || fail "it ended $took ms after start: the signal waited for the probe"
  ! kill -0 "$probe_pid" 2>/dev/null || fail "the probe process $probe_pid outlived the sketch"
  note "ended $took ms after start, its probe gone"
}

first_core() { taskset -pc $$ | sed 's/.*: //; s/[,-].*//'; }

# "THREADS RSS_KB" of the running sketch.
footprint() { awk '/^Threads:/ {t = $2} /^VmRSS:/ {r = $2} END {print t, r}' "/proc/$sketch_pid/status"; }

# Drawing on the CPU, the process holds no GL driver: its threads and memory are what they are
# on a display with no OpenGL at all.
case_no_driver_on_cpu() {
  launch+=(taskset -c "$(first_core)")
  xvfb_args=(-extension GLX)
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame without GLX"
  local without with
  without=$(footprint)
  stop_xvfb
  xvfb_args=()
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  with=$(footprint)
  local driver
  driver=$({ grep -oE '[^/ ]*(_dri\.so|libgallium[^ ]*|libLLVM[^ ]*|libGLX_mesa[^ ]*)' "/proc/$sketch_pid/maps" || true; } |
    sort -u | tr '\n' ' ')
  [ -z "$driver" ] || fail "drawing on the CPU, the process holds $driver"
  note "threads and RSS (kB): $without without GLX, $with with it"
  read -r t0 r0 <<<"$without"
  read -r t1 r1 <<<"$with"
  [ "$t1" -eq "$t0" ] || fail "$t1 threads, against $t0 on a display without OpenGL"
  [ "$r1" -lt $((r0 + 4096)) ] || fail "RSS $r1 kB, against $r0 kB on a display without OpenGL"
}

# Whatever the driver says while it is probed stays with the probe.
case_driver_quiet() {
  launch+=(LIBGL_DEBUG=verbose)
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  xdotool key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  [ ! -s "$work/sketch.err" ] || fail "stderr: $(head -c 400 "$work/sketch.err")"
}

vm_size() { awk '/^VmSize:/ {print $2}' "/proc/$sketch_pid/status"; }

# An address space too small for the first frame's image: one line, status 1.
case_out_of_memory_at_start() {
  launch+=(taskset -c "$(first_core)")
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  local vm
  vm=$(vm_size)
  xdotool key Escape
  wait_exit
  # The image is 3 MB: the limit falls short of it by half.
  launch+=(prlimit --as=$(((vm - 1536) * 1024)))
  "${launch[@]}" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
  sketch_pid=$!
  wait_exit
  [ "$exit_status" -eq 1 ] || fail "exit status $exit_status under a limit of $((vm - 1536)) kB, want 1"
  [ "$(cat "$work/sketch.err")" = "sketch: cannot open a window: out of memory" ] ||
    fail "stderr: $(head -c 400 "$work/sketch.err")"
  note "under $((vm - 1536)) kB: $(cat "$work/sketch.err")"
}

# Memory runs out while circles are added: presses it cannot hold and frames it cannot draw
# are dropped, and once circles are taken away it draws again, takes presses and ends as ever.
case_out_of_memory_while_running() {
  launch+=(taskset -c "$(first_core)")
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  local vm presses=4000
  vm=$(vm_size)
  # Room for a few hundred more circles at most: a circle costs its record, three shapes in the
  # draw list and the rasterizer's share of them.
  prlimit --pid "$sketch_pid" --as=$(((vm + 128) * 1024))
  xdotool mousemove --window "$win" 500 400 click --repeat "$presses" --delay 1 1
  alive || fail "the sketch ended while circles were added"
  # Without memory for the draw list's next size, frames stop: the state this case is about.
  local frames rate=0
  frames=$("$FRAMES" "$win" 1 2>&1) && rate=${frames%% frames/s*}
  note "after $presses presses under $((vm + 128)) kB: $frames"
  awk -v r="$rate" 'BEGIN { exit !(r < 10) }' || fail "frames still come at $rate/s: memory never ran out"
  xdotool key --repeat "$presses" --delay 1 BackSpace
  expect_count 0 "drawn again once every circle was taken away:"
  press_free 1
  expect_count 1 "after a press,"
  xdotool key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  ! grep -qE 'terminate|bad_alloc' "$work/sketch.err" || fail "stderr: $(cat "$work/sketch.err")"
}

FRAMES=${MORE[0]:-}

run_case
