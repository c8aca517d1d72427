#!/usr/bin/env bash
# Frames follow the display's refresh rate as it is now: a mode switched while the sketch
# runs sets the new rate within a second or so, and a rate no display has (1 Hz, 1000 Hz)
# counts as none, 60 a second. A clock stepped back an hour changes nothing a person sees.
#     bash display_rate.sh CASE SKETCH PROBE FRAMES
source "$(dirname "$0")/lib.sh"

FRAMES=${MORE[0]:?the frames tool}
# The fast mode: 144 Hz, or less where each frame's present costs most of such a period (a
# software GL showing the CPU's frames).
HIGH_HZ=${E2E_HIGH_HZ:-144}

# Frames a second within [LOW, HIGH] in one of three 2-second windows (a machine shared with
# other work can hold the sketch up for a moment; a wrong rate is wrong in every window).
expect_rate() {
  local low=$1 high=$2 out rate rates=() try
  for try in 1 2 3; do
    out=$("$FRAMES" "$win" 2) || fail "no frame rate: $out"
    rate=${out%% frames/s*}
    awk -v r="$rate" -v lo="$low" -v hi="$high" 'BEGIN { exit !(r >= lo && r <= hi) }' && {
      note "$out"
      return 0
    }
    rates+=("$rate")
  done
  fail "${rates[*]} frames/s, want $low to $high"
}

# A mode of the screen's own size whose refresh rate is HZ: the pixel clock over the totals.
add_mode() {
  local hz=$1 clock
  clock=$(awk -v hz="$hz" 'BEGIN { printf "%.4f", 1688 * 1066 * hz / 1e6 }')
  xrandr --newmode "rate$hz" "$clock" 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  xrandr --addmode screen "rate$hz"
}

set_rate() {
  xrandr --output screen --mode "rate$1"
  # The rate is read again every second.
  sleep 1.2
}

case_follows_mode() {
  start_xvfb
  local hz
  for hz in 30 "$HIGH_HZ" 1 1000; do add_mode "$hz"; done
  xrandr --output screen --mode rate30
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  expect_rate 28.5 32
  set_rate "$HIGH_HZ"
  # Never past the mode's rate; but short of it where the machine's other work leaves the
  # sketch too little time for each frame, so only faster than any other pace it knows: the
  # old mode's 30, or the 60 of a rate unknown.
  expect_rate 63.3 "$(awk -v h="$HIGH_HZ" 'BEGIN { print h * 1.055 }')"
  set_rate 1
  expect_rate 57 63
  set_rate 1000
  expect_rate 57 63
}

# libfaketime's clock, from a file the scenario rewrites while the sketch runs.
case_clock_stepped_back() {
  local library
  library=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1)
  [ -n "$library" ] || fail "libfaketime is not installed"
  echo "+0" >"$work/faketime"
  launch+=(LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$work/faketime" FAKETIME_NO_CACHE=1)
  start_xvfb
  start_sketch
  probe help-text "$win" "$DEADLINE" >/dev/null || fail "the first frame"
  press_free 1
  expect_count 1 "after a press,"
  echo "-3600" >"$work/faketime"
  note "clock stepped back an hour"
  expect_rate 57 63
  local t0
  t0=$(now_ms)
  xdotool key Escape
  wait_exit
  [ "$exit_status" -eq 0 ] || fail "exit status $exit_status, want 0"
  note "Escape answered in $(($(now_ms) - t0)) ms"
}

run_case
