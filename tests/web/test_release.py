"""The page's release zip (SKETCH_RELEASE_ZIP) as its README tells a user to use it: unpacked
and served by a plain static server, Python's http.server, which sends no cross-origin
isolation headers. The page loads its single-threaded module, draws the help text and a
press's circle, and its one console line says it draws on one thread, and which release."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import browser
from sketch_frames import CORE, HELP_BOX, RING, WHITE, colours_in

ZIP = os.environ.get("SKETCH_RELEASE_ZIP", "")
VERSION = os.environ.get("SKETCH_VERSION", "")


@unittest.skipUnless(ZIP, "SKETCH_RELEASE_ZIP names no release zip")
class ReleasePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="circles-web-")
        with zipfile.ZipFile(ZIP) as z:
            z.extractall(cls.folder)
        cls.page_folder = os.path.join(cls.folder, f"circles-{VERSION}-web")
        cls.server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
                                       "--directory", cls.page_folder, "0"],
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        port = re.search(r" port (\d+) ", line)
        if not port:
            cls.tearDownClass()
            raise RuntimeError(f"http.server said: {line!r}")
        cls.origin = f"http://127.0.0.1:{port.group(1)}"
        cls.page = browser.Page(cls.page_folder, isolated=False, url=cls.origin + "/")
        browser.wait_for(lambda: WHITE in colours_in(cls.page.screenshot(), HELP_BOX), "the help text")

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "page", None):
            cls.page.close()
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stdout.close()
        shutil.rmtree(cls.folder)

    def test_loads_the_single_threaded_module_without_isolation(self):
        p = self.page
        self.assertEqual(p.evaluate("crossOriginIsolated"), False)
        requests = p.requests()
        for name in ("index.js", "index.wasm"):
            self.assertIn(f"{self.origin}/{name}", requests)
        self.assertEqual([u for u in requests if "index-threads" in u], [], "no threaded module")

    def test_a_press_draws_a_circle(self):
        p = self.page
        p.press(600, 450)
        box = (450, 300, 750, 600)
        found = browser.wait_for(lambda: {RING, CORE} & colours_in(p.screenshot(), box), "a circle near the press")
        self.assertTrue(found)

    def test_says_one_thread_and_the_release_on_the_console(self):
        lines = self.page.sketch_says()
        self.assertEqual(len(lines), 1, lines)
        level, text = lines[0]
        self.assertEqual(level, "log")
        self.assertTrue(text.endswith(f"; 1 thread: the page is not cross-origin isolated; circles {VERSION}"), text)


if __name__ == "__main__":
    unittest.main()
