#!/usr/bin/env bash
# Windows' own loop that moves and sizes a window (in Wine's virtual desktop, where the frame
# and its loop are Windows' and not the X window manager's): while the title bar or a border
# is held, frames still come at the display's rate and the circles move; a border dragged in
# and out again uncovers the sketch's background, never the frame's old pixels.
#     bash modal_loop.sh CASE SKETCH PROBE FRAMES
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/desktop-lib.sh"

FRAMES=${MORE[0]:?the frames tool}

# The client area within the window's frame, from the first geometry, when it is 1024 x 768.
border= caption=
frame_metrics() {
  geometry
  border=$(((ww - 1024) / 2))
  caption=$((wh - 768 - border))
  [ "$border" -gt 0 ] && [ "$caption" -gt "$border" ] || fail "a frame of ${ww}x$wh around 1024x768?"
  note "window at $wx,$wy, ${ww}x$wh: border $border, title bar and border $caption above"
}

start_in_virtual_desktop() {
  start_xvfb_of 1600x1200
  use_virtual_desktop 1500x1100
  start_sketch
  "$FRAMES" "$win" 1 >/dev/null || fail "the sketch presents no frames"
  frame_metrics
}

# A press in the client area at (X, Y) of the client's own.
press_client() { press $((border + $1)) $((caption + $2)) 1; }

# What the circles are as one screenshot shows them, for telling frames apart.
cores_now() { probe circles "$win" | tail -n +2; }

# The circles move on, whatever else holds the thread.
circles_move() {
  local before end=$(($(now_ms) + DEADLINE * 1000))
  before=$(cores_now)
  until [ "$(cores_now)" != "$before" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the circles stood still $1"
    sleep 0.05
  done
}

add_circles() {
  local n
  for n in 1 2 3; do
    press_client $((200 * n + 100)) $((150 + 120 * n))
    expect_count "$n" "after $n presses,"
  done
}

case_caption_held() {
  start_in_virtual_desktop
  add_circles
  xdotool mousemove --window "$win" $((ww / 2)) $((caption / 2)) mousedown 1
  # Dragged, the window follows the pointer: Windows' loop has it from now to the release.
  xdotool mousemove_relative -- 40 30
  wait_geometry $((wx + 40)) $((wy + 30)) - -
  note "the title bar held, the window moved to $wx,$wy"
  frames_in_range 2 57 63
  circles_move "while the title bar was held"
  xdotool mouseup 1
  frames_in_range 2 57 63
}

case_border_held() {
  start_in_virtual_desktop
  add_circles
  local width=$ww
  xdotool mousemove --window "$win" $((ww - border / 2 - 1)) $((wh / 2)) mousedown 1
  xdotool mousemove_relative -- 60 0
  wait_geometry - - $((width + 60)) -
  note "the right border held, the window ${ww}x$wh"
  frames_in_range 2 57 63
  circles_move "while a border was held"
  xdotool mouseup 1
}

# Only black is in the client area, but for the help text at its top left: no circle is there,
# and no pixel of the frame as it was at another size stays. (That it is so before a resize
# returns, render/window_test.cpp shows; from outside the moment cannot be told apart from
# the next frame.)
client_is_background() {
  local shot=$work/client.png client text end=$(($(now_ms) + DEADLINE * 1000))
  while :; do
    shoot "$shot"
    client=$(pixels_unlike "$shot" $((ww - 2 * border)) $((wh - caption - border)) "$border" "$caption")
    text=$(pixels_unlike "$shot" 400 40 "$border" "$caption")
    [ "$client" -ne "$text" ] || break
    [ "$(now_ms)" -lt "$end" ] ||
      fail "$1: $((client - text)) pixels of the client area ${ww}x$wh (with its frame) stayed other than the background"
    sleep 0.02
  done
  note "$1: the window ${ww}x$wh, its client area background but for the text"
}

# The corner dragged in, then out past where it started, 10 px at a time as a hand drags it:
# each size's frame is drawn where the client area grows next.
drag_corner_to() {
  local width=$1 height=$2 dx dy
  while [ "$ww" -ne "$width" ] || [ "$wh" -ne "$height" ]; do
    dx=$((width - ww)) dy=$((height - wh))
    ((dx > 10)) && dx=10
    ((dx < -10)) && dx=-10
    ((dy > 10)) && dy=10
    ((dy < -10)) && dy=-10
    xdotool mousemove --window "$win" $((ww - 2 + dx)) $((wh - 2 + dy))
    wait_geometry - - $((ww + dx)) $((wh + dy))
  done
}

case_resize_drag() {
  start_in_virtual_desktop
  local width=$ww height=$wh
  xdotool mousemove --window "$win" $((ww - 2)) $((wh - 2)) mousedown 1
  drag_corner_to $((width - 150)) $((height - 100))
  client_is_background "held, smaller"
  drag_corner_to $((width - 60)) $((height - 40))
  client_is_background "held, grown back part of the way"
  drag_corner_to $((width + 200)) $((height + 130))
  client_is_background "held, larger than at first"
  xdotool mouseup 1
  client_is_background "released"
}

run_case
