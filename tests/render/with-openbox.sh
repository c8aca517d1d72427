#!/usr/bin/env bash
# Runs a command with openbox managing windows on $DISPLAY, started first and ended after.
#   with-openbox.sh COMMAND [ARGS...]
set -euo pipefail
openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null' EXIT
# A window manager announces itself on the root window once it manages windows.
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox took no charge" >&2; exit 1; }
"$@"
