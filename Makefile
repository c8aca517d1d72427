# make run           build and open the sketch
# make test          every test tier below, one after another (TEST_TIERS)
# make test-unit     the unit tier (no window) of both desktop builds, with X11 and without
# make test-render   real GL under Xvfb, in-process, both desktop builds
# make test-e2e      the real program under Xvfb, both desktop builds
# make test-web      the page in Chromium and Firefox
# make test-wayland  both desktop builds on GLFW's Wayland build, under weston
# make test-windows  the Windows build's unit, render and end-to-end tiers under Wine
# make test-asan     the unit, render and leak tests under AddressSanitizer and UBSan
# make test-aarch64  core's unit tests cross-built for aarch64, under qemu-user
# make test-dist     what make dist made: the validators, and each package installed, run and
#                    removed as a user would (it installs and purges the package circles here)
# make bench         frame cost of the renderers, side by side
# make dist          the release into dist/ (packaging/dist.sh): circles_VERSION_amd64.deb, the
#                    Windows installer and zip, the page's zip, the source tarball, SHA256SUMS
# make web           build the sketch as a web page and serve it on 127.0.0.1 (WEB_PORT, 0 for
#                    any free one)
# make windows       build the sketch for Windows: build-windows-run/sketch.exe, one
#                    statically linked file, the release build stripped, its debug information
#                    beside it in sketch.exe.debug
#
# Each target first installs the Debian packages it needs, then configures with CMake and
# builds what it runs, so each runs alone. Where there is no apt-get (macOS, Fedora, Arch) it
# says once what the build needs and goes on: `make run` builds and opens the sketch, `make test`
# runs the unit tier.
#
# A folder for each set of settings, so that no target re-configures another's; each is a
# variable (make test-unit BUILD=elsewhere):
#   BUILD              build          the desktop with X11, tests on
#   GLFW_BUILD         build-glfw     the desktop on GLFW and GL alone, tests on
#   ASAN_BUILD         build-asan     the desktop under the sanitizers, tests on
#   ARM_BUILD          build-aarch64  core alone, cross-built
#   WEB_BUILD          build-web      the page's two modules
#   WINDOWS_BUILD      build-windows  the Windows build, tests on
#   RUN_BUILD          build-run      the program and the benchmark, no tests (run, build, bench)
#   WINDOWS_RUN_BUILD  build-windows-run  the Windows program alone (windows, bench)
#   DIST_BUILD         build-dist     the release's desktop build and the dist tier (its Windows
#                                     and page builds beside it: build-dist-windows, -web)

BUILD      ?= build
GLFW_BUILD ?= build-glfw
ASAN_BUILD ?= build-asan
ARM_BUILD  ?= build-aarch64
WEB_BUILD  ?= build-web
WINDOWS_BUILD ?= build-windows
RUN_BUILD  ?= build-run
WINDOWS_RUN_BUILD ?= build-windows-run
DIST_BUILD ?= build-dist
WEB_PORT   ?= 8000
JOBS       ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu)

BUILD_PACKAGES = cmake g++ make gzip console-setup-linux libglfw3-dev libgl-dev libgl1-mesa-dri \
                 libx11-dev libxext-dev libxrandr-dev libwayland-dev
# A desktop build with its tests: GoogleTest, and the libraries of the render and end-to-end
# tools (X's test and damage extensions) and of the Wayland probe.
TESTS_PACKAGES = $(BUILD_PACKAGES) googletest libgtest-dev libxtst-dev libxdamage-dev libwayland-dev
XVFB_PACKAGES  = xvfb xauth
RENDER_PACKAGES = $(TESTS_PACKAGES) $(XVFB_PACKAGES) openbox
E2E_PACKAGES   = $(TESTS_PACKAGES) $(XVFB_PACKAGES) xdotool imagemagick faketime x11-utils x11-apps \
                 procps openbox x11-xserver-utils x11-xkb-utils util-linux
# The Wayland tier: weston and its clients, on its X11 backend in Xvfb where input is needed.
WAYLAND_PACKAGES = $(TESTS_PACKAGES) $(XVFB_PACKAGES) xdotool weston
ARM_PACKAGES   = $(TESTS_PACKAGES) g++-aarch64-linux-gnu qemu-user googletest
BENCH_PACKAGES = $(BUILD_PACKAGES) xvfb xauth xdotool libxdamage-dev util-linux weston $(WINDOWS_PACKAGES) wine64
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
WINDOWS_TEST_PACKAGES = $(WINDOWS_PACKAGES) $(E2E_PACKAGES) wine64 googletest bsdutils
# The dist tier: the validators, the end-to-end tools, Wine and the browsers (dist.sh installs
# what the release's builds need).
DIST_TEST_PACKAGES = $(E2E_PACKAGES) lintian desktop-file-utils appstream unzip file wine64 chromium \
                     firefox-esr python3-pil nodejs npm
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

# Each folder configured one way only, whichever target configures it.
CONFIGURE      = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=ON \
                 -DSKETCH_WEB_BUILD=$(abspath $(WEB_BUILD))
CONFIGURE_X11  = $(CONFIGURE) -B $(BUILD) >/dev/null
CONFIGURE_GLFW = $(CONFIGURE) -B $(GLFW_BUILD) -DKIT_X11=OFF >/dev/null
CONFIGURE_ASAN = cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSKETCH_SANITIZE=ON -DSKETCH_TESTS=ON >/dev/null
CONFIGURE_RUN  = cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=OFF >/dev/null
# Runs one tier's tests in a folder: $(call CTEST,FOLDER,LABELS)
CTEST          = cd $(1) && ctest --output-on-failure -j $(JOBS) $(if $(2),-L '$(2)')

# The tiers `make test` runs, in this order; elsewhere than Linux, those that need no Xvfb,
# Wine or Emscripten.
ifeq ($(shell uname -s),Linux)
TEST_TIERS = test-unit test-render test-e2e test-web test-wayland test-windows test-asan test-aarch64 \
             test-dist
else
TEST_TIERS = test-unit
endif

.PHONY: run build bench bench-web clean web web-build windows test dist test-dist $(TEST_TIERS)
# One target at a time: each drives CMake and ctest on every core itself, and tiers share
# folders.
.NOTPARALLEL:

test: $(TEST_TIERS)

build:
	$(ENSURE) $(BUILD_PACKAGES)
	@$(CONFIGURE_RUN)
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target sketch

run: build
	$(abspath $(RUN_BUILD))/sketch

ifeq ($(shell uname -s),Linux)
test-unit:
	$(ENSURE) $(TESTS_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target unit_tier
	@$(CONFIGURE_GLFW)
	@cmake --build $(GLFW_BUILD) -j $(JOBS) --target unit_tier
	$(call CTEST,$(BUILD),unit)
	$(call CTEST,$(GLFW_BUILD),unit)

# The desktop on GLFW and GL alone (no X11) runs the render and end-to-end tiers too, under
# Xvfb through GLFW's X11 backend.
test-render:
	$(ENSURE) $(RENDER_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target render_tier
	@$(CONFIGURE_GLFW)
	@cmake --build $(GLFW_BUILD) -j $(JOBS) --target render_tier
	$(call CTEST,$(BUILD),render)
	$(call CTEST,$(GLFW_BUILD),render)

test-e2e:
	$(ENSURE) $(E2E_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target e2e_tier
	@$(CONFIGURE_GLFW)
	@cmake --build $(GLFW_BUILD) -j $(JOBS) --target e2e_tier
	$(call CTEST,$(BUILD),e2e)
	$(call CTEST,$(GLFW_BUILD),e2e)

# The pages and the page's rasterizer digests from the page's build; the tests, the reference
# frames and the driver from the desktop build's.
test-web: web-build
	$(ENSURE) $(TESTS_PACKAGES) $(XVFB_PACKAGES)
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target raster_digests
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target web_tier
	$(call CTEST,$(BUILD),web)

# Both desktop builds on GLFW's Wayland build (the build fetches that library with apt-get
# download), under weston: the one with X11 is the program a release ships.
test-wayland:
	$(ENSURE) $(WAYLAND_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target wayland_tier
	@$(CONFIGURE_GLFW)
	@cmake --build $(GLFW_BUILD) -j $(JOBS) --target wayland_tier
	$(call CTEST,$(BUILD),wayland)
	$(call CTEST,$(GLFW_BUILD),wayland)

# Its end-to-end scenarios are judged by the desktop build's probe and frame counter.
test-windows:
	$(ENSURE) $(WINDOWS_TEST_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target e2e_tier
	@cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CONFIG) -DSKETCH_TESTS=ON \
	       -DSKETCH_E2E_TOOLS=$(abspath $(BUILD))/tests/e2e >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	$(call CTEST,$(WINDOWS_BUILD))

test-asan:
	$(ENSURE) $(E2E_PACKAGES)
	@$(CONFIGURE_ASAN)
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(call CTEST,$(ASAN_BUILD),unit|render|leak)

# The release as make dist made it, installed and removed as a user would; judged by the
# desktop build's end-to-end probe.
test-dist: dist
	$(ENSURE) $(DIST_TEST_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target probe
	@cmake -S . -B $(DIST_BUILD) -DSKETCH_E2E_TOOLS=$(abspath $(BUILD))/tests/e2e >/dev/null
	$(call CTEST,$(DIST_BUILD),dist)

# The rasterizer's digests compared with the desktop build's, drawn on this machine.
test-aarch64:
	$(ENSURE) $(ARM_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target raster_digests
	@cmake -S . -B $(ARM_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DSKETCH_CORE_ONLY=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_HOST_RASTER_DIGESTS=$(abspath $(BUILD))/tests/unit/raster_digests >/dev/null
	@cmake --build $(ARM_BUILD) -j $(JOBS)
	$(call CTEST,$(ARM_BUILD))
else
# Elsewhere (macOS) the unit tier of the one desktop build.
test-unit:
	$(ENSURE) $(BUILD_PACKAGES)
	@$(CONFIGURE_X11)
	@cmake --build $(BUILD) -j $(JOBS) --target unit_tier
	$(call CTEST,$(BUILD),unit)
endif

# First on two cores, as a small machine has them: the X server and the benchmark both held
# to them, llvmpipe told so; then on the whole machine; then the real program's CPU use with
# the X server's, from outside; then the Windows build under Wine beside the Linux build, on
# the same two cores; last the page's row (bench-web).
bench:
	$(ENSURE) $(BENCH_PACKAGES)
	@$(CONFIGURE_RUN)
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target sketch_bench sketch bench_frames frame_cost
	LP_NUM_THREADS=2 taskset -c 0,1 tests/with-xvfb.sh $(abspath $(RUN_BUILD))/bench/sketch_bench
	tests/with-xvfb.sh $(abspath $(RUN_BUILD))/bench/sketch_bench
	bench/cpu_use.sh $(abspath $(RUN_BUILD))/sketch $(abspath $(RUN_BUILD))/bench/bench_frames
	bench/wayland_row.sh $(abspath $(RUN_BUILD))/sketch $(abspath $(RUN_BUILD))/bench/bench_frames \
	  $(abspath $(RUN_BUILD))/bench/glfw-wayland
	@cmake -S . -B $(WINDOWS_RUN_BUILD) $(WINDOWS_CONFIG) -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_RUN_BUILD) -j $(JOBS) --target frame_cost
	@tests/windows/boot-prefix.sh $(abspath $(WINDOWS_RUN_BUILD))/wine/bench >/dev/null
	bench/windows_row.sh $(abspath $(RUN_BUILD))/bench/frame_cost $(abspath $(WINDOWS_RUN_BUILD))/bench/frame_cost.exe \
	  $(abspath $(WINDOWS_RUN_BUILD))/wine/bench
	@$(MAKE) --no-print-directory bench-web

# The page's row: the release page's two modules in headless Chromium beside a canvas 2D page
# drawing the same frame, on two cores, and the single-threaded module's frame in parts under
# node (bench/web_bench.py); the browser driver goes into the run build's folder.
bench-web: web-build
	@tests/web/install-driver.sh $(abspath $(RUN_BUILD))/web-node >/dev/null
	$(WEB_ENV) SKETCH_WEB_BUILD=$(abspath $(WEB_BUILD)) SKETCH_NODE_MODULES=$(abspath $(RUN_BUILD))/web-node/node_modules \
	  bench/web_bench.py --cores 0,1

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

# The release, in build folders of its own; dist.sh installs what its builds need.
dist:
	DIST_BUILD=$(DIST_BUILD) packaging/dist.sh $(JOBS)

windows:
	$(ENSURE) $(WINDOWS_PACKAGES)
	@cmake -S . -B $(WINDOWS_RUN_BUILD) $(WINDOWS_CONFIG) -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(WINDOWS_RUN_BUILD) -j $(JOBS) --target sketch

clean:
	rm -rf $(BUILD) $(GLFW_BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(ARM_BUILD) $(WINDOWS_BUILD) $(RUN_BUILD) \
	       $(WINDOWS_RUN_BUILD) $(DIST_BUILD) $(DIST_BUILD)-windows $(DIST_BUILD)-web dist
