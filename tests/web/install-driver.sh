#!/usr/bin/env bash
# Installs the web tier's browser driver, puppeteer-core as package-lock.json pins it, into
# FOLDER/node_modules with npm ci (the lock names versions and hashes, npm its own registry),
# unless that lock's install is there already. No browser is downloaded: the tier drives
# Debian's chromium and firefox-esr.
#   install-driver.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$1
if cmp -s "$here/package-lock.json" "$folder/package-lock.json" && [ -f "$folder/node_modules/.package-lock.json" ]; then
  exit 0
fi
mkdir -p "$folder"
cp "$here/package.json" "$here/package-lock.json" "$folder/"
cd "$folder"
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error </dev/null
echo "puppeteer-core $(node -p 'require("puppeteer-core/package.json").version') in $folder/node_modules"
