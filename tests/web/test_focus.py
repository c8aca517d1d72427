"""Keys where the sketch has them: the canvas has focus from the start and takes it on every
press; keys aimed at it are the sketch's, with the browser's default cancelled (no scrolling,
Tab stays, Backspace never goes back); with focus elsewhere they are the page's: it scrolls,
Tab moves focus on, and the sketch gets none of them.

The page is made scrollable as a page with more below the sketch is: a tall block after it,
in a window whose canvas fits its height."""
import unittest

import browser
from sketch_frames import circles

# Every key event as the window sees it once the page's own listeners are done with it.
SEEN = """window.seen = [];
['keydown', 'keyup'].forEach(function(kind) {
  window.addEventListener(kind, function(e) {
    seen.push([kind, e.key, e.target.id || e.target.tagName, e.defaultPrevented]);
  });
});"""
MORE_BELOW = "document.body.appendChild(Object.assign(document.createElement('div'), {id: 'more'})).style.height = '3000px'"
SCROLLING_KEYS = ("ArrowDown", "PageDown", "End", " ", "ArrowUp", "PageUp", "Home")


class Focus(unittest.TestCase):
    def setUp(self):
        self.page = browser.Page(browser.TEST_PAGE, width=1100, height=600, before_load=SEEN)
        self.addCleanup(self.page.close)
        p = self.page
        browser.wait_for(lambda: p.frames() > 0, "the first frame")
        p.hold(0)
        p.seed(20240)
        p.step(1)
        p.evaluate(MORE_BELOW)
        self.assertGreater(p.evaluate("document.documentElement.scrollHeight - innerHeight"), 2000)
        for x in (200, 500, 800):
            p.press(x, 400)
        self.assertEqual(self.circles(), 3)

    def circles(self):
        self.page.step(1)
        return len(circles(self.page.frame_list()))

    def focused(self):
        return self.page.evaluate("document.activeElement.id || document.activeElement.tagName")

    def seen(self):
        return [tuple(e) for e in self.page.evaluate("seen.splice(0)")]

    def click_heading(self):
        left, top = self.page.evaluate("(function(){var r=document.querySelector('h1').getBoundingClientRect();"
                                       "return [r.left + 40, r.top + r.height / 2];})()")
        self.page.driver.call("press", x=left, y=top, button="left")

    def test_the_canvas_has_focus_from_the_start(self):
        page = browser.Page(browser.TEST_PAGE)  # no input at all
        try:
            browser.wait_for(lambda: page.frames() > 0, "the first frame")
            self.assertEqual(page.evaluate("document.activeElement.id"), "canvas")
        finally:
            page.close()

    def test_keys_aimed_at_the_canvas_are_the_sketchs_alone(self):
        p = self.page
        self.assertEqual(self.focused(), "canvas")
        for key in SCROLLING_KEYS + ("Tab", "Backspace"):
            p.tap(key)
        self.assertEqual(self.circles(), 2, "Backspace reached the sketch")
        seen = self.seen()
        self.assertEqual(len(seen), 2 * len(SCROLLING_KEYS + ("Tab", "Backspace")), seen)
        self.assertEqual([e for e in seen if e[2] != "canvas"], [], "all aimed at the canvas")
        self.assertEqual([e[:2] for e in seen if not e[3]], [], "none left to the browser")
        self.assertEqual(p.evaluate("[scrollY, location.href]"), [0, p.url], "no scrolling, no going back")
        self.assertEqual(self.focused(), "canvas", "Tab kept for the sketch")

    def test_with_focus_elsewhere_keys_are_the_pages(self):
        p = self.page
        self.click_heading()
        browser.wait_for(lambda: self.focused() == "BODY", "focus off the canvas")
        p.tap("ArrowDown")
        browser.wait_for(lambda: p.evaluate("scrollY") > 0, "ArrowDown to scroll the page")
        p.tap("End")
        browser.wait_for(lambda: p.evaluate("scrollY >= document.documentElement.scrollHeight - innerHeight - 1"),
                         "End to scroll to the end")
        p.tap("Backspace")
        self.assertEqual(self.circles(), 3, "the sketch gets no key")
        self.assertEqual(p.evaluate("location.href"), p.url, "Backspace does not go back")
        seen = self.seen()
        self.assertEqual([e for e in seen if e[2] != "BODY" or e[3]], [], "none aimed at the sketch, none cancelled")
        p.tap("Tab")
        browser.wait_for(lambda: self.focused() == "canvas", "Tab to move focus on, to the canvas")
        (down, up) = self.seen()
        self.assertEqual(down, ("keydown", "Tab", "BODY", False))

    def test_a_press_gives_the_canvas_focus_back(self):
        p = self.page
        self.click_heading()
        browser.wait_for(lambda: self.focused() == "BODY", "focus off the canvas")
        p.press(600, 200)
        self.assertEqual(self.focused(), "canvas")
        self.assertEqual(self.circles(), 4)
        p.tap("Backspace")
        self.assertEqual(self.circles(), 3)
        self.assertEqual([e[2:] for e in self.seen()], [("canvas", True)] * 2)


if __name__ == "__main__":
    unittest.main()
