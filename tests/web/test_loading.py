"""Never a blank page: a line says the sketch is loading until its first frame is drawn, and
whatever keeps it from starting or running replaces that line with what happened and what to
do, on the page as well as on the console: a module that is missing, cut short or not a module
at all, a script that is missing, a page opened as a file in a browser that lets such a page
fetch nothing, an error once it runs.

Where workers are scarce the page draws on its own thread, and its console line says so and
why: one core (the single-threaded module is loaded), workers that cannot start (their script
missing or failing, the browser refusing them; the threaded module is left for the single-
threaded one), on a loaded machine too.

The broken pages are copies of the served page with one file taken away or spoiled."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import browser
from sketch_frames import BLACK, HELP_BOX, WHITE, circles, colours_in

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


def failing_when_run(folder, name):
    with open(os.path.join(folder, name), "w") as f:
        f.write("throw new Error('no workers here');\n")


def failing_when_handed_the_module(folder, name):
    with open(os.path.join(folder, name), "w") as f:
        f.write("self.onmessage = function() { throw new Error('no module here'); };\n")


# A browser that refuses the page its workers.
NO_WORKERS = """window.Worker = function() { throw new DOMException('workers are refused', 'SecurityError'); };"""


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
]


class BrokenPages:
    def broken_folder(self, spoil=None, name="", source=browser.PAGE):
        folder = tempfile.mkdtemp(prefix="sketch-broken-page-")
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copytree(source, folder, dirs_exist_ok=True)
        if spoil:
            spoil(folder, name)
        return folder

    def broken_page(self, spoil=None, name="", as_file=False, **page):
        folder = self.broken_folder(spoil, name)
        p = browser.Page(folder, url="file://" + os.path.join(folder, "index.html") if as_file else None, **page)
        self.addCleanup(p.close)
        return p


class Failures(BrokenPages, unittest.TestCase):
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


def threads_said(page):
    """What the renderer's console line says of the threads that draw, once the page draws,
    where the CPU rasterizer draws it: "4 threads", "1 thread: why"."""
    browser.wait_for(lambda: page.frames() > 0, "the first frame")
    lines = [text for level, text in page.sketch_says() if level == "log"]
    assert len(lines) == 1 and lines[0].startswith("the CPU rasterizer draws: "), lines
    said = re.search(r"; (\d+ threads?(: [^;]*)?)(;|$)", lines[0])
    assert said, lines[0]
    return said.group(1)


def modules_fetched(page):
    return sorted({u.rsplit("/", 1)[1] for u in page.requests() if u.endswith((".js", ".wasm"))})


def two_cores():
    """Two of the cores this process may use."""
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 2:
        raise unittest.SkipTest("this needs two cores to share out")
    return cores[:2]


class OneCore(unittest.TestCase):
    """The browser held to one core, as on a virtual machine with one: Chromium counts the
    cores its affinity gives it, Firefox those of the machine, less where its own setting caps
    the number it tells pages."""

    def test_the_page_draws_on_its_own_thread(self):
        # cross-origin isolated, what the console line ends with
        for isolated, why in ((True, "the browser has one core"), (False, "the page is not cross-origin isolated")):
            with self.subTest(isolated=isolated):
                page = browser.Page(browser.TEST_PAGE, isolated=isolated, prefix=("taskset", "-c", str(two_cores()[0])),
                                    prefs={"dom.maxHardwareConcurrency": 1})
                try:
                    self.assertEqual(page.evaluate("navigator.hardwareConcurrency"), 1)
                    self.assertEqual(threads_said(page), "1 thread: " + why)
                    self.assertEqual(modules_fetched(page), ["index.js", "index.wasm"], "the single-threaded module")
                    self.assertEqual(colours_in(page.screenshot(), HELP_BOX), {BLACK, WHITE}, "the page draws")
                    self.assertEqual(page.status(), "")
                finally:
                    page.close()


# How the threaded module's workers fail: what is done to the pages' folder (spoiling its
# workers' script), what the page is given before its own scripts run, what the page's warning
# says of it.
WORKERS_FAIL = [
    ("their script missing", removed, None, "a worker of the sketch did not start"),
    ("their script failing when run", failing_when_run, None, "a worker of the sketch did not start: "),
    ("their script failing when handed the module", failing_when_handed_the_module, None,
     "a worker of the sketch did not start: "),
    ("the browser refusing them", None, NO_WORKERS, "workers are refused"),
]


class ScarceWorkers(BrokenPages, unittest.TestCase):
    def assert_drawn_without_workers(self, page, why):
        self.assertEqual(threads_said(page), "1 thread: its workers failed")
        warnings = [text for level, text in page.sketch_says() if level == "warn"]
        self.assertEqual(len(warnings), 1, warnings)
        self.assertTrue(warnings[0].startswith("a worker failed (" + why), warnings)
        self.assertEqual(page.status(), "")
        self.assertIn("index.wasm", modules_fetched(page), "the single-threaded module took over")

    def test_workers_that_cannot_start_leave_the_page_to_draw_without_them(self):
        for case, spoil, before_load, why in WORKERS_FAIL:
            with self.subTest(case=case):
                folder = self.broken_folder(spoil, "index-threads.worker.js", browser.TEST_PAGE)
                page = browser.Page(folder, before_load=before_load)
                try:
                    self.assert_drawn_without_workers(page, why)
                    page.hold(0)
                    page.seed(5)
                    page.step(1)
                    page.press(400, 300)
                    page.step(2)
                    self.assertEqual(len(circles(page.frame_list())), 1, "and takes presses")
                finally:
                    page.close()

    def test_workers_missing_on_a_loaded_machine_every_time(self):
        # Two busy loops beside the browser on its two cores: the workers' errors come while the
        # module is still on its way, which is when the page used to miss them.
        cores = ",".join(str(c) for c in two_cores())
        folder = self.broken_folder(removed, "index-threads.worker.js", browser.TEST_PAGE)
        busy = [subprocess.Popen(["taskset", "-c", cores, sys.executable, "-c", "while True: pass"])
                for _ in range(2)]
        try:
            for load in range(10):
                page = browser.Page(folder, prefix=("taskset", "-c", cores))
                try:
                    self.assert_drawn_without_workers(page, "a worker of the sketch did not start")
                except AssertionError as e:
                    raise AssertionError(f"load {load + 1}: {e}") from None
                finally:
                    page.close()
        finally:
            for loop in busy:
                loop.kill()
                loop.wait()


if __name__ == "__main__":
    unittest.main()
