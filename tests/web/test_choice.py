"""Which renderer draws the page, chosen before it draws: the CPU rasterizer where WebGL is
missing, refused for a performance caveat or a software one (headless Chromium's is
SwiftShader, Firefox's under Xvfb llvmpipe), WebGL elsewhere, and the page address's
renderer=gpu|cpu over both. The page says once on the console which draws and why; without
WebAssembly SIMD it says it cannot run, and what would.

What a browser offers is arranged with a script run before the page's own: WebGL taken
away, refused under failIfMajorPerformanceCaveat, or reporting a real GPU's name."""
import unittest

import browser
from sketch_frames import BLACK, HELP_BOX, WHITE, colours_in

NO_WEBGL = """(function(){var get=HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext=function(kind,a){
  return /webgl/.test(kind)?null:get.apply(this,arguments);};})();"""
CAVEAT_REFUSED = """(function(){var get=HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext=function(kind,a){
  return /webgl/.test(kind)&&a&&a.failIfMajorPerformanceCaveat?null:get.apply(this,arguments);};})();"""
GPU = "ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 (0x00002503) Direct3D11 vs_5_0 ps_5_0, D3D11)"
REAL_GPU = """(function(){var get=WebGLRenderingContext.prototype.getParameter;
WebGLRenderingContext.prototype.getParameter=function(p){
  return p==0x9246?'%s':get.apply(this,arguments);};})();""" % GPU
NO_SIMD = "WebAssembly.validate=function(){return false;};"

CPU, GL = "the CPU rasterizer draws: ", "WebGL draws: "
# How the engine's own WebGL names itself, as far as the page's line gives it.
SOFTWARE = {"chromium": "ANGLE (Google, Vulkan", "firefox": "llvmpipe"}[browser.ENGINE]

# query, what the browser offers, what draws, what the console's line begins with, whether a
# note about the parameter comes first.
CASES = [
    ("", None, "cpu", CPU + "WebGL here is a software renderer (" + SOFTWARE, False),
    ("", NO_WEBGL, "cpu", CPU + "this browser gives the page no WebGL", False),
    ("", CAVEAT_REFUSED, "cpu", CPU + "the browser's WebGL has a major performance caveat (" + SOFTWARE, False),
    ("", REAL_GPU, "gpu", GL + "on " + GPU, False),
    ("renderer=cpu", REAL_GPU, "cpu", CPU + "renderer=cpu asks for it", False),
    ("renderer=gpu", None, "gpu", GL + "renderer=gpu asks for it (" + SOFTWARE, False),
    ("renderer=gpu", NO_WEBGL, "cpu", CPU + "renderer=gpu asks for WebGL, but this browser gives the page no WebGL",
     False),
    ("renderer=GPU", REAL_GPU, "gpu", GL + "on " + GPU, True),
    ("renderer=", None, "cpu", CPU + "WebGL here is a software renderer", True),
]


def context_kind(page):
    """What the visible canvas draws with: a canvas has one kind of context for good."""
    return page.evaluate("(function(){var c=document.getElementById('canvas');"
                         "return c.getContext('2d')?'cpu':c.getContext('webgl')?'gpu':'none';})()")


class Choice(unittest.TestCase):
    def test_the_renderer_is_chosen_before_drawing_and_said_once(self):
        for query, offer, path, says, noted in CASES:
            with self.subTest(query=query, offer=offer and offer[:60]):
                page = browser.Page(browser.TEST_PAGE, query=query, before_load=offer)
                try:
                    browser.wait_for(lambda: page.frames() > 1, "frames")
                    self.assertEqual(context_kind(page), path)
                    lines = page.sketch_says()
                    expected = 2 if noted else 1
                    self.assertEqual(len(lines), expected, lines)
                    if noted:
                        value = query.split("=", 1)[1]
                        self.assertEqual(lines[0], ("warn", f"renderer={value} is neither gpu nor cpu; ignored"))
                    level, text = lines[-1]
                    self.assertEqual(level, "log")
                    self.assertTrue(text.startswith(says), text)
                    self.assertEqual(colours_in(page.screenshot(), HELP_BOX), {BLACK, WHITE}, "the page draws")
                    self.assertEqual(page.status(), "")
                finally:
                    page.close()

    def test_without_webassembly_simd_the_page_says_so_and_loads_no_module(self):
        page = browser.Page(browser.TEST_PAGE, before_load=NO_SIMD)
        try:
            browser.wait_for(page.status, "the page's message")
            self.assertEqual(page.status(), "The sketch cannot run here: this browser has no WebAssembly SIMD, "
                                            "which the sketch needs. A current Chrome, Edge, Firefox or Safari has it.")
            self.assertEqual([u for u in page.requests() if ".js" in u or ".wasm" in u], [])
        finally:
            page.close()


if __name__ == "__main__":
    unittest.main()
