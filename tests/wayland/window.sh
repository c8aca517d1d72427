#!/usr/bin/env bash
# The window a person sees on start, on GLFW's Wayland build: 1024 x 768, its empty title,
# the help text white on black, pixels that are opaque by their format; and nothing said.
source "$(dirname "$0")/lib.sh"

case_appears() {
  start_weston headless
  start_sketch
  [ "${win_w}x$win_h" = 1024x768 ] || fail "the window shows ${win_w}x$win_h, not 1024x768"
  # The GLFW in the process is the Wayland build, not the system's X11 one.
  local glfw
  glfw=$(awk '/libglfw/ { print $NF; exit }' "/proc/$sketch_pid/maps")
  [ "$(realpath "$glfw")" = "$(realpath "$GLFW_LIB/libglfw.so.3")" ] || fail "the sketch runs on $glfw, not $GLFW_LIB"
  probe help-text "$DEADLINE" || fail "help text"

  # What the sketch asked weston for: a toplevel titled "" and buffers of the window's size
  # without alpha (XRGB8888, 1). A frame drawn with blending leaves alpha short of 255 where a
  # circle is, and a compositor takes an ARGB buffer's alpha at its word.
  local client buffers formats
  client=$(sketch_client)
  [ -n "$client" ] || fail "no toplevel titled \"\" in weston's protocol log"
  buffers=$(grep -F "client $client rq " "$work/weston.log" | grep -E 'wl_shm_pool@[0-9]+\.create_buffer\(' |
    sed -E 's/.*create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, //; s/\)$//') || true
  formats=$(awk -F', ' '$1 == 1024 && $2 == 768 { print $4 }' <<<"$buffers" | sort -u) || true
  [ -n "$formats" ] || fail "no buffer of 1024x768 among the sketch's: ${buffers//$'\n'/; }"
  [ "$formats" = 1 ] || fail "the window's buffers have the formats ${formats//$'\n'/, }, want only 1 (XRGB8888)"
  local titles
  titles=$(grep -F "client $client rq " "$work/weston.log" | grep -c 'set_title(' || true)
  [ "$titles" -eq 1 ] || fail "the title was set $titles times"
  [ ! -s "$work/sketch.err" ] || fail "the sketch said: $(head -n 3 "$work/sketch.err")"
  note "a 1024x768 window, XRGB8888 buffers of that size, the help text on black"
}

run_case
