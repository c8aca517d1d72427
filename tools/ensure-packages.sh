#!/usr/bin/env bash
# Installs whichever of the named Debian packages are missing: directly as root, otherwise
# through sudo. Does nothing, and needs no network, when all are present. A package that an
# installed one provides counts as present (a Node.js build of its own with npm inside
# provides npm, and conflicts with Debian's).
#   ensure-packages.sh PACKAGE...
set -euo pipefail
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | sed -n 's/^install ok installed|//p' |
           tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
    grep -qxF "$p" <<<"$provided" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" </dev/null
