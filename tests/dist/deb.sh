#!/usr/bin/env bash
# The package as a user has it: installed with apt-get from the file, its version the
# project's, the command on the PATH with its man page, the program drawing a press's circle
# under Xvfb and ending with 0 on Escape (the end-to-end tier's scenario, on the installed
# program), then removed with apt-get remove --purge, leaving none of its files. It changes
# the machine's packages: the test machines are throwaway, and it is run alone.
#     bash deb.sh DEB VERSION PROBE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 DEB VERSION PROBE" >&2; exit 2; }
DEB=$(realpath "$1") VERSION=$2 PROBE=$3
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL deb: $*" >&2; exit 1; }
note() { echo "deb: $*"; }

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo -n); fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)
installed() { grep -q 'install ok installed' <<<"$(dpkg-query -W -f='${Status}' circles 2>/dev/null)"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/circles-deb.XXXXXX")
ours=
cleanup() {
  local status=$?
  # A failure part way leaves the machine as it found it.
  if [ -n "$ours" ] && installed; then "${apt[@]}" remove --purge circles >/dev/null 2>&1 || true; fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

installed && fail "circles is installed already: this test installs and removes it itself"
# Whatever on the system bears the name, before and after: what the package's scripts might
# leave beside its own files. (Not the whole tree: other packages come and go meanwhile.)
named() { find /usr /etc /opt /var -xdev -name '*circles*' 2>/dev/null | sort; }
named >"$work/named-before"
ours=1
"${apt[@]}" install "$DEB" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install $DEB"; }
installed || fail "apt-get install succeeded but circles is not installed"
got=$(dpkg-query -W -f='${Version}' circles)
[ "$got" = "$VERSION" ] || fail "the installed package's version is $got, want $VERSION"
[ "$(command -v circles)" = /usr/bin/circles ] || fail "circles on the PATH is '$(command -v circles)', want /usr/bin/circles"
if command -v man >/dev/null; then
  grep -qx /usr/share/man/man1/circles.1.gz <<<"$(man -w circles 2>/dev/null)" || fail "man finds no circles page"
fi
dpkg-query -L circles | sort >"$work/files"
note "installed $got: $(grep -c . "$work/files") paths"

# A press draws a circle, Escape ends it with 0: as the end-to-end tier judges the sketch.
bash "$HERE/../e2e/quit.sh" escape /usr/bin/circles "$PROBE" || fail "the installed circles under Xvfb"

"${apt[@]}" remove --purge circles >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get remove --purge circles"; }
installed && fail "circles is still installed after apt-get remove --purge"
status=$(dpkg-query -W -f='${Status}' circles 2>/dev/null || true)
[[ -z $status || $status == *not-installed ]] || fail "dpkg still has circles as '$status'"
# Every file it had is gone, and every folder that was its own; shared folders (usr/bin,
# the icon theme's) stay.
left=()
while read -r path; do
  if [ -d "$path" ]; then
    [ -z "$(dpkg-query -S "$path" 2>/dev/null)" ] && [[ $path == */circles* ]] && left+=("$path")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left behind after the purge: ${left[*]}"
named >"$work/named-after"
left_named=$(comm -13 "$work/named-before" "$work/named-after" | tr '\n' ' ')
[ -z "$left_named" ] || fail "left behind after the purge: $left_named"
note "removed: none of its $(grep -c . "$work/files") paths left"
echo "PASS deb"
