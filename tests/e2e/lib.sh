# lib.sh: what every end-to-end scenario shares. Sourced by the scenario scripts, which are
# run as
#     bash SCRIPT.sh CASE SKETCH PROBE [MORE...]
# Each scenario gets a private Xvfb, starts the real sketch under it, drives it with xdotool
# and judges screenshots with the probe. A CASE ending in .wm runs the same scenario under a
# window manager (openbox), which frames the window away from the screen's corner and gives
# it the keyboard only once it is active. The start-up, the ending and the clean-up are the
# desktops' harness's (tests/support/harness.sh).
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 CASE SKETCH PROBE [MORE...]" >&2; exit 2; }
CASE=$1
WM=
if [[ $CASE == *.wm ]]; then
  WM=openbox
fi
SKETCH=$2
PROBE=$3
shift 3
# shellcheck disable=SC2034  # for the scenario scripts
MORE=("$@")

DEADLINE=${E2E_DEADLINE:-20}
# shellcheck disable=SC2034  # for the harness
tier=e2e scenario=$CASE case_name=${CASE%.wm}
source "$(dirname "${BASH_SOURCE[0]}")/../support/harness.sh"
wm_pid=
win=

end_tier() { [ -z "$wm_pid" ] || end_pid TERM "$wm_pid"; }

# A failure's screenshot, next to the test's other output.
failure_notes() {
  [ -n "$xvfb_pid" ] || return 0
  local shot
  shot="$PWD/failure-$(basename "$0" .sh)-$CASE.xwd"
  xwd -root -silent -out "$shot" 2>/dev/null && echo "--- screenshot: $shot" >&2
}

# The screen's depth, and the default visual's class as Xvfb numbers them (3: PseudoColor at
# depth 8), for the scenarios that run on other displays than the common one.
E2E_DEPTH=${E2E_DEPTH:-24}
E2E_CLASS=${E2E_CLASS:-}
# Further Xvfb arguments a scenario sets before start_xvfb ("-extension GLX").
xvfb_args=()

start_xvfb() {
  local class=()
  [ -z "$E2E_CLASS" ] || class=(-cc "$E2E_CLASS")
  xvfb_on "1280x1024x$E2E_DEPTH" "${class[@]}" "${xvfb_args[@]}"
  [ -z "$WM" ] || start_wm
}

# Ends the sketch, the window manager and Xvfb, for a scenario that starts another server.
stop_xvfb() {
  local pid
  for pid in "$sketch_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  sketch_pid= wm_pid= xvfb_pid=
  : >"$work/display"
}

# openbox with its stock settings: a private config directory keeps a user's own out.
start_wm() {
  XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  local end=$(($(now_ms) + DEADLINE * 1000))
  # A window manager announces itself on the root window once it manages the screen.
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/wm.log" >&2; wm_pid=; fail "$WM did not start"; }
    [ "$(now_ms)" -lt "$end" ] || fail "$WM did not take the screen within ${DEADLINE} s"
    sleep 0.02
  done
}

start_sketch() {
  "${launch[@]}" "$SKETCH" </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
  sketch_pid=$!
  win=$("$PROBE" window "$sketch_pid" "$DEADLINE") || fail "the sketch showed no window"
  [ -z "$WM" ] || wait_active
}

# Input goes to the active window once the window manager has placed and focused it.
wait_active() {
  local end=$(($(now_ms) + DEADLINE * 1000))
  until [ "$(xdotool getactivewindow 2>/dev/null)" = "$win" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "$WM did not make the window active within ${DEADLINE} s"
    sleep 0.02
  done
}

# The window's top-left corner on the screen, "X Y".
window_origin() {
  xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}

# Press and release a mouse button at (x, y) of the window in one xdotool run: xdotool's click
# waits 100 ms after the release, and that would only delay the screenshot that judges the
# press.
press() { xdotool mousemove --window "$win" "$1" "$2" mousedown "$3" mouseup "$3"; }

probe() { "$PROBE" "$@"; }

expect_count() {
  probe wait-count "$win" "$1" "$DEADLINE" >/dev/null || fail "${2:-expected} $1 circles"
}

# Sends a press (the command after X Y) into a window with no circle and checks that the
# circle it makes started at (X, Y); sets located to the probe's account. When the circle was
# seen too late to tell, it is taken away with Backspace and the press is made again.
located=
locate() {
  local x=$1 y=$2 t0 rc
  shift 2
  for _ in 1 2 3; do
    t0=$(now_ms)
    "$@"
    rc=0
    located=$(probe first-circle "$win" "$x" "$y" "$DEADLINE") || rc=$?
    if [ "$rc" -eq "$PROBE_HELD" ]; then
      local first path
      first=$(grep '^first seen' <<<"$located")
      path=$(grep '^its path' <<<"$located" || true)
      located="${first%%; screenshot at*}${path:+; $path}, $((${first##* } / 1000000 - t0)) ms from press to screenshot"
      return 0
    fi
    [ "$rc" -eq "$PROBE_UNDECIDED" ] || return 1
    xdotool key BackSpace
    expect_count 0 "after an undecided press and Backspace,"
  done
  return 1
}

# Presses button ${1:-1} somewhere far from every circle on screen. Followed by expect_count,
# it also proves that everything sent before it has been handled: input is handled in the
# order it arrives.
press_free() {
  local spot
  spot=$(probe free-spot "$win") || fail "no place to press away from the circles"
  # shellcheck disable=SC2086  # "X Y"
  press $spot "${1:-1}"
}
