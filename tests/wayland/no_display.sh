#!/usr/bin/env bash
# Without a Wayland display the sketch says so on one line of stderr and exits 1.
#     bash no_display.sh no_display DRAW_PATH SKETCH PROBE GLFW_LIB
source "$(dirname "$0")/lib.sh"

case_no_display() {
  local row kind name lines what
  # A runtime directory with no compositor in it, the socket named or the default one; and no
  # runtime directory at all, where libwayland has its own line to say, which the sketch's
  # one line takes in.
  for row in "unserved wayland-nobody" "unset -" "no_runtime_dir -"; do
    read -r kind name <<<"$row"
    local env=(env -u DISPLAY -u WAYLAND_DISPLAY)
    what="WAYLAND_DISPLAY $kind"
    case $kind in
      unserved) env+=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$name") ;;
      unset) env+=(XDG_RUNTIME_DIR="$runtime") ;;
      no_runtime_dir) env=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR) what="no XDG_RUNTIME_DIR" ;;
    esac
    env+=(LD_LIBRARY_PATH="$GLFW_LIB" KIT_DRAW_PATH="$DRAW_PATH")
    "${env[@]}" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
    sketch_pid=$!
    wait_exit
    [ "$exit_status" -eq 1 ] || fail "$what: exit status $exit_status, want 1"
    lines=$(wc -l <"$work/sketch.err")
    [ "$lines" -eq 1 ] || fail "$what: $lines lines on stderr, want 1: $(head -n 3 "$work/sketch.err")"
    grep -qi display "$work/sketch.err" || fail "$what: stderr does not mention the display"
    [ ! -s "$work/sketch.out" ] || fail "$what: wrote to stdout"
    note "$what: status 1, stderr: $(cat "$work/sketch.err")"
  done
}

run_case
