#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix WINEPREFIX names, as the tier runs Wine
# (wine-env.sh); in place of this shell, so the program's process is the caller's child.
#
# The prefix's services (services.exe, rpcss, plugplay, explorer and kin) start with the
# first program run in it and take seconds of CPU and of the server's time doing so: started
# with the program under test, they fell in its first seconds, where frame rates of 54 a
# second with 80 ms gaps were measured. So the first time, a program that shows nothing starts
# them first, as a running Windows already has them, with its streams on /dev/null so that
# none holds the caller's. It runs with the caller's display: explorer, which they include,
# tells the prefix the screen's size, and a program that came before it was held to a default
# 1024 x 768 screen (a window of 1024 x 768 inside got a client area of 1024 x 753). They
# run on every core the machine has, not on those a scenario pinned the program to: they are
# Windows' own, not the program's (pinned with it, their start fell in a loaded measurement).
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
started=${WINEPREFIX:?the prefix to run in}/.services-started
if [ ! -e "$started" ]; then
  taskset -c "$(cat /sys/devices/system/cpu/online)" "${WINE[@]}" cmd /c exit </dev/null >/dev/null 2>&1 || true
  : >"$started"
fi
exec "${WINE[@]}" "$@"
