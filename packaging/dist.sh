#!/usr/bin/env bash
# Builds a release into dist/, every file named with the version of CMake's project():
#   circles_VERSION_amd64.deb        CPack's DEB, built with dpkg-buildflags' hardening
#   circles-VERSION-setup.exe        the NSIS installer, per user
#   circles-VERSION-windows.zip      the portable exe, README.txt, LICENSE.txt
#   circles-VERSION-web.zip          the page's files, README.txt, LICENSE.txt
#   circles-VERSION.tar.gz           the source tree at HEAD (git archive)
#   SHA256SUMS                       over all of them
# in build folders of its own: build-dist (the desktop), build-dist-windows, build-dist-web.
#   dist.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
DIST=${DIST:-dist}
# The desktop release folder holds the dist tests too; the test tier's tools come from there.
DIST_BUILD=${DIST_BUILD:-build-dist}
WINDOWS_DIST_BUILD=${WINDOWS_DIST_BUILD:-$DIST_BUILD-windows}
WEB_DIST_BUILD=${WEB_DIST_BUILD:-$DIST_BUILD-web}

# What the three builds and the packages need, as the Makefile's targets install it.
if command -v apt-get >/dev/null; then
  tools/ensure-packages.sh cmake g++ make gzip git console-setup-linux libglfw3-dev libgl-dev libx11-dev \
    libxext-dev libxrandr-dev libwayland-dev dpkg-dev file python3 g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 python3-glad nsis zip emscripten binaryen nodejs node-acorn
fi

version=$(sed -n 's/^project(circles VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "dist.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
mkdir -p "$DIST"
rm -f "$DIST"/circles[_-]"$version"* "$DIST/SHA256SUMS"

# Linux: the flags Debian builds its own packages with, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$DIST_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_RELEASE=ON -DSKETCH_TESTS=OFF \
      "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build "$DIST_BUILD" -j "$jobs"
(cd "$DIST_BUILD" && cpack -G DEB >/dev/null)
cp "$DIST_BUILD/package/circles_${version}_amd64.deb" "$DIST/"

# Windows: the release exe, named circles.exe, into an installer and a zip.
cmake -S . -B "$WINDOWS_DIST_BUILD" -DCMAKE_TOOLCHAIN_FILE=kit/windows/mingw-w64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DSKETCH_RELEASE=ON -DSKETCH_TESTS=OFF >/dev/null
cmake --build "$WINDOWS_DIST_BUILD" -j "$jobs" --target sketch packaging_files
packaging=$WINDOWS_DIST_BUILD/packaging
makensis -V2 -NOCD "$packaging/installer.nsi"
cp "$packaging/circles-$version-setup.exe" "$DIST/"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/circles-$version-windows"
cp "$WINDOWS_DIST_BUILD/circles.exe" "$packaging/README.txt" "$packaging/LICENSE.txt" "$stage/circles-$version-windows/"
(cd "$stage" && zip -qrX9 "circles-$version-windows.zip" "circles-$version-windows")
cp "$stage/circles-$version-windows.zip" "$DIST/"

# The page: its two modules, one thread and threads, built as make web-build builds them.
web_env=(env NODE_PATH=/usr/share/nodejs "EM_CACHE=$PWD/$WEB_DIST_BUILD/emcache" EM_FROZEN_CACHE=)
"${web_env[@]}" emcmake cmake -S . -B "$WEB_DIST_BUILD" -DCMAKE_BUILD_TYPE=Release -DSKETCH_RELEASE=ON >/dev/null
"${web_env[@]}" cmake --build "$WEB_DIST_BUILD" -j "$jobs" --target sketch
"${web_env[@]}" emcmake cmake -S . -B "$WEB_DIST_BUILD/threads" -DCMAKE_BUILD_TYPE=Release -DSKETCH_RELEASE=ON \
  -DKIT_WEB_THREADS=ON "-DKIT_WEB_PAGES=$PWD/$WEB_DIST_BUILD" >/dev/null
"${web_env[@]}" cmake --build "$WEB_DIST_BUILD/threads" -j "$jobs" --target sketch
page=$stage/circles-$version-web
mkdir "$page"
for f in index.html index.js index.wasm index-threads.js index-threads.wasm index-threads.worker.js; do
  cp "$WEB_DIST_BUILD/page/$f" "$page/"
done
cp "$WEB_DIST_BUILD/packaging/README.txt" "$WEB_DIST_BUILD/packaging/LICENSE.txt" "$page/"
(cd "$stage" && zip -qrX9 "circles-$version-web.zip" "circles-$version-web")
cp "$stage/circles-$version-web.zip" "$DIST/"

# The source: the tree as committed at HEAD.
git archive --format=tar.gz --prefix="circles-$version/" -o "$DIST/circles-$version.tar.gz" HEAD

(cd "$DIST" && sha256sum "circles_${version}_amd64.deb" "circles-$version-setup.exe" "circles-$version-windows.zip" \
   "circles-$version-web.zip" "circles-$version.tar.gz" >SHA256SUMS)
ls -l "$DIST"
