#!/usr/bin/env bash
# Starts the Windows sketch (SKETCH_EXE) under Wine in the current prefix, in place of this
# shell, so that its process is the one the scenario started: the one whose window it finds,
# whose status it reads and to which it sends Ctrl-C.
exec "$(dirname "$0")/wine.sh" "${SKETCH_EXE:?the sketch, a .exe}" "$@"
