#!/usr/bin/env bash
# Runs a command in a Wine prefix of its own, so that tests running side by side never share
# a Wine server (one server means one desktop: keys went to another test's window). The
# prefix is a copy of the booted one (WINE_BOOTED_PREFIX): the registry and small files
# copied, the system DLLs, which Wine only reads, linked. Its server is started first, with
# its streams on /dev/null, so that no process of Wine keeps the caller's pipes open; it is
# ended after with wineserver -k, which reaches only this prefix's processes.
#   in-prefix.sh COMMAND [ARGS...]
set -euo pipefail
booted=${WINE_BOOTED_PREFIX:?the booted prefix to copy}
[ -f "$booted/system.reg" ] || { echo "in-prefix.sh: $booted is not a booted Wine prefix" >&2; exit 2; }
source "$(dirname "$0")/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-wine.XXXXXX")
export WINEPREFIX=$work/prefix
server_started=

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$server_started" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

system32=drive_c/windows/system32
mkdir -p "$WINEPREFIX"
tar -C "$booted" --exclude="./$system32" -cf - . | tar -C "$WINEPREFIX" -xf -
cp -al "$booted/$system32" "$WINEPREFIX/$system32"
"$WINESERVER" -p </dev/null >/dev/null 2>&1
server_started=1
# The prefix's own services start with the first program run in it (wine.sh); the cleanup's
# wineserver -k ends them.
status=0
"$@" || status=$?
exit "$status"
