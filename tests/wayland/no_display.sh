#!/usr/bin/env bash
# Without a Wayland display the sketch says so on one line of stderr and exits 1.
#     bash no_display.sh no_display DRAW_PATH SKETCH PROBE GLFW_LIB
source "$(dirname "$0")/lib.sh"

case_no_display() {
  local row kind name lines
  # A runtime directory with no compositor in it: the socket named, and the default one.
  for row in "unserved wayland-nobody" "unset -"; do
    read -r kind name <<<"$row"
    local env=(env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" LD_LIBRARY_PATH="$GLFW_LIB" KIT_DRAW_PATH="$DRAW_PATH")
    [ "$kind" = unset ] || env+=(WAYLAND_DISPLAY="$name")
    "${env[@]}" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
    sketch_pid=$!
    wait_exit
    [ "$exit_status" -eq 1 ] || fail "WAYLAND_DISPLAY $kind: exit status $exit_status, want 1"
    lines=$(wc -l <"$work/sketch.err")
    [ "$lines" -eq 1 ] || fail "WAYLAND_DISPLAY $kind: $lines lines on stderr, want 1"
    grep -qi display "$work/sketch.err" || fail "WAYLAND_DISPLAY $kind: stderr does not mention the display"
    [ ! -s "$work/sketch.out" ] || fail "WAYLAND_DISPLAY $kind: wrote to stdout"
    note "WAYLAND_DISPLAY $kind: status 1, stderr: $(cat "$work/sketch.err")"
  done
}

run_case
