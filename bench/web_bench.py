#!/usr/bin/python3
"""The web page's costs, measured in headless Chromium (no GPU: its WebGL is SwiftShader, so
the page draws with the CPU rasterizer), printed:

  side by side in one run, alternating, Chromium pinned to two cores (taskset): the sketch's
  release page (page/, as a visitor gets it, never the test page with its hooks) on the CPU
  path with its threaded module (cross-origin isolated) and with its single-threaded one, the
  page on WebGL (renderer=gpu, SwiftShader), and a plain canvas 2D page of our own drawing the
  same frame with ctx.arc (bench/canvas-page/); for each, frames per second from
  requestAnimationFrame timestamps taken by a script the driver runs in the page (nothing the
  page itself does each frame), and the CPU of Chromium's whole process tree over the same
  seconds, with 100, 1000 and 3000 circles, added by one script of presses handed to the kit
  as its pointer listener hands them (what they draw checked once on the test page);
  the single-threaded module's frame in parts under node (web_frame_parts.cpp, built with the
  page's compiler and libraries): the sketch's update, whose all-pairs contact rule is nearly
  all of it, and the rasterizer on one thread, on seeded frames of circles pressed on the same
  grid as the pages' (the scene the pages draw), and the share of
  the two that the update takes: where that share is large, the contact rule, not the
  drawing, bounds the frame;
  page load to first frame (navigation start to the end of the first frame's work), per module;
  the size of what the page loads;
  with --cold-build, the time of a whole first build into a fresh folder with an empty
  Emscripten cache (a minute or more: it builds Emscripten's own libraries first).

Usage: bench/web_bench.py [--cold-build] [--cores 0,1] [--rounds 2] [--seconds 5] [--counts 100,1000,3000]
(after `make web-build`, with the web tier's driver installed: tests/web/install-driver.sh build/tests/web/node,
which ctest's web tier also does)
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

CANVAS_PAGE = os.path.join(ROOT, "bench", "canvas-page")
TICKS = os.sysconf("SC_CLK_TCK")

# name, folder, query, cross-origin isolated
# The sketch's pages are the release page, as a visitor gets it: the test page formats its whole
# draw list as text every frame (thousands of lines at 3000 circles), which the canvas page
# would not be measured against.
PAGES = [
    ("sketch, CPU, threads", browser.PAGE, "", True),
    ("sketch, CPU, one thread", browser.PAGE, "", False),
    ("sketch, WebGL (SwiftShader)", browser.PAGE, "renderer=gpu", True),
    ("canvas 2D, ctx.arc", CANVAS_PAGE, None, False),
]


def process_tree_ticks(root):
    """CPU ticks (user + system) of `root` and every process below it."""
    parents, ticks = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        pid = int(entry)
        parents[pid] = int(fields[1])
        ticks[pid] = int(fields[11]) + int(fields[12])
    total = 0
    for pid in ticks:
        p = pid
        while p and p != root and p in parents:
            p = parents[p]
        if p == root:
            total += ticks[pid]
    return total


def measure(page, seconds):
    """Frames per second from the page's animation frame timestamps, and the CPU of the
    browser's process tree over the same time, in % of one core."""
    root = page.browser_pid
    ticks0, t0 = process_tree_ticks(root), time.monotonic()
    stamps = page.evaluate(f"""new Promise(function(done) {{
        var stamps = [];
        function f(t) {{
            stamps.push(t);
            if (t - stamps[0] < {seconds * 1000}) requestAnimationFrame(f); else done(stamps);
        }}
        requestAnimationFrame(f);
    }})""")
    cpu = (process_tree_ticks(root) - ticks0) / TICKS / (time.monotonic() - t0) * 100
    fps = (len(stamps) - 1) * 1000 / (stamps[-1] - stamps[0])
    return fps, cpu


def press_grid(count):
    """Presses spread on a grid over the canvas, as the canvas page places its circles: a
    script for the page that hands each press, down then up, to the kit as its pointer
    listener does (window units), all between two frames. The release page has no hook to
    hold its frames, and presses driven one by one from outside would each wait for a frame."""
    return (f"(function(){{for(var i=0;i<{count};++i){{var x=40+(i*97)%944,y=40+(i*61)%688;"
            "Module._kit_web_mouse(0,x,y,0,1);Module._kit_web_mouse(1,x,y,0,1);}})()")


def started(page):
    return page.evaluate("typeof Module == 'object' && !!Module.calledRun && "
                         "document.getElementById('status').hidden")


def run_page(entry, count, cores, seconds):
    name, folder, query, isolated = entry
    prefix = ("taskset", "-c", cores) if cores else ()
    canvas = query is None
    page = browser.Page(folder, prefix=prefix, isolated=isolated, query=f"n={count}" if canvas else query)
    try:
        if canvas:
            browser.wait_for(lambda: page.evaluate("circles.length") == count, "the canvas page")
        else:
            browser.wait_for(lambda: started(page), "the first frame")
            page.evaluate(press_grid(count))
            browser.after_animation_frames(page, 3)  # the presses' circles drawn
        measure(page, 1.0)  # settle
        return measure(page, seconds)
    finally:
        page.close()


def side_by_side(cores, rounds, seconds, counts):
    results = {(entry[0], n): [] for entry in PAGES for n in counts}
    for n in counts:
        for _ in range(rounds):
            for entry in PAGES:
                results[(entry[0], n)].append(run_page(entry, n, cores, seconds))
    return results


def check_presses(count):
    """The presses' script on the test page, whose draw list shows what they gave: every press
    a circle (a disc and its core at least), or the release page's figures mean nothing."""
    page = browser.Page(browser.TEST_PAGE, isolated=False)
    try:
        browser.wait_for(lambda: page.frames() > 0, "the first frame")
        page.evaluate(press_grid(count))
        browser.after_animation_frames(page, 3)
        shapes = len(browser.parse_frame_list(page.frame_list())[1])
    finally:
        page.close()
    if shapes <= 2 * count:
        raise RuntimeError(f"{count} presses drew {shapes} shapes: not a circle each")


def first_frame_ms(isolated, runs=5):
    times = []
    for _ in range(runs):
        page = browser.Page(browser.TEST_PAGE, isolated=isolated)
        try:
            browser.wait_for(lambda: page.frames() > 0, "the first frame")
            times.append(page.evaluate("Module._kit_test_first_frame_ms()"))
        finally:
            page.close()
    return sorted(times)


def frame_parts(counts):
    """The module's update and rasterizer times under node, by circle count: lines of
    web_frame_parts.cpp's output."""
    web = browser.WEB_BUILD
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs", EM_CACHE=os.path.join(web, "emcache"), EM_FROZEN_CACHE="")
    with tempfile.TemporaryDirectory(prefix="sketch-frame-parts-") as folder:
        out = os.path.join(folder, "parts.js")
        sources = [os.path.join(ROOT, "bench", f) for f in ("web_frame_parts.cpp", "sketch_frames.cpp", "stats.cpp")]
        sources.append(os.path.join(ROOT, "tests", "support", "seeded_sketch.cpp"))
        libraries = [os.path.join(web, "libsketch_app.a"), os.path.join(web, "kit", "core", "libkit_core.a")]
        includes = [f"-I{os.path.join(ROOT, d)}" for d in ("kit", "src", os.path.join("tests", "support"), "bench")]
        # As the page's module is built: Release, WebAssembly SIMD.
        subprocess.run(["em++", "-std=c++17", "-O3", "-msimd128", *includes, *sources, *libraries,
                        "-sALLOW_MEMORY_GROWTH", "-sSINGLE_FILE", "-o", out], env=env, check=True)
        run = subprocess.run(["node", out, *map(str, counts)], env=env, check=True, capture_output=True, text=True)
    parts = {}
    for line in run.stdout.splitlines():
        words = line.replace(",", "").split()  # N circles: update U ms raster R ms ...
        parts[int(words[0])] = (float(words[3]), float(words[6]))
    return parts


def sizes():
    folder = browser.PAGE
    return {name: os.path.getsize(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}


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
    parser.add_argument("--rounds", type=int, default=2, help="times each page is measured, alternating")
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--counts", default="100,1000,3000", help="circle counts, side by side")
    args = parser.parse_args()
    counts = tuple(int(n) for n in args.counts.split(","))

    s = sizes()
    print("page size: " + " + ".join(f"{name} {size / 1000:.1f}" for name, size in s.items()) +
          f" = {sum(s.values()) / 1000:.1f} KB (target < 300 KB)")
    for isolated, module in ((True, "threaded"), (False, "single-threaded")):
        t = first_frame_ms(isolated)
        print(f"navigation start to first frame, {module} module: median {t[len(t) // 2]:.0f} ms, "
              f"worst {t[-1]:.0f} ms over {len(t)} loads (target < 1000 ms)")
    check_presses(max(counts))
    results = side_by_side(args.cores, args.rounds, args.seconds, counts)
    where = f"pinned to cores {args.cores}" if args.cores else f"on all {os.cpu_count()} cores"
    print(f"side by side, {where}, {args.rounds} alternating rounds of {args.seconds:.0f} s "
          "(frames/s, CPU of Chromium's process tree in % of a core; each round's value):")
    canvas = PAGES[-1][0]
    for n in sorted({n for _, n in results}):
        base_fps = sum(f for f, _ in results[(canvas, n)]) / args.rounds
        base_cpu = sum(c for _, c in results[(canvas, n)]) / args.rounds
        for name, _, _, _ in PAGES:
            runs = results[(name, n)]
            fps = sum(f for f, _ in runs) / len(runs)
            cpu = sum(c for _, c in runs) / len(runs)
            print(f"  {n:5d} circles  {name:30s} {fps:5.1f} /s  {cpu:5.0f} % CPU   "
                  f"({fps / base_fps:.2f}x the canvas page's frames/s, {cpu / base_cpu:.2f}x its CPU)   "
                  + ", ".join(f"{f:.1f}/s {c:.0f}%" for f, c in runs))
    print("targets: 100 circles at 60 /s with at most 1.25x the canvas page's CPU; "
          "1000 circles at no fewer frames/s than the canvas page; "
          "3000 circles, the single-threaded module at 1.5x the canvas page's frames/s or more")
    single, canvas_name = PAGES[1][0], PAGES[-1][0]
    for n in counts:
        if n < 3000:
            continue
        ratio = (sum(f for f, _ in results[(single, n)]) / sum(f for f, _ in results[(canvas_name, n)]))
        print(f"  {n} circles: single-threaded module {ratio:.2f}x the canvas page's frames/s: "
              + ("met" if ratio >= 1.5 else "MISSED"))
    parts = frame_parts([n for n in counts if n >= 1000])
    print("the single-threaded module's frame in parts, under node (medians; the rest of a frame is "
          "the browser's: the image's copy to the canvas, compositing):")
    for n, (update, raster) in sorted(parts.items()):
        print(f"  {n:5d} circles: update (the contact rule, all pairs) {update:6.2f} ms, rasterizer {raster:6.2f} ms: "
              f"the contact rule {update / (update + raster) * 100:4.1f} % of the two, "
              f"{1000 / (update + raster):5.1f} frames/s at most")
    if args.cold_build:
        cold, warm = cold_build()
        print(f"first build, empty Emscripten cache: {cold:.1f} s; rebuilt with the cache: {warm:.1f} s")


if __name__ == "__main__":
    main()
