# make run    build and open the sketch
# make test   build and run every test tier (unit, render, end to end, sanitizers), and core's
#             unit tests cross-built for aarch64 under qemu-user
# make bench  frame cost of the renderers, side by side
# make web    build the sketch as a web page and serve it on 127.0.0.1 (WEB_PORT, 0 for any free one)
# make windows  build the sketch for Windows: build-windows/sketch.exe, one statically linked file,
#             the release build stripped, its debug information beside it in sketch.exe.debug
#
# Each target first installs the Debian packages it needs, then configures with CMake. Where
# there is no apt-get (macOS, Fedora, Arch) it says once what the build needs and goes on:
# `make run` builds and opens the sketch, `make test` runs the unit tier.

BUILD      ?= build
GLFW_BUILD ?= build-glfw
ASAN_BUILD ?= build-asan
ARM_BUILD  ?= build-aarch64
WEB_BUILD  ?= build-web
WINDOWS_BUILD ?= build-windows
WEB_PORT   ?= 8000
JOBS       ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu)

BUILD_PACKAGES = cmake g++ make gzip console-setup-linux libglfw3-dev libgl-dev libgl1-mesa-dri \
                 libx11-dev libxext-dev libxrandr-dev
TEST_PACKAGES  = $(BUILD_PACKAGES) googletest libgtest-dev xvfb xauth xdotool imagemagick faketime \
                 x11-utils x11-apps libxtst-dev procps openbox x11-xserver-utils \
                 x11-xkb-utils libxdamage-dev g++-aarch64-linux-gnu qemu-user \
                 weston libwayland-dev
BENCH_PACKAGES = $(BUILD_PACKAGES) xvfb xauth xdotool libxdamage-dev util-linux $(WINDOWS_PACKAGES) wine64
# The web page: Emscripten (its JavaScript tools need acorn); for the web tier and its
# benchmark, Chromium and Firefox ESR driven with puppeteer-core (npm installs it into the
# build folder), Python with PIL, and ss for the server's backlog.
WEB_PACKAGES   = cmake make gzip console-setup-linux emscripten binaryen nodejs node-acorn npm \
                 chromium firefox-esr python3 python3-pil libegl-mesa0 libgl1-mesa-dri iproute2
# Windows: Debian's MinGW-w64 (POSIX threads, its binutils for windres, objcopy and strip) and
# the GL loader generator; the build machine's g++ makes the font tool and its python3 draws
# the icon during the build. Its tier runs under Wine, with GoogleTest built from Debian's
# sources; its end-to-end scenarios use the native build's tools, xdotool, the X utilities,
# ImageMagick and script's terminal.
WINDOWS_PACKAGES      = cmake make gzip console-setup-linux g++ g++-mingw-w64-x86-64-posix \
                        binutils-mingw-w64-x86-64 python3 python3-glad
WINDOWS_TEST_PACKAGES = $(WINDOWS_PACKAGES) wine64 googletest xvfb xauth xdotool x11-utils imagemagick bsdutils
WINDOWS_CONFIG = -DCMAKE_TOOLCHAIN_FILE=kit/windows/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
# Emscripten's tools find Debian's node modules, and keep the libraries they build in the
# build folder: Debian's own cache is read-only and incomplete.
WEB_ENV        = NODE_PATH=/usr/share/nodejs EM_CACHE=$(abspath $(WEB_BUILD))/emcache EM_FROZEN_CACHE=

ifeq ($(shell command -v apt-get 2>/dev/null),)
ENSURE := @true
$(info No apt-get here: install CMake, a C++17 compiler, GLFW 3.3 and OpenGL with this system's \
packages (macOS with Homebrew: brew install cmake glfw, and googletest for make test; Fedora: dnf install cmake gcc-c++ glfw-devel \
mesa-libGL-devel; Arch: pacman -S cmake glfw). The build goes on with what is there.)
else
ENSURE := @tools/ensure-packages.sh
endif

.PHONY: run test bench build clean web web-build windows

build:
	$(ENSURE) $(BUILD_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sketch

run: build
	./$(BUILD)/sketch

ifeq ($(shell uname -s),Linux)
test:
	$(ENSURE) $(TEST_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSKETCH_SANITIZE=ON -DSKETCH_TESTS=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
# The desktop on GLFW and GL alone (no X11): its tiers under Xvfb through GLFW's X11 backend,
# and the Wayland tier, the same program on GLFW's Wayland build under weston (the build
# fetches that library with apt-get download).
	@cmake -S . -B $(GLFW_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_X11=OFF -DSKETCH_TESTS=ON >/dev/null
	@cmake --build $(GLFW_BUILD) -j $(JOBS)
	@$(MAKE) --no-print-directory web-build
	@cmake -S . -B $(ARM_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DSKETCH_CORE_ONLY=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_HOST_RASTER_DIGESTS=$(abspath $(BUILD))/tests/unit/raster_digests >/dev/null
	@cmake --build $(ARM_BUILD) -j $(JOBS)
	$(ENSURE) $(WINDOWS_TEST_PACKAGES)
	@cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CONFIG) -DSKETCH_TESTS=ON \
	       -DSKETCH_E2E_TOOLS=$(abspath $(BUILD))/tests/e2e >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(GLFW_BUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|render|e2e|wayland'
	cd $(ARM_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|render|leak'
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)
else
# Elsewhere (macOS) the tiers that need Xvfb, Wine or Emscripten cannot run: the unit tier.
test:
	$(ENSURE) $(BUILD_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target unit_tests out_of_memory_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L unit
endif

# First on two cores, as a small machine has them: the X server and the benchmark both held
# to them, llvmpipe told so; then on the whole machine; then the real program's CPU use with
# the X server's, from outside; then the Windows build under Wine beside the Linux build, on
# the same two cores.
bench:
	$(ENSURE) $(BENCH_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sketch_bench sketch bench_frames frame_cost
	LP_NUM_THREADS=2 taskset -c 0,1 tests/with-xvfb.sh ./$(BUILD)/bench/sketch_bench
	tests/with-xvfb.sh ./$(BUILD)/bench/sketch_bench
	bench/cpu_use.sh ./$(BUILD)/sketch ./$(BUILD)/bench/bench_frames
	@cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CONFIG) -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target frame_cost
	@tests/windows/boot-prefix.sh $(abspath $(WINDOWS_BUILD))/wine/bench >/dev/null
	bench/windows_row.sh ./$(BUILD)/bench/frame_cost ./$(WINDOWS_BUILD)/bench/frame_cost.exe $(abspath $(WINDOWS_BUILD))/wine/bench

# The page's two modules: one thread, and threads (a second build, its pages beside the first's).
web-build:
	$(ENSURE) $(WEB_PACKAGES)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD)/threads -DCMAKE_BUILD_TYPE=Release -DKIT_WEB_THREADS=ON \
	  -DKIT_WEB_PAGES=$(abspath $(WEB_BUILD)) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD)/threads -j $(JOBS)

web: web-build
	kit/web/serve.py $(WEB_BUILD)/page $(WEB_PORT)

windows:
	$(ENSURE) $(WINDOWS_PACKAGES)
	@cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CONFIG) -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target sketch

clean:
	rm -rf $(BUILD) $(GLFW_BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(ARM_BUILD) $(WINDOWS_BUILD)
