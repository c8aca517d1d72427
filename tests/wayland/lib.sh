# lib.sh: what every Wayland scenario shares. Sourced by the scenario scripts, which are run as
#     bash SCRIPT.sh CASE DRAW_PATH SKETCH PROBE GLFW_LIB [MORE...]
# The sketch runs on GLFW's Wayland build (the libglfw.so.3 in GLFW_LIB, found before the
# system's X11 one) with no X display in its environment, with KIT_DRAW_PATH=DRAW_PATH. Each
# scenario gets a weston of its own in a private runtime directory: headless, where only what
# the sketch shows and how it ends is judged; or on its X11 backend inside a private Xvfb,
# where a person's input is needed, since headless weston has no seat: xdotool's presses and
# keys reach weston's window as any X input does, and weston hands them to the sketch through
# its seat. The probe judges screenshots of weston's output. The start-up, the ending and the
# clean-up are the desktops' harness's (tests/support/harness.sh).
set -euo pipefail

[ $# -ge 5 ] || { echo "usage: $0 CASE DRAW_PATH SKETCH PROBE GLFW_LIB [MORE...]" >&2; exit 2; }
CASE=$1
DRAW_PATH=$2
SKETCH=$3
PROBE=$4
GLFW_LIB=$5
shift 5
# shellcheck disable=SC2034  # for the scenario scripts
MORE=("$@")
[ -e "$GLFW_LIB/libglfw.so.3" ] || { echo "no libglfw.so.3 in $GLFW_LIB" >&2; exit 2; }

DEADLINE=${WAYLAND_DEADLINE:-20}
# shellcheck disable=SC2034  # for the harness
tier=wayland scenario=$CASE.$DRAW_PATH case_name=$CASE
source "$(dirname "${BASH_SOURCE[0]}")/../support/harness.sh"
runtime=$work/runtime
mkdir -m 0700 "$runtime"
socket=wayland-sketch
weston_pid=
# Further processes of a scenario's own (a reference client, a log reader), ended likewise.
other_pids=()

end_tier() {
  local pid
  for pid in "${other_pids[@]}"; do end_pid KILL "$pid"; done
  # TERM: weston takes the shell and the other clients it started down with it.
  [ -z "$weston_pid" ] || end_pid TERM "$weston_pid"
}

# What a failure adds: weston's log and a screenshot of the output, next to the test's other
# output.
failure_notes() {
  if [ -s "$work/weston.log" ]; then
    echo "--- weston's log, without the protocol:" >&2
    grep -v '\[proto\]' "$work/weston.log" | tail -n 15 >&2
  fi
  if [ -n "$weston_pid" ] && (cd "$work" && "${as_client[@]}" weston-screenshooter >/dev/null 2>&1); then
    local taken shot
    shot="$PWD/failure-wayland-$(basename "$0" .sh)-$CASE.$DRAW_PATH.png"
    for taken in "$work"/wayland-screenshot-*.png; do
      [ -e "$taken" ] && mv "$taken" "$shot" && echo "--- screenshot: $shot" >&2
    done
  fi
}

# A client of the scenario's weston, and nothing of any X display. An array, not a function,
# so that a client started in the background is itself the job whose PID $! gives.
as_client=(env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket")
probe() { "${as_client[@]}" "$PROBE" "$@"; }

# A background of one colour and no panel: all that is not it, nor the window's decoration,
# is the window.
write_weston_ini() {
  cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff00ff00
panel-position=none
locking=false
EOF
}

# Xvfb for weston's X11 backend: weston's window at the screen's origin, with room beside it
# for the pointer to be outside.
start_xvfb() { xvfb_on 1344x1088x24; }

# weston headless (no seat: nothing can press or type) or, for "input", on its X11 backend
# in Xvfb. The pixman renderer: headless weston draws nothing otherwise, and the screenshots
# read what it draws. --debug lets the probe take screenshots; weston's log records every
# client's requests (the protocol scope) for the scenarios that read what the sketch asked.
#     start_weston headless|input
start_weston() {
  local backend=(--backend=headless-backend.so)
  if [ "$1" = input ]; then
    start_xvfb
    backend=(--backend=x11-backend.so)
  fi
  write_weston_ini
  XDG_RUNTIME_DIR="$runtime" weston "${backend[@]}" --use-pixman --width=1280 --height=1024 \
    --socket="$socket" --config="$work/weston.ini" --idle-time=0 --debug \
    --log="$work/weston.log" --logger-scopes=log,proto </dev/null >"$work/weston.out" 2>&1 &
  weston_pid=$!
  local end=$(($(now_ms) + DEADLINE * 1000))
  until [ -S "$runtime/$socket" ]; do
    kill -0 "$weston_pid" 2>/dev/null || { weston_pid=; fail "weston did not start: $(tail -n 5 "$work/weston.out")"; }
    [ "$(now_ms)" -lt "$end" ] || fail "weston gave no socket within ${DEADLINE} s"
    sleep 0.02
  done
  probe desktop "$DEADLINE" >/dev/null || fail "weston's shell drew no background"
  # Weston's X11 backend follows the X pointer by its moves from where it last entered the
  # window; one that was inside from the start never entered, so it enters now.
  [ "$1" != input ] || xdotool mousemove 1320 1060 mousemove 640 512
}

# Starts the sketch and waits for its first frame on the output: sets win_x, win_y (its place
# on the output) and win_w, win_h.
win_x='' win_y='' win_w='' win_h=''
start_sketch() {
  "${as_client[@]}" "${launch[@]}" LD_LIBRARY_PATH="$GLFW_LIB" KIT_DRAW_PATH="$DRAW_PATH" "$SKETCH" \
    </dev/null >"$work/sketch.out" 2>"$work/sketch.err" &
  sketch_pid=$!
  local placed
  placed=$(probe window "$DEADLINE") || fail "the sketch showed no window"
  read -r win_x win_y win_w win_h <<<"$placed"
}

# Once the sketch has ended (wait_exit), until weston no longer shows its window, so that the
# next sketch's window is not mistaken for it.
after_exit() {
  [ -z "$weston_pid" ] || probe no-window "$DEADLINE" || fail "weston still shows the window of a sketch that ended"
}

# A press of the left button at (X, Y) of the window, as a hand makes it: the pointer moves
# there across the window first, and away afterwards, to a corner where its sprite hides no
# circle. Sets pressed_ms, the wall clock just before it.
pressed_ms=
press() {
  local x=$((win_x + $1)) y=$((win_y + $2))
  # shellcheck disable=SC2034  # for the scenario scripts
  pressed_ms=$(now_ms)
  xdotool mousemove $((x - 20)) $((y - 20)) mousemove "$x" "$y" mousedown 1 mouseup 1 \
    mousemove $((win_x + win_w - 40)) $((win_y + win_h - 40))
}

# The sketch's client in weston's protocol log: the one that named a toplevel with the
# sketch's empty title.
sketch_client() {
  awk '/\[proto\] client / && /rq xdg_toplevel@[0-9]+\.set_title\(""\)/ { sub(/.*\[proto\] client /, ""); print $1; exit }' "$work/weston.log"
}
