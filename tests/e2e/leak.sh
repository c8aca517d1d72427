#!/usr/bin/env bash
# A sanitizer build of the sketch, given a few hundred circles and some taken away again,
# ends on Escape with nothing leaked.
#   leak.sh clicks SKETCH PROBE KEEP_MODULES
# KEEP_MODULES is a preload that keeps shared libraries mapped until the process ends.
# GLFW unloads the GL driver when it terminates; what the driver still points to from its
# own data would then look leaked, and with the driver gone its frames could not even be
# named, let alone suppressed.
source "$(dirname "$0")/lib.sh"

case_clicks() {
  local keep_modules=${MORE[0]:?the keep-modules preload} asan
  asan=$(ldd "$SKETCH" | awk '/libasan/ {print $3}')
  [ -n "$asan" ] || fail "$SKETCH is not built with AddressSanitizer"
  # The sanitizer runtime must come first among the preloads.
  launch+=("LD_PRELOAD=$asan $keep_modules"
           "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
           "LSAN_OPTIONS=suppressions=$(dirname "$0")/lsan.supp:print_suppressions=1"
           "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  # Three piles of a hundred, clicked over a few seconds, so that frames are drawn with the
  # list growing through many reallocations; then fifty taken away again.
  local spot
  for spot in "250 250" "750 250" "500 550"; do
    # shellcheck disable=SC2086
    xdotool mousemove $spot click --repeat 100 --delay 10 1
  done
  xdotool key --repeat 50 --delay 10 BackSpace
  alive || fail "the sketch ended during the clicks"
  xdotool key Escape
  wait_exit
  if grep -E "LeakSanitizer|AddressSanitizer|runtime error" "$work/sketch.err" >&2; then
    fail "the sanitizers reported errors (status $exit_status)"
  fi
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  note "no leak reported after 300 circles, 50 removed"
  if grep -q "Suppressions used" "$work/sketch.err"; then
    note "suppressed: $(grep -A20 'Suppressions used' "$work/sketch.err" | tr -s ' \n' ' ')"
  fi
}

run_case
