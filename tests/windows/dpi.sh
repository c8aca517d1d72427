#!/usr/bin/env bash
# The screen's density: at CASE dots an inch (144 is 150 %, 192 is 200 %) the sketch's
# 1024 x 768 units take 1024 x 768 x CASE / 96 of the screen's pixels, its text is that much
# taller and wider, sharp, and a press lands under the pointer, as at 96 dpi.
#     bash dpi.sh CASE SKETCH PROBE
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/desktop-lib.sh"

# The help text's box in the first frame shown: sets text (its "W H X Y").
text=
first_text() {
  local shot=$work/text.png end=$(($(now_ms) + DEADLINE * 1000))
  until shoot "$shot" && text=$(ink_box "$shot" $((ww * 3 / 4)) $((wh / 8)) 0 0) && [ "${text%% *}" -gt 50 ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "no help text at the window's top left"
    sleep 0.05
  done
}

stop_sketch() {
  kill -INT "$sketch_pid"
  wait_exit
}

# Whether measured is scale times at one, within tolerance pixels.
scaled() { awk -v m="$1" -v b="$2" -v k="$3" -v t="$4" 'BEGIN { d = m - b * k; exit !(d <= t && d >= -t) }'; }

# Where the circle of a press at (X, Y) is in three screenshots, as the probe sees its core:
# sets path to "X1 Y1 SIZE1 ... X3 Y3 SIZE3".
path=
circle_path() {
  local out p n=0 end=$(($(now_ms) + DEADLINE * 1000))
  path=
  while [ "$n" -lt 3 ]; do
    out=$(probe circles "$win")
    if [ "$(head -n 1 <<<"$out" | awk '{print $2}')" = 1 ]; then
      p=$(sed -n 2p <<<"$out" | sed 's/.*core at (\([0-9.]*\), \([0-9.]*\)) \([0-9]*\)x.*/\1 \2 \3/')
      path="$path $p"
      n=$((n + 1))
    fi
    [ "$(now_ms)" -lt "$end" ] || fail "the press made no circle to follow"
  done
}

case_dpi() {
  local dpi=$1 k width height base
  k=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
  start_xvfb_of 2560x1600

  use_dpi 96
  start_sketch
  geometry
  [ "$ww" -eq 1024 ] && [ "$wh" -eq 768 ] || fail "at 96 dpi the window is ${ww}x$wh, want 1024x768"
  first_text
  base=$text
  note "at 96 dpi: the window 1024x768, its text $base (W H X Y)"
  stop_sketch

  use_dpi "$dpi"
  start_sketch
  geometry
  width=$(awk -v k="$k" 'BEGIN { print 1024 * k }') height=$(awk -v k="$k" 'BEGIN { print 768 * k }')
  [ "$ww" -eq "$width" ] && [ "$wh" -eq "$height" ] || fail "at $dpi dpi the window is ${ww}x$wh, want ${width}x$height"
  first_text
  note "at $dpi dpi: the window ${ww}x$wh, its text $text"
  local i m b
  read -ra m <<<"$text"
  read -ra b <<<"$base"
  for i in 0 1 2 3; do
    # Glyphs snap to whole units, so the box is the unit box scaled, give or take a pixel
    # of its edge's coverage.
    scaled "${m[i]}" "${b[i]}" "$k" 2 || fail "the text's box is $text at $dpi dpi, $base at 96: want $k times"
  done

  # The press at (X, Y): the circle's core, 35 units, is 35 x k pixels round, and its path
  # runs back to the press (it moves on in a straight line from where it was made).
  local x=$((ww * 3 / 5)) y=$((wh * 11 / 20))
  press "$x" "$y" 1
  circle_path
  note "pressed at $x,$y; the core since (x y size): $path"
  awk -v x="$x" -v y="$y" -v k="$k" -v p="$path" 'BEGIN {
    split(p, v, " ")
    for (i = 3; i <= 9; i += 3) if (v[i] < 70 * k - 6 || v[i] > 70 * k + 6) { print "a core " v[i] " pixels round"; exit 1 }
    dx = v[7] - v[1]; dy = v[8] - v[2]; len = sqrt(dx * dx + dy * dy)
    # Off the line through the three places, and ahead of where the first one was.
    if (len < 1) { off = sqrt((v[1] - x) ^ 2 + (v[2] - y) ^ 2); ahead = 0 }
    else { off = ((v[1] - x) * dy - (v[2] - y) * dx) / len; ahead = ((x - v[1]) * dx + (y - v[2]) * dy) / len }
    if (off < 0) off = -off
    if (off > 4 || ahead > 4) { printf "the press is %.1f pixels off the path and %.1f ahead of it\n", off, ahead; exit 1 }
  }' || fail "the circle did not start under the pointer"
}

run_case_dpi() {
  [[ $CASE =~ ^[0-9]+$ ]] || { echo "unknown case: $CASE" >&2; exit 2; }
  case_dpi "$CASE"
  echo "PASS $CASE"
}

run_case_dpi
