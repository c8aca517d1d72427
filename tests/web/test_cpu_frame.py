"""A seeded frame of the test page against the desktop CPU renderer, pixel for pixel: the page
is crowded with real presses, held after a known frame, and its screenshot held to what the CPU
renderer (cpu_frame) draws from that frame's draw list.

On the page's CPU path the frame is the same code's, compiled to WebAssembly: every pixel must
be identical, with the threaded module and with the single-threaded one.

On the WebGL path (renderer=gpu) the blend is the browser's GL: pixels that every shape either
covers fully or misses must match to the bit; edge pixels within the render tier's
tolerances. The CPU renderer rounds as llvmpipe's 8-bit blend does, so the page is drawn on
Mesa's llvmpipe (in Chromium through ANGLE on EGL, still headless; in Firefox on its X
display), where interiors must be identical, and in Chromium once more on its own
SwiftShader. That one rounds each blend once, where llvmpipe rounds each of its two products,
so where translucent layers stack its interiors are a level off, and its edges are held to the
16-sample reference's tolerance rather than to llvmpipe's."""
import os
import random
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageChops, ImageOps

import browser
from sketch_frames import circles, lines

CPU_FRAME = os.environ.get("SKETCH_CPU_FRAME", "")
WIDTH, HEIGHT = 1024, 768

# The render tier's tolerances (tests/render/cpu_renderer_test.cpp), in levels of the worst
# channel: the CPU renderer against the GL coverage renderer on llvmpipe, and any renderer
# against the 16-sample reference.
WORST_EDGE_VS_COVERAGE, MEAN_EDGE_VS_COVERAGE = 8, 0.5
WORST_EDGE_VS_16, MEAN_EDGE_VS_16 = 64, 8.0


def renderer_of(page):
    return page.evaluate("(function(){var g=document.createElement('canvas').getContext('webgl');"
                         "if(!g)return '';var e=g.getExtension('WEBGL_debug_renderer_info');"
                         "return g.getParameter(e?e.UNMASKED_RENDERER_WEBGL:g.RENDERER);})()")


def cpu_frame(list_text, folder):
    """The CPU renderer's pixels for a draw list, and its mask of edge pixels."""
    path = os.path.join(folder, "list.txt")
    with open(path, "w") as f:
        f.write(list_text)
    pixels, edges = os.path.join(folder, "cpu.ppm"), os.path.join(folder, "edges.pgm")
    subprocess.run([CPU_FRAME, path, str(WIDTH), str(HEIGHT), pixels, edges], check=True)
    return Image.open(pixels).convert("RGB"), Image.open(edges).convert("L")


def compare(shot, cpu, edges, interior_levels):
    """Worst channel difference per pixel, summed up over interiors and over edges, with the
    first interior pixel that is off by more than interior_levels."""
    r, g, b = ImageChops.difference(shot, cpu).split()
    worst = ImageChops.lighter(ImageChops.lighter(r, g), b)
    interior_mask = ImageOps.invert(edges)
    inner, edge = worst.histogram(mask=interior_mask), worst.histogram(mask=edges)
    result = {
        "interior": sum(inner), "interior_differing": sum(inner[1:]),
        "interior_off": sum(inner[interior_levels + 1:]),
        "interior_worst": max(i for i, n in enumerate(inner) if n),
        "edge": sum(edge), "edge_worst": max(i for i, n in enumerate(edge) if n),
        "edge_mean": sum(i * n for i, n in enumerate(edge)) / max(1, sum(edge)), "first": None}
    off = ImageChops.multiply(worst.point(lambda v: 255 if v > interior_levels else 0), interior_mask)
    box = off.getbbox()
    if box:
        y = box[1]
        x = next(x for x in range(box[0], box[2]) if off.getpixel((x, y)))
        result["first"] = f"({x}, {y}): page {shot.getpixel((x, y))}, cpu {cpu.getpixel((x, y))}"
    return result


class SeededFrame:
    """The comparison on one of the page's paths."""
    flags = ()
    query = "renderer=gpu"
    isolated = True
    renderer = ""           # what the page's WebGL must report being drawn by
    draws = "WebGL draws"   # how the page's console line about it begins
    exact = False           # every pixel the CPU renderer's
    interior_levels = 0     # how far an interior pixel may be from the CPU renderer's
    worst_edge = mean_edge = 0

    PRESSES = 40

    def setUp(self):
        self.assertTrue(os.access(CPU_FRAME, os.X_OK),
                        "SKETCH_CPU_FRAME names no cpu_frame tool: run this from ctest")
        self.page = browser.Page(browser.TEST_PAGE, scale=1, flags=self.flags, query=self.query,
                                 isolated=self.isolated)
        self.addCleanup(self.page.close)
        self.assertIn(self.renderer, renderer_of(self.page), "the browser's GL (for llvmpipe: libegl-mesa0 "
                      "and libgl1-mesa-dri)")
        browser.wait_for(lambda: self.page.frames() > 0, "the first frame")
        (said,) = [text for level, text in self.page.sketch_says() if level == "log"]
        self.assertTrue(said.startswith(self.draws), said)
        self.page.hold(0)
        self.page.seed(20240)
        self.page.step(1)

    def crowd(self):
        """Presses crowded into the middle, so that rings, cores and lines overlap many times
        over, two over the help text and two over the window's corners; then frames on, so
        that radii and positions vary. Returns the held frame's draw list."""
        spot = random.Random(5)  # the same places every run
        places = [(300 + spot.randrange(400), 200 + spot.randrange(360)) for _ in range(self.PRESSES)]
        places += [(60, 30), (260, 45), (10, 700), (1015, 5)]
        for x, y in places:
            self.page.press(x, y)
        self.page.step(7)
        frame = self.page.frame_list()
        self.assertEqual(len(circles(frame)), len(places), "one circle a press")
        self.assertEqual(len(lines(frame)), len(places) - 1)
        glyphs = [s for s in browser.parse_frame_list(frame)[1] if s["kind"] == "glyph"]
        self.assertGreater(len(glyphs), 30, "the help text")
        return frame

    def test_the_frame_is_the_cpu_renderers(self):
        frame = self.crowd()
        shot = self.page.screenshot()
        self.assertEqual(shot.size, (WIDTH, HEIGHT))
        with tempfile.TemporaryDirectory(prefix="sketch-cpu-frame-") as folder:
            cpu, edges = cpu_frame(frame, folder)
        c = compare(shot, cpu, edges, self.interior_levels)
        print(f"\n{type(self).__name__}: {c['interior']} interior pixels, {c['interior_differing']} differing, "
              f"worst {c['interior_worst']}; "
              f"{c['edge']} edge pixels, worst {c['edge_worst']}, mean {c['edge_mean']:.3f}",
              file=sys.stderr)
        self.assertGreater(c["edge"], 20000, "a crowded frame")
        if self.exact:
            box = ImageChops.difference(shot, cpu).getbbox()
            first = None
            if box:
                x = next(x for x in range(box[0], box[2]) if shot.getpixel((x, box[1])) != cpu.getpixel((x, box[1])))
                first = f"({x}, {box[1]}): page {shot.getpixel((x, box[1]))}, cpu {cpu.getpixel((x, box[1]))}"
            self.assertIsNone(first, "every pixel the desktop CPU renderer's")
            return
        self.assertEqual(c["interior_off"], 0, f"interior pixels off, the first at {c['first']}")
        self.assertLessEqual(c["edge_worst"], self.worst_edge)
        self.assertLess(c["edge_mean"], self.mean_edge)


CHROMIUM = browser.ENGINE == "chromium"


class OnLlvmpipe(SeededFrame, unittest.TestCase):
    flags = ("--use-angle=gl-egl", "--ignore-gpu-blocklist") if CHROMIUM else ()
    renderer = "llvmpipe"
    worst_edge, mean_edge = WORST_EDGE_VS_COVERAGE, MEAN_EDGE_VS_COVERAGE


if CHROMIUM:
    class OnSwiftShader(SeededFrame, unittest.TestCase):
        renderer = "SwiftShader"
        interior_levels = 1
        worst_edge, mean_edge = WORST_EDGE_VS_16, MEAN_EDGE_VS_16


class OnTheCpuPath(SeededFrame, unittest.TestCase):
    query = ""
    renderer = "SwiftShader" if CHROMIUM else "llvmpipe"
    draws = "the CPU rasterizer draws: WebGL here is a software renderer"
    exact = True


class OnTheCpuPathWithOneThread(OnTheCpuPath):
    isolated = False


if __name__ == "__main__":
    unittest.main()
