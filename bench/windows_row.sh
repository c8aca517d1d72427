#!/usr/bin/env bash
# The Windows build beside the Linux build: frame_cost's seeded frames from each (update, the
# draw list and the CPU rasterizer without a window; then the program's own frame in a
# window of its platform, present included), on the same two cores with the X server and
# Wine's server held to them too, in alternating rounds so that a moment's load on a shared
# machine falls on both alike. The Windows build runs under Wine in a prefix of its own.
# Prints each count's medians over the rounds and the Windows build's speed as a share of the
# Linux build's (its frames/s over Linux's): the frame, its update and raster parts, and the
# frame in a window; then what each build's C runtime and threads cost (frame_cost --parts).
#     bench/windows_row.sh LINUX_FRAME_COST WINDOWS_FRAME_COST BOOTED_PREFIX
# CORES (default 0,1) are the two cores, ROUNDS (default 3) the rounds.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 LINUX_FRAME_COST WINDOWS_FRAME_COST BOOTED_PREFIX" >&2; exit 2; }
linux=$1 windows=$2
export WINE_BOOTED_PREFIX=$3
CORES=${CORES:-0,1}
ROUNDS=${ROUNDS:-3}
COUNTS="1000 2000 5000"
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../tests
work=$(mktemp -d "${TMPDIR:-/tmp}/sketch-windows-row.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The prefix's services start with its first program, on every core (wine.sh); the rounds
# come after, each build's lines tagged with its name.
rounds=$(cat <<SCRIPT
set -euo pipefail
"$tests/windows/wine.sh" cmd /c exit </dev/null >/dev/null 2>&1
for r in \$(seq 1 $ROUNDS); do
  "$linux" --window $COUNTS | sed 's/^/linux /'
  "$tests/windows/wine.sh" "$windows" --window $COUNTS </dev/null | tr -d '\r' | sed 's/^/windows /'
done
"$linux" --parts | sed 's/^/linux /'
"$tests/windows/wine.sh" "$windows" --parts </dev/null | tr -d '\r' | sed 's/^/windows /'

SCRIPT
)
taskset -c "$CORES" "$tests/with-xvfb.sh" "$tests/windows/in-prefix.sh" bash -c "$rounds" >"$work/lines"

echo
echo "  The Windows build under Wine beside the Linux build: frame_cost on cores $CORES, ms a frame, medians of $ROUNDS rounds"
printf "  %-7s %-7s %-31s %-31s %s\n" circles threads "linux: frame (update + raster)" "windows: frame (update + raster)" \
  "windows / linux frames/s"
printf "  %-7s %-7s %-31s %-31s %s\n" "" "" "      in a window" "      in a window" "frame, update, raster; in a window"
awk -v counts="$COUNTS" '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  $2 == "parts:" { parts[$1] = $0; next }
  {
    b = $1; n = $2
    inWindow = $4 == "in"
    for (i = 1; i <= NF; i++) {
      if ($i == "threads,") threads[n] = $(i - 1)
      if ($i == "threads,") { isa[b, n] = $(i + 1); sub(":", "", isa[b, n]) }
      if ($i == "update") u[b, n] = u[b, n] " " $(i + 1)
      if ($i == "raster") r[b, n] = r[b, n] " " $(i + 1)
      if ($i == "frame" && !inWindow) f[b, n] = f[b, n] " " $(i + 1)
      if ($i == "frame" && inWindow) w[b, n] = w[b, n] " " $(i + 1)
    }
  }
  END {
    split(counts, c, " ")
    for (k = 1; k in c; k++) {
      n = c[k]
      lf = median(f["linux", n]); lu = median(u["linux", n]); lr = median(r["linux", n]); lw = median(w["linux", n])
      wf = median(f["windows", n]); wu = median(u["windows", n]); wr = median(r["windows", n]); ww = median(w["windows", n])
      printf "  %-7d %-7s %6.2f (%5.2f + %5.2f) %-10s %6.2f (%5.2f + %5.2f) %-10s %.2fx, %.2fx, %.2fx; %.2fx\n",
             n, threads[n], lf, lu, lr, isa["linux", n], wf, wu, wr, isa["windows", n], lf / wf, lu / wu, lr / wr, lw / ww
      printf "  %-7s %-7s %6.2f %-24s %6.2f\n", "", "", lw, "", ww
    }
    print "\n  What the frame leans on that each platform gives (ns a call; us a frame for the band pool):"
    print "  " parts["linux"]
    print "  " parts["windows"]
  }' "$work/lines"
