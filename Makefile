# make run    build and open the sketch
# make test   build and run every test tier (unit, render, end to end, sanitizers)
# make bench  frame cost of the renderers, side by side
#
# Each target first installs the Debian packages it needs, then configures with CMake.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

BUILD_PACKAGES = cmake g++ make gzip console-setup-linux libglfw3-dev libgl-dev libgl1-mesa-dri \
                 libx11-dev libxext-dev
TEST_PACKAGES  = $(BUILD_PACKAGES) googletest libgtest-dev xvfb xauth xdotool imagemagick \
                 x11-utils x11-apps libxtst-dev procps openbox x11-xserver-utils \
                 x11-xkb-utils libxdamage-dev
BENCH_PACKAGES = $(BUILD_PACKAGES) xvfb xauth

.PHONY: run test bench build clean

build:
	@tools/ensure-packages.sh $(BUILD_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sketch

run: build
	./$(BUILD)/sketch

test:
	@tools/ensure-packages.sh $(TEST_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSKETCH_SANITIZE=ON -DSKETCH_TESTS=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L 'unit|render|leak'

bench:
	@tools/ensure-packages.sh $(BENCH_PACKAGES)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETCH_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sketch_bench
	tests/with-xvfb.sh ./$(BUILD)/bench/sketch_bench
	LP_NUM_THREADS=2 tests/with-xvfb.sh ./$(BUILD)/bench/sketch_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
