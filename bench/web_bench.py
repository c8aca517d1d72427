#!/usr/bin/python3
"""The web page's costs, measured in headless Chromium (WebGL on SwiftShader), printed:

  frames per second with 100 and 1000 circles, Chromium pinned to two cores;
  page load to first frame (navigation start to the end of the first frame's work);
  the size of the .wasm and .js the page loads;
  with --cold-build, the time of a whole first build into a fresh folder with an empty
  Emscripten cache (a minute or more: it builds Emscripten's own libraries first).

Usage: bench/web_bench.py [--cold-build] [--cores 0,1]   (after `make web-build`)
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402

SECONDS_MEASURED = 3.0


def frames_per_second(page, seconds=SECONDS_MEASURED):
    """The sketch's own frame counter over `seconds` of the page's clock."""
    return page.send("Runtime.evaluate", {"expression": f"""new Promise(function(done) {{
        var f0 = Module._kit_test_frames(), t0 = performance.now();
        setTimeout(function() {{
            done((Module._kit_test_frames() - f0) * 1000 / (performance.now() - t0));
        }}, {seconds * 1000});
    }})""", "awaitPromise": True, "returnByValue": True})["result"]["value"]


def add_circles(page, count, have):
    """Real presses, spread on a grid over the canvas, made while frames are held (a slow
    frame would otherwise pace every press)."""
    page.hold(0)
    for i in range(have, count):
        page.press(40 + (i * 97) % 944, 40 + (i * 61) % 688)
    page.hold(-1)
    return count


def frame_rates(cores, counts=(0, 100, 1000)):
    prefix = ("taskset", "-c", cores) if cores else ()
    page = browser.Page(browser.TEST_PAGE, prefix=prefix)
    try:
        browser.wait_for(lambda: page.frames() > 0, "the first frame")
        page.seed(1)
        have = 0
        rates = {}
        for n in counts:
            have = add_circles(page, n, have)
            browser.wait_for(lambda: page.frames() > 0, "frames")
            frames_per_second(page, 0.5)  # settle
            rates[n] = frames_per_second(page)
        return rates
    finally:
        page.close()


def first_frame_ms(runs=5):
    times = []
    for _ in range(runs):
        page = browser.Page(browser.TEST_PAGE)
        try:
            browser.wait_for(lambda: page.frames() > 0, "the first frame")
            times.append(page.evaluate("Module._kit_test_first_frame_ms()"))
        finally:
            page.close()
    return sorted(times)


def sizes():
    folder = browser.PAGE
    return {name: os.path.getsize(os.path.join(folder, name)) for name in ("index.wasm", "index.js", "index.html")}


def cold_build():
    with tempfile.TemporaryDirectory(prefix="sketch-cold-web-") as folder:
        env = dict(os.environ, NODE_PATH="/usr/share/nodejs", EM_CACHE=os.path.join(folder, "emcache"),
                   EM_FROZEN_CACHE="")
        start = time.monotonic()
        subprocess.run(["emcmake", "cmake", "-S", ROOT, "-B", folder, "-DCMAKE_BUILD_TYPE=Release"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", folder, "-j", str(os.cpu_count()), "--target", "sketch"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cold = time.monotonic() - start
        start = time.monotonic()
        subprocess.run(["cmake", "--build", folder, "--target", "sketch", "--clean-first", "-j",
                        str(os.cpu_count())], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        warm = time.monotonic() - start
        return cold, warm


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cold-build", action="store_true")
    parser.add_argument("--cores", default="0,1", help="CPUs Chromium is pinned to ('' for all)")
    args = parser.parse_args()

    s = sizes()
    print(f"page size: index.wasm {s['index.wasm'] / 1024:.1f} KiB + index.js {s['index.js'] / 1024:.1f} KiB"
          f" = {(s['index.wasm'] + s['index.js']) / 1024:.1f} KiB (target < 293 KiB = 300 KB);"
          f" index.html {s['index.html']} bytes")
    t = first_frame_ms()
    print(f"navigation start to first frame: median {t[len(t) // 2]:.0f} ms, worst {t[-1]:.0f} ms"
          f" over {len(t)} loads (target < 1000 ms)")
    for cores in ([args.cores, ""] if args.cores else [""]):
        rates = frame_rates(cores)
        where = f"pinned to cores {cores}" if cores else f"on all {os.cpu_count()} cores"
        print(f"frames per second, {where}: " +
              ", ".join(f"{n} circles {fps:.1f}" for n, fps in rates.items()) +
              " (targets: 100 at 60, 1000 at >= 25 on two cores)")
    if args.cold_build:
        cold, warm = cold_build()
        print(f"first build, empty Emscripten cache: {cold:.1f} s; rebuilt with the cache: {warm:.1f} s")


if __name__ == "__main__":
    main()
