#!/usr/bin/env bash
# The CPU path's cost at idle on Wayland beside X11's, on the same two cores, measured from
# outside: the same program with its help text, KIT_DRAW_PATH=cpu, on GLFW's X11 build under
# Xvfb (frames through MIT-SHM) and on GLFW's Wayland build under headless weston (frames
# through wl_shm); for each, the sketch's and the server's CPU, the sketch's resident memory and
# threads, and the frames it presented.
#     bench/wayland_row.sh SKETCH FRAMES GLFW_WAYLAND_DIR
# FRAMES counts an X window's presents (tests/e2e/frames.cpp); on Wayland the sketch's commits
# are counted in weston's timeline. GLFW_WAYLAND_DIR holds GLFW's Wayland build as
# libglfw.so.3, fetched there (tests/wayland/fetch-glfw-wayland.sh) when it does not.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SKETCH FRAMES GLFW_WAYLAND_DIR" >&2; exit 2; }
SKETCH=$1
FRAMES=$2
GLFW_WAYLAND=$3
CORES=${CORES:-0,1}
SECONDS_MEASURED=5
DEADLINE_MS=20000
here=$(cd "$(dirname "$0")" && pwd)

[ -e "$GLFW_WAYLAND/libglfw.so.3" ] || bash "$here/../tests/wayland/fetch-glfw-wayland.sh" "$GLFW_WAYLAND" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-wayland-row.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
give_up() { echo "wayland_row: $*" >&2; exit 1; }
# Waits until COMMAND... succeeds, or gives up saying WHAT.
until_ok() {
  local what=$1 end=$(($(now_ms) + DEADLINE_MS))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$end" ] || give_up "$what"
    sleep 0.02
  done
}

# utime + stime of a whole process, all its threads, in clock ticks.
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
resident_mb() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
threads() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }

# "SKETCH% SERVER%" over the measuring window, while COUNT... prints the frame rate.
measure() {
  local sketch=$1 server=$2 hz t0 s0 x0 t1 s1 x1 rate
  shift 2
  hz=$(getconf CLK_TCK)
  t0=$(now_ms) s0=$(ticks "$sketch") x0=$(ticks "$server")
  rate=$("$@") || give_up "no frame rate: $rate"
  t1=$(now_ms) s1=$(ticks "$sketch") x1=$(ticks "$server")
  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$hz" -v ms=$((t1 - t0)) -v rate="$rate" \
    'BEGIN { printf "%.1f %.1f %s\n", s * 100000 / hz / ms, x * 100000 / hz / ms, rate }'
}

report() {  # WHAT SERVER "SKETCH% SERVER% RATE" PID
  local sketch server rate
  read -r sketch server rate <<<"$3"
  awk -v what="$1" -v name="$2" -v a="$sketch" -v b="$server" -v r="$rate" -v mb="$(resident_mb "$4")" \
    -v t="$(threads "$4")" 'BEGIN {
    printf "  %-8s %5.1f%% + %-7s %5.1f%% = %5.1f%% of a core at %5.1f frames/s; %3d MB resident, %d threads\n",
      what, a, name, b, a + b, r, mb, t }'
}

echo
echo "  The CPU path at idle, the sketch and its display server both on cores $CORES, measured from outside"

# X11: Xvfb, the system's GLFW.
taskset -c "$CORES" Xvfb -displayfd 9 -noreset -screen 0 1280x1024x24 -nolisten tcp \
  9>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
pids+=("$xvfb_pid")
until_ok "Xvfb gave no display" test -s "$work/display"
display=":$(head -n 1 "$work/display")"
DISPLAY=$display KIT_DRAW_PATH=cpu taskset -c "$CORES" "$SKETCH" </dev/null >/dev/null 2>"$work/x11.err" &
x11_pid=$!
pids+=("$x11_pid")
window() { win=$(DISPLAY=$display xdotool search --onlyvisible --pid "$x11_pid" 2>/dev/null | head -n 1) && [ -n "$win" ]; }
until_ok "the sketch showed no X window" window
x11_rate() { local r; r=$(DISPLAY=$display "$FRAMES" "$win" "$SECONDS_MEASURED") && echo "${r%% frames/s*}"; }
row=$(measure "$x11_pid" "$xvfb_pid" x11_rate)
report X11 Xvfb "$row" "$x11_pid"
kill -TERM "$x11_pid" "$xvfb_pid"
wait "$x11_pid" "$xvfb_pid" 2>/dev/null || true
pids=()

# Wayland: headless weston (pixman, as on a machine without a GPU), GLFW's Wayland build.
runtime=$work/runtime
mkdir -m 0700 "$runtime"
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n' >"$work/weston.ini"
XDG_RUNTIME_DIR=$runtime taskset -c "$CORES" weston --backend=headless-backend.so --use-pixman \
  --width=1280 --height=1024 --socket=wayland-bench --config="$work/weston.ini" --idle-time=0 --debug \
  </dev/null >"$work/weston.out" 2>&1 &
weston_pid=$!
pids+=("$weston_pid")
until_ok "weston gave no socket" test -S "$runtime/wayland-bench"
as_client=(env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-bench)
"${as_client[@]}" LD_LIBRARY_PATH="$GLFW_WAYLAND" KIT_DRAW_PATH=cpu taskset -c "$CORES" "$SKETCH" \
  </dev/null >/dev/null 2>"$work/wayland.err" &
wl_pid=$!
pids+=("$wl_pid")
# The sketch's commits to its toplevel (its title is empty) in weston's timeline.
wl_rate() {
  "${as_client[@]}" weston-debug -o "$work/timeline" timeline 2>/dev/null &
  local reader=$!
  sleep "$SECONDS_MEASURED"  # the measuring window itself
  kill -TERM "$reader"
  wait "$reader" 2>/dev/null || true
  awk -F'[][,: ]+' '
    /"type":"weston_surface"/ && index($0, "\"desc\":\"top-level window '"''"'\"") {
      sketch = $0; sub(/.*"id":/, "", sketch); sub(/,.*/, "", sketch)
    }
    /"N":"core_commit_damage"/ {
      id = $0; sub(/.*"ws":/, "", id); sub(/[^0-9].*/, "", id)
      t = $3 + $4 / 1e9; n[id]++; if (!(id in first)) first[id] = t; last[id] = t
    }
    END { printf "%.1f\n", (n[sketch] > 1 ? (n[sketch] - 1) / (last[sketch] - first[sketch]) : 0) }
  ' "$work/timeline"
}
# Its first image is drawn once it has mapped a shared buffer of its own.
drawn() {
  kill -0 "$wl_pid" 2>/dev/null || give_up "the sketch ended on Wayland: $(cat "$work/wayland.err")"
  grep -q 'memfd:kit-frame' "/proc/$wl_pid/maps"
}
until_ok "the sketch drew no frame into shared memory on Wayland" drawn
row=$(measure "$wl_pid" "$weston_pid" wl_rate)
report Wayland weston "$row" "$wl_pid"
