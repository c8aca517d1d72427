# desktop-lib.sh: what the Windows tier's own scenarios add to the end-to-end tier's lib.sh,
# which they source first: a screen of a given size, the prefix's registry (Wine's virtual
# desktop, where Windows' own move and size loop runs; the screen's DPI), the sketch's window
# geometry, and screenshots judged with ImageMagick.
WINDOWS_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# As lib.sh's start_xvfb, on a screen of WxH.
start_xvfb_of() { xvfb_on "${1}x24"; }

# The prefix's registry, once the display is there: the first program run in the prefix
# starts its services on it (wine.sh).
reg_add() {
  "$WINDOWS_TESTS/wine.sh" reg add "$@" /f </dev/null >"$work/reg.log" 2>&1 || { cat "$work/reg.log" >&2; fail "reg add $*"; }
}

# The sketch's windows inside a virtual desktop of WxH of their own, as winecfg sets it for one
# program: its frame is Windows' own, and so is the loop that moves and sizes it.
use_virtual_desktop() {
  local exe
  exe=$(basename "${SKETCH_EXE:?the sketch, a .exe}")
  reg_add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\Explorer" /v Desktop /t REG_SZ /d sketch
  reg_add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v sketch /t REG_SZ /d "$1"
}

# The screen's density, in dots an inch, for programs started from now on.
use_dpi() {
  reg_add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$1"
}

# The window's place and size on the screen: sets wx wy ww wh.
wx= wy= ww= wh=
geometry() {
  read -r wx wy ww wh < <(xwininfo -id "$win" | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
}

# Waits until the window's geometry is "X Y W H" (a word "-" matches anything).
wait_geometry() {
  local want=("$@") end=$(($(now_ms) + DEADLINE * 1000)) got i ok
  while :; do
    geometry
    got=("$wx" "$wy" "$ww" "$wh")
    ok=1
    for i in 0 1 2 3; do [ "${want[i]}" = - ] || [ "${want[i]}" = "${got[i]}" ] || ok=; done
    [ -z "$ok" ] || return 0
    [ "$(now_ms)" -lt "$end" ] || fail "the window stayed at ${got[*]}, want ${want[*]}"
    sleep 0.02
  done
}

# A screenshot of the window, as a PNG file.
shoot() { import -window "$win" "$1" || fail "no screenshot of the window"; }

# Pixels in the rectangle W H X Y of a screenshot other than the colour given (black unless told).
pixels_unlike() {
  convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -fill white +opaque "${6:-black}" \
    -format '%[fx:round(mean*w*h)]' info:
}

# The bounding box of what a screenshot's rectangle W H X Y shows other than black: "W H X Y".
ink_box() {
  convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -trim -format '%w %h %X %Y' info: | tr -d +
}

# Frames counted from outside, in range within up to three windows of SECONDS (as
# framerate.sh measures): a moment's stall of a shared machine reads low once, a loop that
# stopped in every window.
frames_in_range() {
  local seconds=$1 low=$2 high=$3 out rate try rates=()
  for try in 1 2 3; do
    out=$("$FRAMES" "$win" "$seconds") || out="0 frames/s: $out"
    note "$out"
    rate=${out%% frames/s*}
    awk -v r="$rate" -v lo="$low" -v hi="$high" 'BEGIN { exit !(r >= lo && r <= hi) }' && return 0
    rates+=("$rate")
  done
  fail "${rates[*]} frames/s in three windows of $seconds s, want $low to $high"
}
