"""The sketch in the browser, driven with real input events between held frames: presses of
every mouse button at the pointer (Back and Forward too, which leave the page where it is),
the colours of circles, lines and text, Backspace, Delete and other keys, a high-density
screen and a pixel ratio that changes after the page loaded. Frames are stepped with the test
page's hooks, so every screenshot shows a frame whose draw list is known to the bit.

Every test runs on each of the page's paths (PATHS): the CPU rasterizer with the threaded
module and with the single-threaded one, and WebGL (Chromium's SwiftShader, Firefox's
llvmpipe)."""
import math
import unittest

import browser
from browser import after_animation_frames
from sketch_frames import (BLACK, CORE, HELP_BOX, RING, TEXT_AFTER_A_CIRCLE, WHITE, circle_probes,
                           circles, colours_in, lines, pixel)


# name: the page address's query, whether the page is cross-origin isolated (threads).
PATHS = {"CpuThreads": ("", True), "CpuOneThread": ("", False), "Gpu": ("renderer=gpu", True)}


# Events the page's own listeners have had their say on, as the window sees them after; the
# pointer last pressed.
SEEN = """window.seen = [];
['mouseup', 'auxclick', 'contextmenu'].forEach(function(kind) {
  window.addEventListener(kind, function(e) { seen.push([kind, e.button, e.defaultPrevented]); });
});
window.addEventListener('pointerdown', function(e) { window.pressedPointer = e.pointerId; }, true);"""

# A pointer event for the canvas, as the browser dispatches it: type, pointer, viewport x and
# y, button, buttons.
DISPATCH = """document.getElementById('canvas').dispatchEvent(new PointerEvent('%s', {pointerId: %d,
  pointerType: 'mouse', isPrimary: true, clientX: %r, clientY: %r, button: %d, buttons: %d, bubbles: true,
  cancelable: true}))"""


class HeldPage:
    scale = 1
    query, isolated = PATHS["CpuThreads"]
    before_load = None

    def setUp(self):
        self.page = browser.Page(browser.TEST_PAGE, scale=self.scale, query=self.query, isolated=self.isolated,
                                 before_load=self.before_load)
        self.addCleanup(self.page.close)
        browser.wait_for(lambda: self.page.frames() > 0, "the first frame")
        self.page.hold(0)
        self.page.seed(20240)  # the same velocities every run
        self.page.step(1)  # from here on the page is held after a known frame

    def step(self, frames=1):
        self.page.step(frames)
        return self.page.frame_list()

    def assert_circle_shown(self, shot, centre, ring_radius):
        """Core and ring in the blend equation's colours, and black beyond: for circles
        at least 160 units from any other."""
        probes = circle_probes(shot, centre, ring_radius, lines(self.page.frame_list()), self.scale)
        self.assertEqual(probes, {"core": {CORE}, "ring": {RING}, "outside": {BLACK}}, f"circle at {centre}")

    def press_and_locate(self, x, y, button="left"):
        """Presses at (x, y), steps two frames and returns where the press landed, from the
        new circle's first two centres (it moves by the same step each frame), with the
        second frame's screenshot and circles."""
        count = len(circles(self.page.frame_list()))
        self.page.press(x, y, button)
        first = circles(self.step())
        second = circles(self.step())
        self.assertEqual(len(second), count + 1, "one press, one circle")
        (x1, y1), _ = first[-1]
        (x2, y2), _ = second[-1]
        return (2 * x1 - x2, 2 * y1 - y2), self.page.screenshot(), second


class Presses(HeldPage):
    before_load = SEEN

    def test_any_button_adds_a_circle_at_the_pointer(self):
        for button, (x, y) in (("left", (300, 250)), ("middle", (700, 260)), ("right", (512, 560)),
                               ("back", (150, 620)), ("forward", (880, 600))):
            with self.subTest(button=button):
                landed, shot, now = self.press_and_locate(x, y, button)
                self.assertAlmostEqual(landed[0], x, delta=1e-3)
                self.assertAlmostEqual(landed[1], y, delta=1e-3)
                self.assert_circle_shown(shot, *now[-1])

    def test_back_and_forward_leave_the_page_where_it_is(self):
        p = self.page
        self.assertEqual(p.evaluate("history.length"), 2, "the page has one to go back to")
        p.evaluate("window.stayed = true")
        p.press(400, 300, "back")
        p.press(600, 300, "forward")
        p.press(500, 500, "right")
        self.assertEqual(len(circles(self.step(2))), 3)
        after_animation_frames(p, 10)
        self.assertEqual(p.evaluate("[location.href, window.stayed === true]"), [p.url, True])
        seen = p.evaluate("seen")
        acted_on = [e for e in seen if e[1] in (3, 4) or e[0] == "contextmenu"]
        self.assertIn(["mouseup", 3, True], seen)
        self.assertIn(["mouseup", 4, True], seen)
        self.assertIn(["contextmenu", 2, True], seen, "no context menu")
        self.assertEqual([e for e in acted_on if not e[2]], [], "what the browser would act on is cancelled")

    def test_a_cancelled_pointer_is_let_go_so_its_next_press_is_a_press(self):
        # A browser cancels a pointer it takes over (a pan, a drag) and sends it no pointerup. A
        # cancel of the browser's own takes a gesture the canvas forbids (touch-action: none), so
        # the mouse goes down for real and its cancel and next press come as the browser would
        # send them, to the same pointer, with no release between.
        p = self.page
        p.mouse("down", 300, 250)
        pointer = p.evaluate("pressedPointer")
        self.assertEqual(len(circles(self.step())), 1)
        p.evaluate(DISPATCH % (("pointercancel", pointer) + p.to_viewport(300, 250) + (0, 0)))
        p.evaluate(DISPATCH % (("pointerdown", pointer) + p.to_viewport(700, 420) + (0, 1)))
        first = circles(self.step())
        second = circles(self.step())
        p.mouse("up", 700, 420)
        self.assertEqual(len(second), 2, "the press after the cancel adds a circle")
        (x1, y1), _ = first[-1]
        (x2, y2), _ = second[-1]
        self.assertAlmostEqual(2 * x1 - x2, 700, delta=1e-3)
        self.assertAlmostEqual(2 * y1 - y2, 420, delta=1e-3)

    def test_help_text_is_white_until_a_circle_is_drawn_then_alpha_200_for_good(self):
        p = self.page
        self.assertEqual(colours_in(p.screenshot(), HELP_BOX), {BLACK, WHITE})
        p.press(500, 400)
        self.step()
        # The first frame with the circle drew the text before the circle set a colour.
        self.assertEqual(colours_in(p.screenshot(), HELP_BOX), {BLACK, WHITE})
        self.step()
        self.assertEqual(colours_in(p.screenshot(), HELP_BOX), {BLACK, TEXT_AFTER_A_CIRCLE})
        p.tap("Backspace")
        self.assertEqual(circles(self.step()), [])
        self.assertEqual(colours_in(p.screenshot(), HELP_BOX), {BLACK, TEXT_AFTER_A_CIRCLE})

    def test_lines_join_circles_in_white_at_alpha_200(self):
        p = self.page
        p.press(250, 400)
        p.press(750, 420)
        frame = self.step(2)
        (line,) = lines(frame)
        self.assertEqual(line["color"], (255, 255, 255, 200))
        shot = p.screenshot()
        # Halfway along, the pixel whose centre is nearest the line: the line's coverage of it
        # is 1 - d, so it shows 200 (1 - d) over black, within the coverage estimate's 0.04;
        # alpha 255 would show at least 27 levels more.
        x0, y0, x1, y1 = line["x0"], line["y0"], line["x1"], line["y1"]
        length = math.hypot(x1 - x0, y1 - y0)
        mx = math.floor((x0 + x1) / 2)
        best = None
        for py in range(math.floor((y0 + y1) / 2) - 3, math.floor((y0 + y1) / 2) + 4):
            d = abs((mx + 0.5 - x0) * (y1 - y0) - (py + 0.5 - y0) * (x1 - x0)) / length
            if best is None or d < best[0]:
                best = (d, py)
        d, py = best
        expected = 200 * (1 - d)
        got = shot.getpixel((mx, py))
        for channel in got:
            self.assertAlmostEqual(channel, expected, delta=10, msg=f"pixel ({mx}, {py}) at distance {d:.3f}")


class Keys(HeldPage):
    def press_three(self):
        for x in (200, 500, 800):
            self.page.press(x, 400)
        return circles(self.step())

    def test_holding_backspace_removes_the_newest_circle_once_on_release(self):
        p = self.page
        self.assertEqual(len(self.press_three()), 3)
        for _ in range(6):  # the first press, then repeats
            p.key("Backspace", "down")
        held = circles(self.step())
        self.assertEqual(len(held), 3, "nothing goes while the key is down")
        shot = p.screenshot()
        for c in held:
            self.assert_circle_shown(shot, *c)
        p.key("Backspace", "up")
        after = circles(self.step())
        self.assertEqual(len(after), 2)
        for (was, _), (now, _) in zip(held, after):  # the two oldest, one step on
            self.assertLessEqual(math.dist(was, now), 5 * math.sqrt(2))
        shot = p.screenshot()
        for c in after:
            self.assert_circle_shown(shot, *c)
        self.assertEqual(pixel(shot, *held[2][0]), BLACK, "the newest circle is gone")

    def test_delete_and_letters_change_nothing(self):
        p = self.page
        start = self.press_three()
        for key in ("Delete", "a", "x", "Q"):
            p.tap(key)
        now = circles(self.step())
        self.assertEqual(len(now), 3)
        self.assertEqual(p.status(), "")
        shot = p.screenshot()
        for c in now:
            self.assert_circle_shown(shot, *c)
        self.assertNotEqual([c[0] for c in start], [c[0] for c in now], "frames went on")

    def test_escape_ends_the_loop(self):
        p = self.page
        self.press_three()
        p.tap("Escape")
        browser.wait_for(lambda: p.status() == "The sketch has stopped.", "the stopped message")
        frames = p.frames()
        p.hold(-1)  # frames would run freely now, if the loop still ran
        p.press(300, 300)
        after_animation_frames(p, 10)
        self.assertEqual(p.frames(), frames)


class HighDensity(HeldPage):
    scale = 2

    def test_a_press_lands_at_the_pointer_and_draws_sharp(self):
        p = self.page
        self.assertEqual(p.evaluate("[canvas.width, canvas.height]"), [2048, 1536])
        self.assertEqual(p.canvas_origin()[2:], [1024, 768])
        landed, shot, now = self.press_and_locate(400, 300)
        self.assertEqual(shot.size, (2048, 1536))
        self.assertAlmostEqual(landed[0], 400, delta=1e-3)
        self.assertAlmostEqual(landed[1], 300, delta=1e-3)
        self.assert_circle_shown(shot, *now[-1])
        # Text snapped to whole window units covers whole 2 x 2 blocks of device pixels.
        self.assert_text_in_blocks(shot, 2)

    def assert_text_in_blocks(self, shot, k):
        self.assertEqual(colours_in(shot, HELP_BOX, k), {BLACK, TEXT_AFTER_A_CIRCLE})
        x0, y0, x1, y1 = HELP_BOX
        split = [(x, y) for y in range(y0, y1) for x in range(x0, x1)
                 if len(colours_in(shot, (x, y, x + 1, y + 1), k)) != 1]
        self.assertEqual(split, [], f"window units of the text not one colour at ratio {k}")
        ink = sum(1 for c in shot.crop(tuple(v * k for v in HELP_BOX)).getdata() if c == TEXT_AFTER_A_CIRCLE)
        self.assertGreater(ink, 500 * k * k, "forty characters of text, each unit k x k pixels")


class RatioChangesAfterLoad(HighDensity):
    """Zooming the page or moving its window to another screen changes devicePixelRatio while
    it runs: the framebuffer follows on the next frame, presses still land at the pointer and
    frames stay sharp."""
    scale = 1

    def test_a_press_lands_at_the_pointer_and_draws_sharp(self):
        p = self.page
        self.assertEqual(p.evaluate("[canvas.width, canvas.height]"), [1024, 768])
        for ratio, backing, (x, y) in ((2, [2048, 1536], (250, 250)), (1.5, [1536, 1152], (760, 260)),
                                       (1, [1024, 768], (500, 600))):
            with self.subTest(ratio=ratio):
                p.set_scale(ratio)
                browser.wait_for(lambda: p.evaluate("devicePixelRatio") == ratio, "the new ratio")
                p.step(1)
                self.assertEqual(p.evaluate("[canvas.width, canvas.height]"), backing)
                self.assertEqual(p.canvas_origin()[2:], [1024, 768])
                self.scale = ratio
                landed, shot, now = self.press_and_locate(x, y)
                self.assertEqual(list(shot.size), backing)
                self.assertAlmostEqual(landed[0], x, delta=1e-3)
                self.assertAlmostEqual(landed[1], y, delta=1e-3)
                self.assert_circle_shown(shot, *now[-1])
                if ratio == int(ratio):
                    self.assert_text_in_blocks(shot, int(ratio))


for _name, (_query, _isolated) in PATHS.items():
    for _tests in (Presses, Keys, HighDensity, RatioChangesAfterLoad):
        globals()[_tests.__name__ + "On" + _name] = type(_tests.__name__ + "On" + _name, (_tests, unittest.TestCase),
                                                         {"query": _query, "isolated": _isolated})
del _name, _query, _isolated, _tests


if __name__ == "__main__":
    unittest.main()
