# lib.sh: what every Wayland scenario shares. Sourced by the scenario scripts, which are run as
#     bash SCRIPT.sh CASE DRAW_PATH SKETCH PROBE GLFW_LIB [MORE...]
# The sketch runs on GLFW's Wayland build (the libglfw.so.3 in GLFW_LIB, found before the
# system's X11 one) with no X display in its environment, with KIT_DRAW_PATH=DRAW_PATH. Each
# scenario gets a weston of its own in a private runtime directory: headless, where only what
# the sketch shows and how it ends is judged; or on its X11 backend inside a private Xvfb,
# where a person's input is needed, since headless weston has no seat: xdotool's presses and
# keys reach weston's window as any X input does, and weston hands them to the sketch through
# its seat. The probe judges screenshots of weston's output. Whatever the scenario started it
# ends on every way out, by PID.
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

# How long any wait may take before it is a failure. Waits end as soon as their condition
# holds; this only bounds a run that has already gone wrong.
DEADLINE=${WAYLAND_DEADLINE:-20}

work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-wayland.XXXXXX")
runtime=$work/runtime
mkdir -m 0700 "$runtime"
socket=wayland-sketch
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb-lib.sh"
weston_pid=
sketch_pid=
# Further processes of a scenario's own (a reference client, a log reader), ended likewise.
other_pids=()

end_pid() {
  kill -"$1" "$2" 2>/dev/null || true
  wait "$2" 2>/dev/null || true
}

cleanup() {
  local status=$? pid
  trap - EXIT INT TERM HUP
  [ -z "$sketch_pid" ] || end_pid KILL "$sketch_pid"
  for pid in "${other_pids[@]}"; do end_pid KILL "$pid"; done
  # TERM: weston takes the shell and the other clients it started down with it.
  [ -z "$weston_pid" ] || end_pid TERM "$weston_pid"
  [ -z "$xvfb_pid" ] || end_pid TERM "$xvfb_pid"
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

note() { echo "$CASE.$DRAW_PATH: $*"; }

# Ends the scenario as failed, with what it knows: the sketch's fate and stderr, weston's log
# and a screenshot of the output next to the test's other output. Call it from the scenario's
# own shell, not from inside $(...), where it could neither end the scenario nor reap the sketch.
fail() {
  echo "FAIL $CASE.$DRAW_PATH: $*" >&2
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
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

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

# How the sketch is started; scenarios may add VAR=value words. A background job of a script
# ignores INT and QUIT; a sketch started from a terminal does not, so it gets them back.
launch=(env)
if env --default-signal=INT true 2>/dev/null; then
  # shellcheck disable=SC2054  # one word
  launch+=(--default-signal=INT,QUIT)
fi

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

# Waits for the sketch to end and sets exit_status; a process that is still running at the
# deadline is a failure. Then waits until weston no longer shows its window, so that the
# next sketch's window is not mistaken for it.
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
  [ -z "$weston_pid" ] || probe no-window "$DEADLINE" || fail "weston still shows the window of a sketch that ended"
}

alive() { [ -n "$sketch_pid" ] && kill -0 "$sketch_pid" 2>/dev/null; }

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

# Runs the case named on the command line: the function case_<CASE>.
run_case() {
  declare -F "case_$CASE" >/dev/null || { echo "unknown case: $CASE" >&2; exit 2; }
  "case_$CASE"
  echo "PASS $CASE.$DRAW_PATH"
}
