#!/usr/bin/env bash
# Without a display the sketch says so on one line of stderr and exits 1, without crashing.
source "$(dirname "$0")/lib.sh"

# A display number that no X server holds: no lock file, no socket.
unserved_display() {
  local n
  for n in $(seq 4242 4342); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; return 0; }
  done
  return 1
}

case_no_display() {
  local unserved row kind display lines
  unserved=$(unserved_display) || fail "every display number from 4242 to 4342 is taken"
  local rows=(unset "unserved $unserved")
  for row in "${rows[@]}"; do
    read -r kind display <<<"$row"
    if [ "$kind" = unset ]; then
      env -u DISPLAY "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
    else
      env DISPLAY="$display" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
    fi
    sketch_pid=$!
    wait_exit
    [ "$exit_status" -eq 1 ] || fail "DISPLAY $kind: exit status $exit_status, want 1"
    lines=$(wc -l <"$work/sketch.err")
    [ "$lines" -eq 1 ] || fail "DISPLAY $kind: $lines lines on stderr, want 1"
    grep -qi display "$work/sketch.err" || fail "DISPLAY $kind: stderr does not mention the display"
    [ ! -s "$work/sketch.out" ] || fail "DISPLAY $kind: wrote to stdout"
    note "DISPLAY $kind: status 1, stderr: $(cat "$work/sketch.err")"
  done
}

run_case
