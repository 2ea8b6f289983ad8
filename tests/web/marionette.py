"""Firefox driven over Marionette, its own remote protocol (length-prefixed JSON on a TCP
port): Firefox ESR with a fresh profile, one page, scripts evaluated in it,
pointer actions and screenshots. Only what the web tests need."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time


class Firefox:
    def __init__(self, width=1280, height=720):
        self.binary = os.environ.get("QUENDAL_FIREFOX") or shutil.which("firefox-esr") or shutil.which("firefox")
        if not self.binary:
            raise RuntimeError("no Firefox: scripts/setup-web-tests installs firefox-esr")
        self.profile = tempfile.mkdtemp(prefix="quendal-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            # A free port, written to the profile; WebGL on the software rasteriser; no
            # first-run pages or updates.
            for pref, value in [("marionette.port", 0), ("webgl.force-enabled", True),
                                ("browser.shell.checkDefaultBrowser", False),
                                ("browser.startup.homepage_override.mstone", "ignore"),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("app.update.auto", False), ("media.autoplay.default", 0)]:
                f.write("user_pref(%s, %s);\n" % (json.dumps(pref), json.dumps(value)))
        # On a display (the suite runs under Xvfb) Firefox draws WebGL 2 through Mesa; its
        # headless mode has no WebGL 2 at all.
        env = dict(os.environ)
        flags = ["--marionette", "--no-remote", "--profile", self.profile]
        if not env.get("DISPLAY"):
            env.update(MOZ_HEADLESS="1", MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
            flags.insert(0, "--headless")
        self.process = subprocess.Popen([self.binary] + flags, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.sock, self.buffer, self.id = None, b"", 0
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.time() + 60
        while self.sock is None:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("Firefox did not open its remote port")
            try:
                port = int(open(port_file).read().strip())
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=120)
            except (OSError, ValueError):
                time.sleep(0.2)
        self._read()  # the greeting
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": True}}})
        self.command("WebDriver:SetWindowRect", {"width": width, "height": height})

    def _read(self):
        while b":" not in self.buffer:
            self.buffer += self.sock.recv(65536)
        size, rest = self.buffer.split(b":", 1)
        size = int(size)
        while len(rest) < size:
            rest += self.sock.recv(1 << 20)
        self.buffer = rest[size:]
        return json.loads(rest[:size])

    def command(self, name, params=None):
        self.id += 1
        message = json.dumps([0, self.id, name, params or {}]).encode()
        self.sock.sendall(str(len(message)).encode() + b":" + message)
        while True:
            reply = self._read()
            if reply[0] == 1 and reply[1] == self.id:
                break
        if reply[2]:
            raise RuntimeError("%s: %s" % (name, reply[2].get("message", reply[2])))
        return reply[3]

    def navigate(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def evaluate(self, expression):
        return self.command("WebDriver:ExecuteScript", {"script": "return (%s);" % expression, "args": []})["value"]

    def click(self, fx, fy):
        """A mouse click at fractions of the page's viewport from its top left."""
        w, h = self.evaluate("[window.innerWidth, window.innerHeight]")
        x, y = int(fx * w), int(fy * h)
        self.command("WebDriver:PerformActions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": x, "y": y, "duration": 0},
                        {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 80},
                        {"type": "pointerUp", "button": 0}]}]})
        self.command("WebDriver:ReleaseActions")

    def screenshot(self, path):
        data = self.command("WebDriver:TakeScreenshot", {})["value"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            if self.sock:
                self.command("Marionette:Quit")
        except (OSError, RuntimeError, ValueError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
