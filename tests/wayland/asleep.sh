#!/usr/bin/env bash
# With weston's output asleep (its idle time up) the compositor sends no frame callbacks, for
# as long as it sleeps: a termination signal still ends the sketch with status 0 within a
# second, on both paths (swap interval 1 would hold it in eglSwapBuffers, deaf to it). A key
# cannot reach any client while weston sleeps: its shell takes the keyboard focus away, and the
# key that wakes it only gives it back, its press not passed on. So Escape is pressed again once
# the focus is back, and the sketch ends within a second of the first key, whatever state
# its frames were in while the compositor withheld them.
source "$(dirname "$0")/lib.sh"

IDLE_SECONDS=2
# Ending within this of the signal or the key; the loop reads its stop request every frame.
WITHIN_MS=1000

eval "weston_ini_$(declare -f write_weston_ini)"
write_weston_ini() {
  weston_ini_write_weston_ini
  sed -i "s/^idle-time=0$/idle-time=$IDLE_SECONDS/" "$work/weston.ini"
}
# The command line's --idle-time=0 would win over the file's.
eval "original_$(declare -f start_weston)"
start_weston() {
  local weston_cmd
  weston_cmd=$(declare -f original_start_weston | sed "s/--idle-time=0/--idle-time=$IDLE_SECONDS/")
  eval "$weston_cmd"
  original_start_weston "$@"
}

# Until the compositor withholds the sketch's frames: the frame callback it last asked for has
# gone unanswered for a second.
wait_asleep() {
  local end=$(($(now_ms) + (DEADLINE + IDLE_SECONDS) * 1000)) client asked
  client=$(sketch_client)
  [ -n "$client" ] || fail "no toplevel of the sketch's in weston's protocol log"
  while :; do
    asked=$(awk -v c="client $client " '
      index($0, c) && match($0, /rq wl_surface@[0-9]+\.frame\(new id wl_callback@[0-9]+\)/) {
        id = substr($0, RSTART, RLENGTH); sub(/.*wl_callback@/, "", id); sub(/\)/, "", id)
        stamp = substr($0, 2, 23); pending = id; next
      }
      index($0, c) && pending != "" && index($0, "ev wl_callback@" pending ".done(") { pending = "" }
      END { if (pending != "") print stamp }' "$work/weston.log")
    if [ -n "$asked" ] && [ $(($(now_ms) - $(date -d "$asked" +%s%3N))) -ge 1000 ]; then return 0; fi
    [ "$(now_ms)" -lt "$end" ] || fail_asleep "weston went on asking the sketch for frames"
    sleep 0.05
  done
}

# A screenshot, which a failure or the wait for the window to go would take, waits for a
# repaint that a sleeping output never makes: weston goes first.
stop_weston() {
  kill -TERM "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  weston_pid=
}
fail_asleep() {
  stop_weston
  fail "$@"
}

# Waits for the end and checks it came within WITHIN_MS of SINCE_MS with status 0.
ends_soon() {
  local since=$1 what=$2 end=$(($1 + WITHIN_MS))
  while alive && [ "$(now_ms)" -lt "$end" ]; do sleep 0.01; done
  alive && fail_asleep "$what with the output asleep: still running ${WITHIN_MS} ms later"
  local took=$(($(now_ms) - since))
  stop_weston
  wait_exit
  [ "$exit_status" -eq 0 ] || fail_asleep "$what with the output asleep: exit status $exit_status, want 0"
  note "$what with the output asleep: status 0 after ${took} ms"
}

case_signal() {
  start_weston headless
  start_sketch
  wait_asleep
  local sent
  sent=$(now_ms)
  kill -s TERM "$sketch_pid"
  ends_soon "$sent" SIGTERM
}

case_escape_on_waking() {
  start_weston input
  start_sketch
  wait_asleep
  local sent
  sent=$(now_ms)
  xdotool key Escape
  local end=$(($(now_ms) + DEADLINE * 1000)) client
  client=$(sketch_client)
  until tail -n 50 "$work/weston.log" | grep -q "client $client ev wl_keyboard@[0-9]*\.enter("; do
    [ "$(now_ms)" -lt "$end" ] || fail "weston gave the sketch no keyboard focus on waking"
    sleep 0.01
  done
  xdotool key Escape
  ends_soon "$sent" Escape
}

run_case
