#!/usr/bin/env bash
# Maximised and back, with weston's own binding (its modifier made Ctrl here, Super being
# taken by the X server the backend runs in): the window fills the output, then has the size
# it had before. xdg-shell's unmaximise leaves the size to the client, and GLFW 3.3 keeps the
# maximised one; the kit asks for the earlier size back.
source "$(dirname "$0")/lib.sh"

eval "weston_ini_$(declare -f write_weston_ini)"
write_weston_ini() {
  weston_ini_write_weston_ini
  sed -i 's/^\[shell\]$/[shell]\nbinding-modifier=ctrl/' "$work/weston.ini"
}

# Waits until the window shows at a size for which `test W H` holds; prints "W H" as last seen.
window_size_until() {
  local end=$(($(now_ms) + DEADLINE * 1000)) placed x y w h
  while :; do
    placed=$(probe window "$DEADLINE") || return 1
    read -r x y w h <<<"$placed"
    if "$@" "$w" "$h"; then echo "$w $h"; return 0; fi
    [ "$(now_ms)" -lt "$end" ] || { echo "$w $h"; return 1; }
    sleep 0.05
  done
}
filling() { [ "$1" -ge 1200 ] && [ "$2" -ge 900 ]; }
as_before() { [ "$1" -eq 1024 ] && [ "$2" -eq 768 ]; }

case_restores_size() {
  start_weston input
  start_sketch
  [ "${win_w}x$win_h" = 1024x768 ] || fail "the window opened at ${win_w}x$win_h"
  local seen
  xdotool key ctrl+shift+m
  seen=$(window_size_until filling) || fail "maximised, the window shows at ${seen/ /x}"
  note "maximised: ${seen/ /x}"
  xdotool key ctrl+shift+m
  seen=$(window_size_until as_before) || fail "unmaximised, the window stays at ${seen/ /x}, not 1024x768"
  note "unmaximised: ${seen/ /x}"
  alive || fail "the sketch ended"
}

run_case
