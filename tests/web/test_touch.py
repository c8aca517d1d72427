"""Small viewports and touch: a phone (390 x 844 CSS px at ratio 3, mobile emulation with
touch) and a small desktop window (640 x 480). The whole canvas is shown, scaled down, aspect
kept; the sketch's window stays 1024 x 768 units, presses land through the scale, and the
framebuffer is the displayed size times the ratio, so frames stay sharp. On the phone a finger
presses when it touches down, a finger that moves neither scrolls the page nor is cancelled,
and two fingers down are two presses."""
import unittest

import browser
from browser import WINDOW
from sketch_frames import CORE, RING, circle_probes, circles, lines

# What the browser takes back from the page: a cancelled pointer, a scroll.
TAKEN = """window.cancelled = 0;
window.addEventListener('pointercancel', function() { cancelled++; }, true);"""


class Fitted:
    width, height, scale, mobile = 640, 480, 1, False

    def setUp(self):
        self.page = browser.Page(browser.TEST_PAGE, width=self.width, height=self.height, scale=self.scale,
                                 mobile=self.mobile, before_load=TAKEN)
        self.addCleanup(self.page.close)
        browser.wait_for(lambda: self.page.frames() > 0, "the first frame")
        self.page.hold(0)
        self.page.seed(20240)
        self.page.step(1)

    def step(self, frames=1):
        self.page.step(frames)
        return circles(self.page.frame_list())

    def landed(self, count_before):
        """Where the newest circle was put, from its first two centres, and the frame's circles."""
        first = self.step()
        second = self.step()
        self.assertEqual(len(second), count_before + 1, "one press, one circle")
        (x1, y1), _ = first[-1]
        (x2, y2), _ = second[-1]
        return (2 * x1 - x2, 2 * y1 - y2), second

    def units_per_css_pixel(self):
        return WINDOW[0] / self.page.canvas_origin()[2]

    def assert_landed_at(self, landed, x, y):
        # An event's position may be rounded to a CSS pixel: that many window units and the floor.
        tolerance = self.units_per_css_pixel() + 1
        self.assertLessEqual(abs(landed[0] - x), tolerance, (landed, (x, y)))
        self.assertLessEqual(abs(landed[1] - y), tolerance, (landed, (x, y)))

    def test_the_whole_canvas_is_shown_scaled_down_and_drawn_sharp(self):
        p = self.page
        left, top, width, height = p.canvas_origin()
        view_width, view_height = p.evaluate("[document.documentElement.clientWidth, "
                                             "document.documentElement.clientHeight]")
        self.assertEqual([view_width, view_height], [self.width, self.height])
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(left + width, view_width + 1e-6)
        self.assertLessEqual(top + height, view_height + 1e-6)
        self.assertLess(width, WINDOW[0])
        self.assertGreater(width, 0.6 * min(view_width, (view_height - top) * 4 / 3), "as large as fits")
        self.assertLessEqual(abs(width * WINDOW[1] / WINDOW[0] - height), 1 / 32, "the aspect, to the layout's units")
        self.assertEqual(p.evaluate("[scrollX, scrollY, document.documentElement.scrollWidth <= innerWidth, "
                                    "document.documentElement.scrollHeight <= innerHeight]"), [0, 0, True, True])
        self.assertEqual(p.evaluate("[canvas.width, canvas.height]"),
                         [round(width * self.scale), round(height * self.scale)], "the displayed size times the ratio")
        # The frame is the sketch's, in its window units: a circle's core and ring show in their
        # colours at their place through the scale.
        self.press(512, 384)
        landed, now = self.landed(0)
        shot = p.screenshot()
        self.assertEqual(list(shot.size), p.evaluate("[canvas.width, canvas.height]"))
        k = shot.size[0] / WINDOW[0]
        probes = circle_probes(shot, *now[-1], lines(p.frame_list()), k)
        self.assertEqual(probes["core"], {CORE})
        self.assertEqual(probes["ring"], {RING})

    def press(self, x, y):
        self.page.press(x, y)

    def test_presses_land_through_the_scale(self):
        # Near the edges too, though not so near that a circle bounces off one in two frames.
        for i, (x, y) in enumerate(((100, 100), (900, 150), (512, 700), (12, 12), (1012, 756))):
            with self.subTest(at=(x, y)):
                self.press(x, y)
                landed, _ = self.landed(i)
                self.assert_landed_at(landed, x, y)
        self.assertEqual(self.page.evaluate("cancelled"), 0)


class SmallWindow(Fitted, unittest.TestCase):
    pass


class SmallWindowHighDensity(Fitted, unittest.TestCase):
    scale = 2


class Phone(Fitted, unittest.TestCase):
    width, height, scale, mobile = 390, 844, 3, True

    def press(self, x, y):
        finger = self.page.touch_start(x, y)
        self.page.touch_end(finger)

    def test_the_viewport_is_the_phones(self):
        # Without the page's viewport meta a phone lays it out 980 px wide and shrinks it.
        self.assertEqual(self.page.evaluate("[innerWidth, devicePixelRatio]"), [390, 3])
        self.assertEqual(self.page.canvas_origin()[2], 390, "the canvas as wide as the screen")

    def test_a_finger_presses_when_it_touches_down(self):
        p = self.page
        finger = p.touch_start(300, 400)
        landed, _ = self.landed(0)  # frames go on with the finger still down
        self.assert_landed_at(landed, 300, 400)
        p.touch_end(finger)
        self.assertEqual(len(self.step()), 1, "lifting it adds nothing")

    def test_a_moving_finger_is_one_press_and_moves_nothing(self):
        p = self.page
        finger = p.touch_start(200, 300)
        for k in range(1, 11):  # 30 CSS px and more, rightwards and down
            p.touch_move(finger, 200 + 12 * k, 300 + 9 * k)
        p.touch_end(finger)
        landed, _ = self.landed(0)
        self.assert_landed_at(landed, 200, 300)
        self.assertEqual(p.evaluate("[cancelled, scrollX, scrollY]"), [0, 0, 0], "no pointercancel, no scroll")

    def test_two_fingers_down_are_two_presses(self):
        p = self.page
        places = ((250, 300), (750, 500))
        fingers = [p.touch_start(x, y) for x, y in places]
        first = self.step()
        second = self.step()
        self.assertEqual(len(second), 2, "one circle a finger")
        for finger in reversed(fingers):
            p.touch_end(finger)
        self.assertEqual(len(self.step()), 2)
        for ((x1, y1), _), ((x2, y2), _), (x, y) in zip(first, second, places):
            self.assert_landed_at((2 * x1 - x2, 2 * y1 - y2), x, y)
        self.assertEqual(p.evaluate("cancelled"), 0)


if __name__ == "__main__":
    unittest.main()
