#!/bin/sh
# Runs two builds' raster_digests, the host's and another architecture's (under its
# emulator), and fails unless every frame has one digest across both: the same pixels from
# every path on both.
#   same_pixels.sh HOST_RASTER_DIGESTS [EMULATOR ARGS...] OTHER_RASTER_DIGESTS
set -eu
host=$("$1")
shift
other=$("$@")
[ -n "$host" ] && [ -n "$other" ] || { echo "no digests" >&2; exit 1; }
split=$(printf '%s\n%s\n' "$host" "$other" | sort -u | awk '{print $1}' | uniq -d)
if [ -n "$split" ]; then
  echo "frames drawn differently:" >&2
  printf '%s\n%s\n' "$host" "$other" | sort | uniq -c | grep -F "$split" >&2
  exit 1
fi
echo "$(printf '%s\n' "$other" | wc -l) digests agree with $(printf '%s\n' "$host" | wc -l) from the host"
