#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix WINEPREFIX names, as the tier runs Wine
# (wine-env.sh); in place of this shell, so the program's process is the caller's child.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
exec "${WINE[@]}" "$@"
