"""Never a blank page: a line says the sketch is loading until its first frame is drawn, and
whatever keeps it from starting or running replaces that line with what happened and what to
do, on the page as well as on the console: a module that is missing, cut short or not a module
at all, a script that is missing, a worker that cannot start, a page opened as a file in a
browser that lets such a page fetch nothing, an error once it runs.

The broken pages are copies of the served page with one file taken away or spoiled."""
import os
import shutil
import tempfile
import unittest

import browser
from sketch_frames import BLACK, colours_in

LOADING = "Loading the sketch\u2026"
RETRY = "Reload the page to try again; if that fails too, the copy of the sketch on this server is incomplete."
AS_A_FILE = "serve its folder over HTTP (make web does) and open that address."


def removed(folder, name):
    os.remove(os.path.join(folder, name))


def truncated(folder, name):
    path = os.path.join(folder, name)
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


def replaced(folder, name):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"<!doctype html><title>Not here</title>" * 40)  # what a host's error page sends


def message_shown(page):
    """The status line's text where it is shown over the canvas, and its pixels differ from
    the canvas's black."""
    text = page.status()
    if not text:
        return None
    left, top, width, height = page.canvas_origin()
    box = page.evaluate("(function(){var r=document.getElementById('status').getBoundingClientRect();"
                        "return [r.left,r.top,r.right,r.bottom];})()")
    inside = left <= box[0] < box[2] <= left + width and top <= box[1] < box[3] <= top + height
    shot = page.viewport_screenshot()
    return text if inside and colours_in(shot, tuple(round(v) for v in box)) - {BLACK} else None


class Loading(unittest.TestCase):
    def test_a_line_says_it_is_loading_until_the_first_frame(self):
        for isolated, module in ((True, "index-threads.wasm"), (False, "index.wasm")):
            with self.subTest(module=module):
                page = browser.Page(browser.TEST_PAGE, isolated=isolated, gate=module)
                try:
                    self.assertEqual(browser.wait_for(lambda: message_shown(page), "the loading line"), LOADING)
                    self.assertEqual(page.evaluate("Module.calledRun ? 1 : 0"), 0, "held before it runs")
                    page.release()
                    browser.wait_for(lambda: page.frames() > 0, "the first frame")
                    browser.wait_for(lambda: page.status() == "", "the loading line to go")
                    self.assertEqual(page.evaluate("document.getElementById('status').getClientRects().length"), 0)
                finally:
                    page.close()


# name, cross-origin isolated, what breaks, the file it breaks, what the message says of it
BROKEN = [
    ("threaded module missing", True, removed, "index-threads.wasm", "index-threads.wasm is not there (HTTP 404)"),
    ("module missing", False, removed, "index.wasm", "index.wasm is not there (HTTP 404)"),
    ("threaded module cut short", True, truncated, "index-threads.wasm", ""),
    ("module cut short", False, truncated, "index.wasm", ""),
    ("an error page for the module", False, replaced, "index.wasm", ""),
    ("script missing", False, removed, "index.js", "index.js did not load"),
    ("threaded script missing", True, removed, "index-threads.js", "index-threads.js did not load"),
    ("workers' script missing", True, removed, "index-threads.worker.js", "a worker of the sketch did not start"),
]


class Failures(unittest.TestCase):
    def broken_page(self, spoil=None, name="", as_file=False, **page):
        folder = tempfile.mkdtemp(prefix="sketch-broken-page-")
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copytree(browser.PAGE, folder, dirs_exist_ok=True)
        if spoil:
            spoil(folder, name)
        p = browser.Page(folder, url="file://" + os.path.join(folder, "index.html") if as_file else None, **page)
        self.addCleanup(p.close)
        return p

    def assert_failure_shown(self, page, why, advice):
        text = browser.wait_for(lambda: message_shown(page) not in (None, LOADING) and page.status(),
                                "the failure's message")
        self.assertEqual(message_shown(page), text)
        self.assertTrue(text.startswith("The sketch could not start (" + why), text)
        self.assertTrue(text.endswith(advice), text)
        self.assertNotIn("out of memory", text, "a broken module called broken")
        errors = [t for level, t in page.console() if level in ("error", "warn")]
        self.assertNotEqual(errors, [], "the console hears of it too")

    def test_a_page_that_cannot_start_says_why_and_what_to_do(self):
        for case, isolated, spoil, name, why in BROKEN:
            with self.subTest(case=case):
                page = self.broken_page(spoil, name, isolated=isolated)
                self.assert_failure_shown(page, why, RETRY)
                self.doCleanups()

    def test_a_page_opened_as_a_file_runs_or_says_to_serve_it(self):
        page = self.broken_page(as_file=True)
        # Chromium lets a file's page fetch nothing; Firefox lets it fetch from its own folder.
        if browser.ENGINE == "chromium":
            self.assert_failure_shown(page, "", AS_A_FILE)
        else:
            browser.wait_for(lambda: page.evaluate("document.getElementById('status').hidden"), "the sketch to run")
            self.assertTrue(page.sketch_says()[0][1].startswith("the CPU rasterizer draws: "), page.sketch_says())

    def test_an_error_once_running_stops_the_sketch_and_says_so(self):
        page = self.broken_page(isolated=False)
        browser.wait_for(lambda: page.evaluate("document.getElementById('status').hidden"), "the sketch to run")
        # A trap in the frame, as the module's own code would raise it.
        page.evaluate("Module._kit_web_frame = function() { throw new WebAssembly.RuntimeError('unreachable'); }")
        text = browser.wait_for(lambda: message_shown(page), "the failure's message")
        self.assertEqual(text, "The sketch stopped with an error (unreachable). Reload the page to start it again.")


if __name__ == "__main__":
    unittest.main()
