"""A small client of Chromium's DevTools protocol: one headless browser, its pages as
flat sessions over one websocket, each page's console and uncaught exceptions kept.

Chromium comes from PATH or $QUENDAL_CHROMIUM; scripts/setup-web-tests installs Debian's."""
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

import websocket


class PageError(Exception):
    """The page reported a failure: an uncaught exception or a non-zero exit code."""


def find_chromium():
    for name in (os.environ.get("QUENDAL_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name:
            path = shutil.which(name) or (name if os.path.isfile(name) and os.access(name, os.X_OK) else None)
            if path:
                return path
    return None


class Browser:
    """A headless Chromium with a new empty profile, ended (and its profile removed) on close."""

    def __init__(self, chromium=None, extra_flags=()):
        self.chromium = chromium or find_chromium()
        if not self.chromium:
            raise RuntimeError("no chromium on PATH (set QUENDAL_CHROMIUM or run scripts/setup-web-tests)")
        self.profile = tempfile.mkdtemp(prefix="quendal-chromium-")
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
            # WebGL 2 without a GPU: SwiftShader through ANGLE.
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            # Pages in the background keep their frames and timers, as a phone's visible tab does.
            "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
            "--disable-backgrounding-occluded-windows",
            "--autoplay-policy=user-gesture-required", "about:blank",
        ]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w")
        self.process = subprocess.Popen([self.chromium, *flags, *extra_flags], stdout=self.log,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 60
        while not os.path.exists(port_file) or len(open(port_file).read().split()) < 2:
            if self.process.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError("chromium did not start; its log:\n" + self.chromium_log())
            time.sleep(0.05)
        port, path = open(port_file).read().split()[:2]
        self.ws = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path), suppress_origin=True,
                                              enable_multithread=True)
        self.next_id = 0
        self.lock = threading.Lock()
        self.waiting = {}
        self.sessions = {}
        self.closed = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def chromium_log(self):
        try:
            return open(os.path.join(self.profile, "chromium.log")).read()[-3000:]
        except OSError:
            return ""

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                break
            if "id" in message:
                slot = self.waiting.pop(message["id"], None)
                if slot:
                    slot.put(message)
            else:
                session = self.sessions.get(message.get("sessionId"))
                if session:
                    session._event(message["method"], message.get("params", {}))
        for slot in list(self.waiting.values()):
            slot.put({"error": {"message": "the browser closed the connection"}})

    def call(self, method, params=None, session_id=None, timeout=120):
        with self.lock:
            self.next_id += 1
            message = {"id": self.next_id, "method": method, "params": params or {}}
            if session_id:
                message["sessionId"] = session_id
            slot = queue.Queue()
            self.waiting[self.next_id] = slot
            self.ws.send(json.dumps(message))
        try:
            reply = slot.get(timeout=timeout)
        except queue.Empty:
            raise TimeoutError("%s: no answer in %d s" % (method, timeout))
        if "error" in reply:
            raise RuntimeError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def new_page(self):
        # A window of its own: tabs sharing a window are hidden behind the front one.
        target = self.call("Target.createTarget", {"url": "about:blank", "newWindow": True})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        self.sessions[session] = page
        page.start()
        return page

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            self.call("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Page:
    """One tab: calls in its session, its console lines and uncaught exceptions in order."""

    def __init__(self, browser, target_id, session_id):
        self.browser = browser
        self.target_id = target_id
        self.session_id = session_id
        self.console = []      # (seconds since the page was opened, "log" or "error", text)
        self.exceptions = []
        self.listeners = []
        self.opened = time.time()
        self.touch_down = False

    def start(self):
        for domain in ("Runtime", "Page"):
            self.call(domain + ".enable")

    def call(self, method, params=None, timeout=120):
        return self.browser.call(method, params, self.session_id, timeout)

    def _event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((time.time() - self.opened, params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            self.exceptions.append(text)
        for listener in list(self.listeners):
            listener(method, params)

    # --- the page's state
    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("exception", {})
                                           .get("description", result["exceptionDetails"].get("text"))))
        return result.get("result", {}).get("value")

    def lines(self, kind=None):
        return [text for _, k, text in self.console if kind is None or k == kind]

    def check(self, ending=False):
        """Raises PageError at once when the page has failed (or ended, unless `ending`)."""
        if self.exceptions:
            raise PageError("uncaught exception in the page: " + self.exceptions[0] + self.console_tail())
        for text in self.lines():
            if text.startswith("quendal: exit ") and (text.split()[-1] != "0" or not ending):
                raise PageError("the game ended: %s%s" % (text, self.console_tail()))

    def console_tail(self, n=25):
        return "\n  console:\n    " + "\n    ".join("%7.2f %s %s" % c for c in self.console[-n:])

    def wait_for(self, what, predicate, timeout=120, interval=0.1, ending=False):
        """Polls predicate() (checking the page for failures between) until it gives a true value."""
        deadline = time.time() + timeout
        while True:
            self.check(ending)
            value = predicate()
            if value:
                return value
            if time.time() > deadline:
                raise TimeoutError("waited %d s for %s%s" % (timeout, what, self.console_tail()))
            time.sleep(interval)

    def wait_for_line(self, prefix, timeout=120, ending=False):
        return self.wait_for("a console line starting %r" % prefix,
                             lambda: next((t for t in self.lines() if t.startswith(prefix)), None), timeout,
                             ending=ending)

    def navigate(self, url):
        self.console.clear()
        self.exceptions.clear()
        self.opened = time.time()
        self.call("Page.navigate", {"url": url})

    def reload(self):
        self.console.clear()
        self.exceptions.clear()
        self.opened = time.time()
        self.call("Page.reload", {"ignoreCache": False})

    # --- the phone
    def emulate_phone(self, width, height, scale=2, angle=90):
        """A phone in landscape of width x height CSS pixels: touch, mobile viewport, scale."""
        kind = "landscapePrimary" if angle == 90 else "landscapeSecondary"
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": True,
            "screenWidth": width, "screenHeight": height,
            "screenOrientation": {"type": kind, "angle": angle}})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.width, self.height = width, height

    def emulate_window(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                         "deviceScaleFactor": 1, "mobile": False})
        self.width, self.height = width, height

    def touch(self, kind, points):
        """points: {finger id: (x, y) as fractions of the viewport}; kind touchStart/Move/End."""
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x * self.width, "y": y * self.height, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
            for i, (x, y) in points.items()]})

    def tap(self, x, y, hold=0.15):
        # Each touch its own identifier, as the browser numbers a phone's touches.
        self.taps = getattr(self, "taps", 100) + 1
        self.touch("touchStart", {self.taps: (x, y)})
        time.sleep(hold)
        self.touch("touchEnd", {})

    def tilt(self, alpha, beta, gamma):
        self.call("DeviceOrientation.setDeviceOrientationOverride", {"alpha": alpha, "beta": beta, "gamma": gamma})

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path
