#!/usr/bin/env bash
# Runs a command against a private Xvfb server, which is started first and ended after.
#   with-xvfb.sh [--depth D] [--size WxH] [--cc CLASS] COMMAND [ARGS...]
# The display number is the one Xvfb picks (-displayfd), so runs never collide. The screen is
# WxH (1280x1024 unless told) at depth D (24 unless told); --cc gives the default visual's
# class as Xvfb numbers them (3: PseudoColor at depth 8).
set -euo pipefail
depth=24
size=1280x1024
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --depth) depth=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --cc) extra+=(-cc "$2"); shift 2 ;;
    *) break ;;
  esac
done
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
Xvfb -displayfd 3 -screen 0 "${size}x$depth" "${extra[@]}" -noreset -nolisten tcp 3>"$fifo_dir/display" 2>"$fifo_dir/log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
for _ in $(seq 1 200); do
  [ -s "$fifo_dir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$fifo_dir/log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$fifo_dir/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fifo_dir/display")"
"$@"
