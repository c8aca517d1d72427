#!/usr/bin/env bash
# One binary for either GLFW library Debian packages, libglfw3 (X11) and libglfw3-wayland: every
# GLFW function the program calls is one both define, so it links against either -dev package
# and starts on either; and the same file runs on each, on X11 under Xvfb with the system's
# library and on Wayland under weston with the Wayland one, a key and Escape reaching it on
# both (the X11 parts of the kit are found at run time, and only where GLFW runs on X11).
source "$(dirname "$0")/lib.sh"

system_glfw() {
  ldd "$SKETCH" | awk '/libglfw\.so/ { print $3; exit }'
}

case_links_with_either() {
  local system needed missing lib
  system=$(system_glfw)
  [ -n "$system" ] || fail "the sketch is not linked against a shared libglfw"
  needed=$(nm -D --undefined-only "$SKETCH" | awk '$2 ~ /^glfw/ { print $2 }' | sort -u)
  [ -n "$needed" ] || fail "the sketch calls no GLFW function"
  for lib in "$system" "$GLFW_LIB/libglfw.so.3"; do
    missing=$(comm -23 <(echo "$needed") <(nm -D --defined-only "$lib" | awk '{ print $3 }' | sort -u))
    [ -z "$missing" ] || fail "$(basename "$(dirname "$lib")")/$(basename "$lib") lacks what the sketch calls: ${missing//$'\n'/ }"
  done
  note "$(wc -l <<<"$needed") GLFW functions, all in both libraries"
}

case_runs_on_either() {
  local glfw end xwin=
  start_weston input  # Xvfb too, where the X11 run's window goes
  # On Wayland, GLFW's Wayland build.
  start_sketch
  glfw=$(awk '/libglfw/ { print $NF; exit }' "/proc/$sketch_pid/maps")
  [ "$(realpath "$glfw")" = "$(realpath "$GLFW_LIB/libglfw.so.3")" ] || fail "on Wayland the sketch runs on $glfw"
  press 512 384
  probe count 1 "$DEADLINE" >/dev/null || fail "on Wayland no circle after a press"
  xdotool key a key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "on Wayland with GLFW's Wayland build: exit status $exit_status, want 0"
  note "on Wayland with GLFW's Wayland build: a press's circle, a key and Escape, status 0"

  # Then, the keys being sent to a window of its own, not to the one with X's focus:
  # on X11, the system's GLFW: the window found by its process, Escape sent to it.
  env -u WAYLAND_DISPLAY "${launch[@]}" KIT_DRAW_PATH="$DRAW_PATH" "$SKETCH" \
    </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
  sketch_pid=$!
  end=$(($(now_ms) + DEADLINE * 1000))
  until [ -n "$xwin" ]; do
    alive || fail "on X11 the sketch ended before showing a window"
    [ "$(now_ms)" -lt "$end" ] || fail "on X11 the sketch showed no window"
    xwin=$(xdotool search --onlyvisible --pid "$sketch_pid" 2>/dev/null | head -n 1) || true
    [ -n "$xwin" ] || sleep 0.02
  done
  glfw=$(awk '/libglfw/ { print $NF; exit }' "/proc/$sketch_pid/maps")
  [ "$(realpath "$glfw")" = "$(realpath "$(system_glfw)")" ] || fail "on X11 the sketch runs on $glfw"
  # The window may be gone before Escape's release is sent to it: xdotool's complaint then is
  # no failure, the sketch's ending says how it went.
  xdotool key --window "$xwin" a key --window "$xwin" Escape 2>/dev/null || true
  local saved_weston=$weston_pid
  weston_pid=  # the X11 window is no weston's to wait for
  wait_exit
  weston_pid=$saved_weston
  [ "$exit_status" -eq 0 ] || fail "on X11 with the system's GLFW: exit status $exit_status, want 0"
  note "on X11 with $(basename "$(realpath "$glfw")"): a key and Escape, status 0"
}

run_case
