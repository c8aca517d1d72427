#!/usr/bin/env bash
# Boots the Wine prefix that every test of the Windows tier copies: once a run, from nothing,
# so that no state of an earlier run reaches this one. Crashes end at once rather than wait on
# Wine's crash dialog, and the bus drivers (USB, HID, game controllers), which the sketch does
# not use, are left out (wine-env.sh): they cost a few per cent of a core while the sketch idles.
#   boot-prefix.sh PREFIX
set -euo pipefail
prefix=$1
source "$(dirname "$0")/wine-env.sh"
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix
# Whatever way this ends, a timeout's TERM included, nothing of this prefix is left running.
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# The server is started here, not by wineboot, with its streams on /dev/null: a server that
# inherited the caller's pipes would hold them open after this script ends.
"$WINESERVER" -p </dev/null >/dev/null 2>&1
"${WINE[@]}" wineboot --init </dev/null >"$prefix.boot.log" 2>&1 || { cat "$prefix.boot.log" >&2; exit 1; }
"${WINE[@]}" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null \
  >>"$prefix.boot.log" 2>&1 || { cat "$prefix.boot.log" >&2; exit 1; }
# The registry reaches its files when the server ends.
"$WINESERVER" -k || true
"$WINESERVER" -w
trap - EXIT
echo "booted $prefix"
