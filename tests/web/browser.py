"""The page in a browser engine, Chromium or Firefox ESR, driven with puppeteer-core.

Page(folder) serves `folder` on a free port of 127.0.0.1, starts a browser of its own (fresh
profile) through driver.mjs, opens the page and records every request the page makes and
every line it writes to the console. Input goes in as real browser input events (mouse
buttons, keys, touches); what the page shows comes out as screenshots. Positions are in the
sketch's window units and go through the scale the canvas is shown at.

The engine is SKETCH_BROWSER's, chromium unless told: Debian's chromium over the DevTools
protocol, or firefox, Debian's firefox-esr over WebDriver BiDi. Headless Chromium has no GPU:
its WebGL is SwiftShader, so the page draws with the CPU rasterizer unless the address asks
for WebGL (query "renderer=gpu"). Firefox runs on the X display where there is one (ctest
gives it a private Xvfb: WebGL on llvmpipe, which the page also leaves to the CPU
rasterizer) and headless without WebGL where there is none. The server sends the
cross-origin isolation headers, so the page loads its threaded module, unless isolated=False.

puppeteer-core is the one ctest installs (SKETCH_NODE_MODULES, build/tests/web/node/...).
"""
import base64
import io
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "kit", "web"))
import serve  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
# The pages `make web` builds; SKETCH_WEB_BUILD points elsewhere.
WEB_BUILD = os.environ.get("SKETCH_WEB_BUILD", os.path.join(ROOT, "build-web"))
PAGE = os.path.join(WEB_BUILD, "page")
TEST_PAGE = os.path.join(WEB_BUILD, "test-page")
NODE_MODULES = os.environ.get("SKETCH_NODE_MODULES", os.path.join(ROOT, "build", "tests", "web", "node",
                                                                  "node_modules"))
ENGINE = os.environ.get("SKETCH_BROWSER", "chromium")
EXECUTABLES = {"chromium": "chromium", "firefox": "firefox-esr"}
WINDOW = (1024, 768)  # the sketch's window, in its units

DEADLINE = 30.0  # seconds for any one condition; a slow machine waits, a broken page fails


def wait_for(condition, what, deadline=DEADLINE, interval=0.02):
    """Polls condition() until it returns something true, and returns that."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


class Driver:
    """driver.mjs under node: one request at a time, each answered within the deadline."""

    def __init__(self, prefix=()):
        if not os.path.isdir(os.path.join(NODE_MODULES, "puppeteer-core")):
            raise RuntimeError(f"no puppeteer-core in {NODE_MODULES}: run the web tier from ctest, which installs it")
        env = dict(os.environ, SKETCH_NODE_MODULES=NODE_MODULES)
        self.process = subprocess.Popen([*prefix, shutil.which("node") or "node", os.path.join(HERE, "driver.mjs")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
        self.replies = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.next_id = 0

    def _read(self):
        for line in self.process.stdout:
            self.replies.put(json.loads(line))
        self.replies.put(None)

    def call(self, op, deadline=2 * DEADLINE, **args):
        self.next_id += 1
        self.process.stdin.write(json.dumps({"id": self.next_id, "op": op, **args}) + "\n")
        self.process.stdin.flush()
        try:
            reply = self.replies.get(timeout=deadline)
        except queue.Empty:
            raise AssertionError(f"the browser driver did not answer {op} in {deadline} s") from None
        if reply is None:
            raise RuntimeError(f"the browser driver exited (status {self.process.wait()}) during {op}")
        assert reply["id"] == self.next_id, reply
        if "error" in reply:
            raise RuntimeError(f"{op}: {reply['error']}")
        return reply["value"]

    def close(self):
        try:
            self.call("close", deadline=DEADLINE)
        except (AssertionError, RuntimeError, OSError):
            pass
        try:
            self.process.stdin.close()
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()


class GatedHandler(serve.PageHandler):
    """Holds requests for one file until the test lets them through."""
    gated = None  # (path, threading.Event)

    def do_GET(self):
        if self.gated and self.path.split("?")[0] == "/" + self.gated[0]:
            self.gated[1].wait(DEADLINE)
        super().do_GET()


class Page:
    def __init__(self, folder=TEST_PAGE, scale=1, width=1100, height=900, prefix=(), flags=(), query="",
                 isolated=True, before_load=None, engine=ENGINE, mobile=False, url=None, gate=None, prefs=None):
        """prefix: what to start the driver and so the browser under, e.g. ("taskset", "-c",
        "0,1"); flags: more of Chromium's own, e.g. another GL backend; query: the page
        address's, e.g. "renderer=gpu"; before_load: a script run in the page before any of
        its own; mobile: a phone's viewport (its meta tag honoured) with touch; url: open this
        instead of the served page (a file:// one); gate: a file name whose requests wait for
        release(); prefs: Firefox's own settings, e.g. {"dom.maxHardwareConcurrency": 1}."""
        if not os.path.exists(os.path.join(folder, "index.html")):
            raise RuntimeError(f"no page in {folder}: build it first (make web)")
        self.engine, self.scale, self.query = engine, scale, query
        self.width, self.height, self.mobile = width, height, mobile
        self.gate = threading.Event()
        handler = type("Gated", (GatedHandler,), {"gated": (gate, self.gate) if gate else None})
        self.server = serve.make_server(folder, 0, quiet=True, isolated=isolated, handler=handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.profile = tempfile.mkdtemp(prefix=f"sketch-{engine}-")
        self.driver = None
        try:
            self.driver = Driver(prefix)
            launched = self.driver.call("launch", engine=engine, executable=shutil.which(EXECUTABLES[engine]),
                                        profile=self.profile, width=width, height=height, scale=scale,
                                        mobile=mobile, flags=list(flags), prefs=prefs or {}, beforeLoad=before_load,
                                        timeout=DEADLINE * 1000)
            self.browser_pid = launched["pid"]
            self.loaded_at = time.monotonic()
            self.url = url or self.origin + "/" + (f"?{query}" if query else "")
            self.driver.call("goto", url=self.url)
        except BaseException:
            self.close()
            raise

    def release(self):
        """Lets the gated file's requests through."""
        self.gate.set()

    def evaluate(self, expression):
        """The expression's value in the page; a promise is waited for."""
        return self.driver.call("evaluate", expression=expression)

    def set_scale(self, scale):
        """A new device pixel ratio for the loaded page, as zooming or another screen gives."""
        self.driver.call("viewport", width=self.width, height=self.height, scale=scale, mobile=self.mobile)
        self.scale = scale

    def console(self):
        """Every line the page wrote to the console so far: (level, text), level as
        puppeteer names it (log, warn, error, ...)."""
        return [tuple(line) for line in self.driver.call("console")]

    def sketch_says(self):
        """The page's own console lines, without their "sketch: " prefix."""
        return [(level, text[len("sketch: "):]) for level, text in self.console() if text.startswith("sketch: ")]

    def requests(self):
        """Every URL the page asked for, in order."""
        return self.driver.call("requests")

    # Input, in window units through the canvas's displayed scale.
    def canvas_origin(self):
        """The canvas as laid out: left, top, width, height in CSS pixels of the viewport."""
        return self.evaluate("(function(){var r=document.getElementById('canvas')"
                             ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")

    def to_viewport(self, x, y):
        left, top, width, height = self.canvas_origin()
        return left + x * width / WINDOW[0], top + y * height / WINDOW[1]

    def press(self, x, y, button="left"):
        """A press and release at window point (x, y): left, middle, right, back or forward."""
        vx, vy = self.to_viewport(x, y)
        self.driver.call("press", x=vx, y=vy, button=button)

    def mouse(self, kind, x, y, button="left"):
        """The mouse's button going "down" or "up" at window point (x, y), alone."""
        vx, vy = self.to_viewport(x, y)
        self.driver.call("mouse", kind=kind, x=vx, y=vy, button=button)

    def key(self, name, kind):
        """A key going "down" (again: a repeat) or "up", by its DOM key name."""
        self.driver.call("key", key=name, kind=kind)

    def tap(self, name):
        self.key(name, "down")
        self.key(name, "up")

    def touch_start(self, x, y):
        """A finger down at window point (x, y); returns the finger for touch_move and touch_end."""
        vx, vy = self.to_viewport(x, y)
        return self.driver.call("touchStart", x=vx, y=vy)

    def touch_move(self, finger, x, y):
        vx, vy = self.to_viewport(x, y)
        self.driver.call("touchMove", touch=finger, x=vx, y=vy)

    def touch_end(self, finger):
        self.driver.call("touchEnd", touch=finger)

    # What the page shows.
    def viewport_screenshot(self):
        """The whole viewport, in device pixels (an RGB image)."""
        data = self.driver.call("screenshot")
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def screenshot(self):
        """The canvas as shown, in device pixels (an RGB image)."""
        image = self.viewport_screenshot()
        left, top, width, height = self.canvas_origin()
        s = self.scale
        return image.crop((round(left * s), round(top * s), round((left + width) * s), round((top + height) * s)))

    def status(self):
        """The line shown over the canvas, '' where there is none."""
        return self.evaluate("(function(){var s=document.getElementById('status');"
                             "return s.hidden ? '' : s.textContent;})()")

    # The test page's hooks.
    def frames(self):
        return self.evaluate("Module.calledRun ? Module._kit_test_frames() : -1")

    def hold(self, frames=0):
        self.evaluate(f"Module._kit_test_hold({frames})")

    def step(self, frames=1):
        """Runs exactly `frames` frames from a held page, then holds again."""
        before = self.frames()
        self.hold(frames)
        wait_for(lambda: self.frames() >= before + frames, f"{frames} frames")

    def seed(self, seed):
        self.evaluate(f"Module._kit_test_seed({seed})")

    def frame_list(self):
        return self.evaluate("Module.UTF8ToString(Module._kit_test_frame_list())")

    def close(self):
        try:
            if self.driver:
                self.driver.close()
        finally:
            self.gate.set()
            self.server.shutdown()
            self.server.server_close()
            shutil.rmtree(self.profile, ignore_errors=True)


def after_animation_frames(page, n):
    """Returns once the browser has run n more animation frames: the page's own clock."""
    page.evaluate(f"new Promise(function(done){{var n={n};function f(){{if(--n<=0)done(1);"
                  "else requestAnimationFrame(f);}requestAnimationFrame(f);})")


def parse_frame_list(text):
    """The test page's frame description: background and shapes, floats to the bit."""
    background, shapes = None, []
    for line in text.splitlines():
        f = line.split()
        if f[0] == "background":
            background = tuple(int(v) for v in f[1:5])
        else:
            shapes.append({"kind": f[0], "color": tuple(int(v) for v in f[1:5]),
                           "resolution": int(f[5]), "glyph": chr(int(f[6])),
                           "x0": float.fromhex(f[7]), "y0": float.fromhex(f[8]),
                           "x1": float.fromhex(f[9]), "y1": float.fromhex(f[10])})
    return background, shapes
