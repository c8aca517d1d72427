#!/usr/bin/env bash
# What `make dist` made, as a user, a distribution and a software centre read it: every
# artefact there under its name, the package as lintian, desktop-file-validate and appstreamcli
# judge it, what each artefact holds, the project's version wherever a version is shown, the
# licence and the font's notice in each, and checksums that match.
#     bash artefacts.sh CASE DIST VERSION
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 CASE DIST VERSION" >&2; exit 2; }
CASE=$1 DIST=$2 VERSION=$3
HERE=$(cd "$(dirname "$0")" && pwd)
DEB=$DIST/circles_${VERSION}_amd64.deb
SETUP=$DIST/circles-$VERSION-setup.exe
WINDOWS_ZIP=$DIST/circles-$VERSION-windows.zip
WEB_ZIP=$DIST/circles-$VERSION-web.zip
SOURCE=$DIST/circles-$VERSION.tar.gz
APP_ID=io.github.circles_sketch.circles

work=$(mktemp -d "${TMPDIR:-/tmp}/circles-dist.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL $CASE: $*" >&2; exit 1; }
note() { echo "$CASE: $*"; }

for f in "$DEB" "$SETUP" "$WINDOWS_ZIP" "$WEB_ZIP" "$SOURCE" "$DIST/SHA256SUMS"; do
  [ -s "$f" ] || fail "$f is missing: make dist builds it"
done

unpacked() {
  mkdir -p "$work/deb"
  dpkg-deb -x "$DEB" "$work/deb"
  echo "$work/deb"
}

# Lintian's tags of a level: E (error), W (warning), I, P, X.
case_lintian() {
  local out
  # As root lintian says so on stderr; its tags are on stdout.
  out=$(lintian --pedantic --display-info --display-experimental --color never "$DEB" 2>/dev/null) ||
    [ -n "$out" ] || fail "lintian could not read $DEB"
  echo "$out"
  ! grep -E '^[EW]: ' <<<"$out" || fail "lintian has errors or warnings for $DEB"
  note "no error or warning ($(grep -c . <<<"$out" || true) other tags)"
}

case_desktop_entry() {
  local root entry
  root=$(unpacked)
  entry=$root/usr/share/applications/circles.desktop
  [ -f "$entry" ] || fail "no usr/share/applications/circles.desktop in the package"
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects circles.desktop"
  # The entry starts the installed program and a desktop groups its window under it: the
  # program's X window class.
  grep -qx 'Exec=circles' "$entry" || fail "Exec is not circles"
  grep -qx 'Icon=circles' "$entry" || fail "Icon is not circles"
  grep -qx 'StartupWMClass=Sketch' "$entry" || fail "StartupWMClass is not the window's class, Sketch"
  note "desktop-file-validate: no complaint"
}

case_metainfo() {
  local root info out
  root=$(unpacked)
  info=$root/usr/share/metainfo/$APP_ID.metainfo.xml
  [ -f "$info" ] || fail "no usr/share/metainfo/$APP_ID.metainfo.xml in the package"
  out=$(appstreamcli validate --no-net --pedantic "$info" 2>&1) || { echo "$out"; fail "appstreamcli rejects it"; }
  echo "$out"
  ! grep -E '^[EW]: ' <<<"$out" || fail "appstreamcli has errors or warnings"
  grep -q "<launchable type=\"desktop-id\">circles.desktop</launchable>" "$info" || fail "no launchable circles.desktop"
}

# Every file a user of the package gets, and nothing else.
case_package_contents() {
  local want got
  want=$(printf '%s\n' ./usr/bin/circles ./usr/share/applications/circles.desktop \
           ./usr/share/metainfo/$APP_ID.metainfo.xml ./usr/share/man/man1/circles.1.gz \
           ./usr/share/doc/circles/copyright ./usr/share/doc/circles/changelog.gz \
           ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/circles.png | sort)
  got=$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {print $6}' | sort)
  [ "$got" = "$want" ] || fail "the package's files differ from the release's: $(diff <(echo "$want") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
  local root size n
  root=$(unpacked)
  grep -q 'ELF 64-bit.*x86-64.*, stripped' <<<"$(file -b "$root/usr/bin/circles")" || fail "usr/bin/circles: $(file -b "$root/usr/bin/circles")"
  # Built with dpkg-buildflags' hardening: position-independent, read-only relocations bound
  # at start, fortified calls.
  local dynamic
  dynamic=$(readelf -dW "$root/usr/bin/circles")
  grep -q 'Flags: NOW PIE' <<<"$dynamic" || fail "usr/bin/circles is not a PIE bound now: $(grep FLAGS <<<"$dynamic" | tr -s ' ')"
  grep -q GNU_RELRO <<<"$(readelf -lW "$root/usr/bin/circles")" || fail "usr/bin/circles has no RELRO segment"
  grep -q '__[a-z]*_chk@' <<<"$(readelf -sW --dyn-syms "$root/usr/bin/circles")" || fail "usr/bin/circles calls no fortified function"
  for n in 16 22 24 32 48 64 128 256; do
    size=$(file -b "$root/usr/share/icons/hicolor/${n}x$n/apps/circles.png")
    [[ $size == "PNG image data, $n x $n,"* ]] || fail "the ${n}x$n icon is $size"
  done
  # Linked against what Debian 12 has, found by dpkg-shlibdeps: GLFW among them, from either of
  # Debian's builds of it, since the program finds X11's and Wayland's parts at run time.
  grep -q 'libglfw3 (>= [0-9.]*) | libglfw3-wayland (>= ' <<<"$(dpkg-deb -f "$DEB" Depends)" ||
    fail "Depends does not take GLFW from either library: $(dpkg-deb -f "$DEB" Depends)"
  note "$(echo "$want" | wc -l) files; Depends: $(dpkg-deb -f "$DEB" Depends)"
}

# The version, where each artefact shows one.
case_versions() {
  local root got
  root=$(unpacked)
  [ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "the package's version is $(dpkg-deb -f "$DEB" Version)"
  got=$( (zcat "$root/usr/share/man/man1/circles.1.gz" 2>/dev/null || true) | sed -n 's/^\.TH CIRCLES 1 "[^"]*" "circles \([^"]*\)".*/\1/p')
  [ "$got" = "$VERSION" ] || fail "the man page says version '$got'"
  got=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/$APP_ID.metainfo.xml" 2>/dev/null || true)
  [ "$got" = "$VERSION" ] || fail "the AppStream release entry says '$got'"
  got=$( (zcat "$root/usr/share/doc/circles/changelog.gz" 2>/dev/null || true) | sed -n '1s/^circles (\(.*\)) .*/\1/p')
  [ "$got" = "$VERSION" ] || fail "the changelog's entry says '$got'"
  unzip -q "$WINDOWS_ZIP" -d "$work/windows"
  got=$(python3 "$HERE/version_info.py" "$work/windows/circles-$VERSION-windows/circles.exe")
  [ "$got" = "OriginalFilename=circles.exe FileVersion=$VERSION ProductVersion=$VERSION" ] ||
    fail "the exe's resource: $got"
  got=$(python3 "$HERE/version_info.py" "$SETUP")
  [[ $got == *"ProductVersion=$VERSION"* ]] || fail "the installer's resource: $got"
  note "$VERSION in the package, man page, AppStream, changelog, the exe and the installer"
}

# What the zips and the tarball hold: a folder named as the zip, and in it what a user needs.
case_archives() {
  local got
  got=$(unzip -Z1 "$WINDOWS_ZIP" | sort | tr '\n' ' ')
  [ "$got" = "circles-$VERSION-windows/ circles-$VERSION-windows/LICENSE.txt circles-$VERSION-windows/README.txt circles-$VERSION-windows/circles.exe " ] ||
    fail "the Windows zip holds: $got"
  got=$(unzip -Z1 "$WEB_ZIP" | sed "s|^circles-$VERSION-web/||" | sort | tr '\n' ' ')
  [ "$got" = " LICENSE.txt README.txt index-threads.js index-threads.wasm index-threads.worker.js index.html index.js index.wasm " ] ||
    fail "the page's zip holds: $got"
  tar -tzf "$SOURCE" >"$work/source"
  for f in CMakeLists.txt LICENSE packaging/CMakeLists.txt src/main.cpp kit/kit.h; do
    grep -qx "circles-$VERSION/$f" "$work/source" || fail "the source tarball has no $f"
  done
  ! grep -v "^circles-$VERSION/" "$work/source" || fail "the source tarball has files outside circles-$VERSION/"
  ! grep -E "^circles-$VERSION/(build|dist)[^/]*/" "$work/source" || fail "the source tarball holds build output"
  note "the zips and the tarball hold what they should"
}

# The project's licence and the font's notice in every artefact.
case_licence() {
  local root
  root=$(unpacked)
  unzip -q "$WINDOWS_ZIP" -d "$work/windows"
  unzip -q "$WEB_ZIP" -d "$work/web"
  tar -xzf "$SOURCE" -C "$work" "circles-$VERSION/LICENSE"
  local f
  for f in "$root/usr/share/doc/circles/copyright" "$work/windows/circles-$VERSION-windows/LICENSE.txt" \
           "$work/web/circles-$VERSION-web/LICENSE.txt" "$work/circles-$VERSION/LICENSE"; do
    grep -q 'Permission is hereby granted, free of charge' "$f" || fail "no MIT licence in ${f#"$work"/}"
    grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$f" || fail "no Open Font License in ${f#"$work"/}"
    grep -q 'Dimitar Toshkov Zhekov' "$f" || fail "no font copyright notice in ${f#"$work"/}"
  done
  note "the licence and the font's notice in the package, both zips and the source"
}

case_checksums() {
  local listed
  listed=$(awk '{print $2}' "$DIST/SHA256SUMS" | sort | tr '\n' ' ')
  [ "$listed" = "circles-$VERSION-setup.exe circles-$VERSION-web.zip circles-$VERSION-windows.zip circles-$VERSION.tar.gz circles_${VERSION}_amd64.deb " ] ||
    fail "SHA256SUMS lists: $listed"
  (cd "$DIST" && sha256sum --quiet -c SHA256SUMS) || fail "a checksum does not match"
  note "five checksums, all matching"
}

declare -F "case_$CASE" >/dev/null || { echo "unknown case: $CASE" >&2; exit 2; }
"case_$CASE"
echo "PASS $CASE"
