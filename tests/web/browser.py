"""The page in headless Chromium, driven through the DevTools protocol.

Page(folder) serves `folder` on a free port of 127.0.0.1, starts a Chromium of its own
(fresh profile, free debugging port), opens the page and records every request the page
makes and every line it writes to the console. Input goes in as real browser input events
(Input.dispatchMouseEvent and Input.dispatchKeyEvent); what the page shows comes out as
screenshots.

Headless Chromium has no GPU: its WebGL is SwiftShader, so the page draws with the CPU
rasterizer unless the address asks for WebGL (query "renderer=gpu"). The server sends the
cross-origin isolation headers, so the page loads its threaded module, unless isolated=False.
"""
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "kit", "web"))
import serve  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The pages `make web` builds; SKETCH_WEB_BUILD points elsewhere.
WEB_BUILD = os.environ.get("SKETCH_WEB_BUILD", os.path.join(ROOT, "build-web"))
PAGE = os.path.join(WEB_BUILD, "page")
TEST_PAGE = os.path.join(WEB_BUILD, "test-page")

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


def chromium_command(profile, width, height, prefix=(), flags=()):
    command = [*prefix, shutil.which("chromium") or "chromium", "--headless=new", *flags,
               "--enable-unsafe-swiftshader", f"--window-size={width},{height}",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--no-first-run", "--disable-quic", "--no-default-browser-check",
               "--disable-extensions", "--mute-audio", f"--user-data-dir={profile}",
               "--remote-debugging-port=0", "about:blank"]
    if os.geteuid() == 0:
        command.insert(len(prefix) + 1, "--no-sandbox")  # Chromium refuses root without it
    return command


class DevTools:
    """One websocket to the browser; page commands go through a flat session."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=DEADLINE, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.lock = threading.Lock()

    def send(self, method, params=None, session=None):
        with self.lock:
            self.next_id += 1
            message = {"id": self.next_id, "method": method, "params": params or {}}
            if session:
                message["sessionId"] = session
            self.ws.send(json.dumps(message))
            while True:
                reply = json.loads(self.ws.recv())
                if reply.get("id") == self.next_id:
                    if "error" in reply:
                        raise RuntimeError(f"{method}: {reply['error']}")
                    return reply.get("result", {})
                if "method" in reply:
                    self.events.append(reply)

    def close(self):
        self.ws.close()


class Page:
    def __init__(self, folder=TEST_PAGE, scale=1, width=1100, height=900, prefix=(), flags=(), query="",
                 isolated=True, before_load=None):
        """prefix: what to start Chromium under, e.g. ("taskset", "-c", "0,1"); flags: more
        of Chromium's own, e.g. another GL backend; query: the page address's, e.g.
        "renderer=gpu"; before_load: a script run in the page before any of its own."""
        if not os.path.exists(os.path.join(folder, "index.html")):
            raise RuntimeError(f"no page in {folder}: build it first (make web)")
        self.scale = scale
        self.query = query
        self.before_load = before_load
        self.server = serve.make_server(folder, 0, quiet=True, isolated=isolated)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.profile = tempfile.mkdtemp(prefix="sketch-chromium-")
        self.browser = subprocess.Popen(chromium_command(self.profile, width, height, prefix, flags),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        try:
            self._connect(width, height)
        except BaseException:
            self.close()
            raise

    def _connect(self, width, height):
        active = os.path.join(self.profile, "DevToolsActivePort")

        def port_file():
            if self.browser.poll() is not None:
                raise RuntimeError(f"chromium exited with status {self.browser.returncode}")
            if os.path.exists(active):
                with open(active) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[1]:
                    return lines
            return None
        port, path = wait_for(port_file, "Chromium's debugging port")[:2]
        self.devtools = DevTools(f"ws://127.0.0.1:{port}{path}")
        target = self.devtools.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.devtools.send("Target.attachToTarget",
                                          {"targetId": target, "flatten": True})["sessionId"]
        self.send("Network.enable")
        self.send("Page.enable")
        self.send("Runtime.enable")
        if self.before_load:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": self.before_load})
        self.width, self.height = width, height
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": self.scale, "mobile": False})
        self.loaded_at = time.monotonic()
        self.send("Page.navigate", {"url": self.origin + "/" + (f"?{self.query}" if self.query else "")})
        wait_for(lambda: self.evaluate("document.readyState") == "complete", "the page to load")

    def send(self, method, params=None):
        return self.devtools.send(method, params, self.session)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def set_scale(self, scale):
        """A new device pixel ratio for the loaded page, as zooming or another screen gives."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": scale, "mobile": False})
        self.scale = scale

    def console(self):
        """Every line the page wrote to the console so far: (level, text)."""
        self.evaluate("0")  # collects the events that arrived meanwhile
        lines = []
        for e in self.devtools.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                p = e["params"]
                lines.append((p["type"], " ".join(str(a.get("value", a.get("description", "")))
                                                  for a in p["args"])))
        return lines

    def sketch_says(self):
        """The page's own console lines, without their "sketch: " prefix."""
        return [(level, text[len("sketch: "):]) for level, text in self.console()
                if text.startswith("sketch: ")]

    def requests(self):
        """Every URL the page asked for, in order, websockets included."""
        self.evaluate("0")  # collects the events that arrived meanwhile
        urls = []
        for e in self.devtools.events:
            if e.get("method") == "Network.requestWillBeSent":
                urls.append(e["params"]["request"]["url"])
            elif e.get("method") == "Network.webSocketCreated":
                urls.append(e["params"]["url"])
        return urls

    # Input, in CSS pixels of the viewport.
    def canvas_origin(self):
        r = self.evaluate("(function(){var r=document.getElementById('canvas')"
                          ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
        return r

    BUTTONS = {"left": 1, "right": 2, "middle": 4}

    def press(self, x, y, button="left"):
        """A press and release at (x, y) of the canvas, with no pointer motion before it."""
        left, top = self.canvas_origin()[:2]
        for kind, buttons in (("mousePressed", self.BUTTONS[button]), ("mouseReleased", 0)):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": left + x, "y": top + y,
                                                   "button": button, "buttons": buttons,
                                                   "clickCount": 1})

    KEYS = {"Backspace": ("Backspace", 8), "Delete": ("Delete", 46), "Escape": ("Escape", 27)}

    def key(self, name, kind, repeat=False):
        code, vk = self.KEYS[name] if name in self.KEYS else ("Key" + name.upper(), ord(name.upper()))
        params = {"type": kind, "key": name, "code": code, "windowsVirtualKeyCode": vk,
                  "nativeVirtualKeyCode": vk, "autoRepeat": repeat}
        if len(name) == 1 and kind == "keyDown":
            params["text"] = name
        self.send("Input.dispatchKeyEvent", params)

    def tap(self, name):
        self.key(name, "keyDown")
        self.key(name, "keyUp")

    # What the page shows.
    def screenshot(self):
        """The canvas as shown, in device pixels (an RGB image)."""
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        left, top, width, height = self.canvas_origin()
        s = self.scale
        return image.crop((round(left * s), round(top * s), round((left + width) * s),
                           round((top + height) * s)))

    def status(self):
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
        return self.evaluate("UTF8ToString(Module._kit_test_frame_list())")

    def close(self):
        try:
            if hasattr(self, "devtools"):
                self.devtools.close()
        finally:
            self.browser.terminate()
            try:
                self.browser.wait(10)
            except subprocess.TimeoutExpired:
                self.browser.kill()
                self.browser.wait()
            self.server.shutdown()
            self.server.server_close()
            shutil.rmtree(self.profile, ignore_errors=True)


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
