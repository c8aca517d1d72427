"""The page `make web` serves, as a person opens it in a window with room for the sketch: its
contents, its help text, its one console line, what it fetches, and Escape."""
import unittest

import browser
from browser import after_animation_frames
from sketch_frames import BLACK, HELP_BOX, WHITE, colours_in

FRAMES_WAITED = 10


class ServedPage:
    """The page as `make web` serves it (cross-origin isolated: the threaded module) or as a
    static host without the isolation headers does (the single-threaded one)."""
    isolated = True
    module, other = "index-threads", "index"

    @classmethod
    def setUpClass(cls):
        cls.page = browser.Page(browser.PAGE, isolated=cls.isolated)
        # The first frame is there once the help text is.
        browser.wait_for(lambda: WHITE in colours_in(cls.page.screenshot(), HELP_BOX), "the help text")

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def test_1_shows_a_black_canvas_at_its_own_size_under_a_plain_title(self):
        p = self.page
        self.assertEqual(p.evaluate("document.title"), "Circles")
        self.assertEqual(p.evaluate("document.querySelector('h1').textContent"), "Circles")
        self.assertEqual(p.canvas_origin()[2:], [1024, 768])
        self.assertEqual(p.evaluate("[canvas.width, canvas.height]"), [1024, 768])
        self.assertEqual(p.evaluate("[scrollX, scrollY, document.documentElement.scrollHeight <= innerHeight]"),
                         [0, 0, True], "nothing to scroll to")
        shown = p.evaluate("Array.from(document.querySelectorAll('body *')).filter(function(e){"
                           "var r=e.getBoundingClientRect();return r.width>0&&r.height>0;}).map(function(e){"
                           "return e.tagName;})")
        self.assertEqual(shown, ["H1", "DIV", "CANVAS"], "no loading line once the sketch runs")
        shot = p.screenshot()
        outside_text = set(shot.crop((0, 40, 1024, 768)).getdata())
        self.assertEqual(outside_text, {BLACK})

    def test_2_help_text_is_opaque_white_on_black(self):
        shot = self.page.screenshot()
        self.assertEqual(colours_in(shot, HELP_BOX), {BLACK, WHITE})
        ink = sum(1 for c in shot.crop(HELP_BOX).getdata() if c == WHITE)
        self.assertGreater(ink, 500, "forty characters of text")

    def test_3_asks_for_nothing_outside_its_own_origin(self):
        p = self.page
        p.press(500, 400)
        after_animation_frames(p, FRAMES_WAITED)
        requests = p.requests()
        self.assertEqual(p.evaluate("crossOriginIsolated"), self.isolated)
        for kind in (".js", ".wasm"):
            self.assertIn(p.origin + "/" + self.module + kind, requests)
            self.assertNotIn(p.origin + "/" + self.other + kind, requests)
        strangers = [u for u in requests if not u.startswith(p.origin + "/") and not u.startswith("data:")]
        self.assertEqual(strangers, [])

    def test_4_the_console_has_the_one_line_while_frames_are_crowded(self):
        p = self.page
        # Crowded frames keep the workers at their bands after the page's thread is done with
        # its own, so that it has them to wait for.
        for i in range(60):
            p.press(40 + (i * 97) % 944, 40 + (i * 61) % 688)
        after_animation_frames(p, 30)
        self.assert_one_console_line()

    def test_5_escape_stops_the_sketch_and_says_so(self):
        p = self.page
        self.assertEqual(p.status(), "")
        p.tap("Escape")
        browser.wait_for(lambda: p.status() == "The sketch has stopped.", "the stopped message")
        before = p.screenshot()
        p.press(200, 600)
        after_animation_frames(p, FRAMES_WAITED)
        self.assertEqual(list(before.getdata()), list(p.screenshot().getdata()),
                         "nothing moves or appears once stopped")
        self.assert_one_console_line()  # the band pool given up too

    def assert_one_console_line(self):
        lines = self.page.console()
        self.assertEqual(len(lines), 1, lines)
        level, text = lines[0]
        self.assertEqual(level, "log")
        self.assertTrue(text.startswith("sketch: the CPU rasterizer draws: "), text)
        cores = self.page.evaluate("navigator.hardwareConcurrency")
        self.assertTrue(text.endswith(f"; {min(cores, 4)} threads" if self.isolated
                                      else "; 1 thread: the page is not cross-origin isolated"), text)


class Isolated(ServedPage, unittest.TestCase):
    pass


class NotIsolated(ServedPage, unittest.TestCase):
    isolated = False
    module, other = "index", "index-threads"


if __name__ == "__main__":
    unittest.main()
