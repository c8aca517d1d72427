#!/usr/bin/env bash
# Puts GLFW's Wayland build, Debian's libglfw3-wayland, in OUT as libglfw.so.3: the soname the
# sketch is linked with, so that LD_LIBRARY_PATH=OUT runs the same binary on Wayland. The
# package conflicts with the libglfw3 that builds the sketch, so it is unpacked, not installed.
#   fetch-glfw-wayland.sh OUT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUT" >&2; exit 2; }
out=$1
package=libglfw3-wayland

version=$(apt-cache policy "$package" 2>/dev/null | awk '/Candidate:/ { print $2 }')
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
  echo "$0: apt's package lists have no $package: run 'apt-get update' (as root, or with sudo), then build again" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# As root apt would hand the download to its own unprivileged user, who cannot write here.
as_who=()
[ "$(id -u)" -ne 0 ] || as_who=(-o APT::Sandbox::User=root)
(cd "$tmp" && apt-get download -qq "${as_who[@]}" "$package=$version") ||
  { echo "$0: could not download $package $version" >&2; exit 1; }
dpkg-deb -x "$tmp/${package}_"*.deb "$tmp/root"
lib=$(find "$tmp/root" -type f -name 'libglfw.so.3*' | head -n 1)
[ -n "$lib" ] || { echo "$0: $package $version holds no libglfw.so.3" >&2; exit 1; }
# grep reads on to the end: leaving early would fail nm on a closed pipe.
nm -D --defined-only "$lib" | grep ' glfwGetWaylandDisplay$' >/dev/null ||
  { echo "$0: $lib is not a Wayland build of GLFW" >&2; exit 1; }
mkdir -p "$out"
cp "$lib" "$out/libglfw.so.3.part"
mv "$out/libglfw.so.3.part" "$out/libglfw.so.3"
echo "$package $version in $out"
