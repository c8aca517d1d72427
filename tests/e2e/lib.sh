# lib.sh: what every end-to-end scenario shares. Sourced by the scenario scripts, which are
# run as
#     bash SCRIPT.sh CASE SKETCH PROBE [MORE...]
# Each scenario gets a private Xvfb, starts the real sketch under it, drives it with xdotool
# and judges screenshots with the probe. A CASE ending in .wm runs the same scenario under a
# window manager (openbox), which frames the window away from the screen's corner and gives
# it the keyboard only once it is active. Whatever it started it ends on every way out, by PID.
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

# How long any wait may take before it is a failure. Waits end as soon as their condition
# holds; this only bounds a run that has already gone wrong.
DEADLINE=${E2E_DEADLINE:-20}

work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-e2e.XXXXXX")
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb-lib.sh"
wm_pid=
sketch_pid=
win=

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$sketch_pid" ] && kill -0 "$sketch_pid" 2>/dev/null; then
    kill -KILL "$sketch_pid" 2>/dev/null || true
    wait "$sketch_pid" 2>/dev/null || true
  fi
  if [ -n "$wm_pid" ]; then
    kill -TERM "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

note() { echo "$CASE: $*"; }

# Ends the scenario as failed, with what it knows: the sketch's fate and stderr, and a
# screenshot next to the test's other output. Call it from the scenario's own shell, not from
# inside $(...), where it could neither end the scenario nor reap the sketch.
fail() {
  echo "FAIL $CASE: $*" >&2
  if [ -n "$sketch_pid" ] && ! alive; then
    local status=0
    wait "$sketch_pid" || status=$?
    sketch_pid=
    echo "--- the sketch had ended, status $status" >&2
  fi
  if [ -s "$work/sketch.err" ]; then
    echo "--- sketch stderr:" >&2
    tail -n 30 "$work/sketch.err" >&2
  fi
  if [ -n "$xvfb_pid" ]; then
    local shot
    shot="$PWD/failure-$(basename "$0" .sh)-$CASE.xwd"
    xwd -root -silent -out "$shot" 2>/dev/null && echo "--- screenshot: $shot" >&2
  fi
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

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

# How the sketch is started; scenarios may add VAR=value words. A background job of a script
# ignores INT and QUIT; a sketch started from a terminal does not, so it gets them back, and
# a sketch without its own handlers dies of them here too.
launch=(env)
if env --default-signal=INT true 2>/dev/null; then
  # shellcheck disable=SC2054  # one word
  launch+=(--default-signal=INT,QUIT)
fi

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

# Waits for the sketch to end and sets exit_status; a process that is still running at the
# deadline is a failure.
exit_status=
wait_exit() {
  local end=$(($(now_ms) + DEADLINE * 1000)) state
  # A child that has exited stays a zombie (state Z) until it is waited for.
  while state=$(sed 's/^.*) //; s/ .*//' "/proc/$sketch_pid/stat" 2>/dev/null) && [ "$state" != Z ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "the sketch was still running ${DEADLINE} s later"
    sleep 0.02
  done
  exit_status=0
  # shellcheck disable=SC2034  # for the scenario scripts
  wait "$sketch_pid" || exit_status=$?
  sketch_pid=
}

alive() { [ -n "$sketch_pid" ] && kill -0 "$sketch_pid" 2>/dev/null; }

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
    if [ "$rc" -eq 0 ]; then
      local first path
      first=$(grep '^first seen' <<<"$located")
      path=$(grep '^its path' <<<"$located" || true)
      located="${first%%; screenshot at*}${path:+; $path}, $((${first##* } / 1000000 - t0)) ms from press to screenshot"
      return 0
    fi
    [ "$rc" -eq 4 ] || return 1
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

# Runs the case named on the command line: the function case_<CASE>.
run_case() {
  local name=${CASE%.wm}
  declare -F "case_$name" >/dev/null || { echo "unknown case: $name" >&2; exit 2; }
  "case_$name"
  echo "PASS $CASE"
}
