"""What the web tests share: the page's folder served on 127.0.0.1, a browser, and the
game in a page (its state, its scenes, its failures reported at once)."""
import functools
import http.server
import json
import os
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, PageError  # noqa: E402


class StaticServer:
    """Plain files from one folder on a free 127.0.0.1 port, no special headers; every
    path served is counted (with its size) for the download figures."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        self.served = []  # paths in the order they were fetched
        served = self.served

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".webmanifest": "application/manifest+json", ".data": "application/octet-stream"}

            def log_message(self, *_):
                pass

            def send_head(self):
                f = super().send_head()
                if f is not None:
                    served.append(self.path.split("?")[0])
                return f

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(Handler, directory=self.folder))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def page_folder():
    folder = os.environ.get("QUENDAL_WEB_DIR") or (sys.argv[1] if len(sys.argv) > 1 else "")
    if not folder or not os.path.isfile(os.path.join(folder, "index.html")):
        raise SystemExit("no web build at %r: build it with scripts/web --build" % folder)
    return folder


class Game:
    """The game in one page: its address options, its state, waits that fail fast."""

    def __init__(self, page, base_url):
        self.page = page
        self.base = base_url

    def open(self, options=""):
        self.page.navigate(self.base + "index.html" + ("?" + options if options else ""))
        return self.ready()

    def reload(self):
        self.page.reload()
        return self.ready()

    def ready(self, timeout=180):
        return self.page.wait_for("the game's first scene",
                                  lambda: (lambda s: s if s and s.get("scene") else None)(self.state()), timeout,
                                  ending=True)

    def state(self):
        text = self.page.evaluate("typeof quendalState == 'function' ? quendalState() : null")
        return json.loads(text) if text else None

    def scene(self):
        return (self.state() or {}).get("scene")

    def wait_scene(self, name, timeout=120):
        self.page.wait_for("scene %s (now %s)" % (name, "?"), lambda: self.scene() == name, timeout)
        return self.state()

    def wait_exit(self, timeout=300):
        code = self.page.wait_for("the game's end", lambda: self.page.evaluate(
            "typeof quendalExitCode == 'number' ? String(quendalExitCode) : ''"), timeout, 0.25, ending=True)
        return int(code)

    def game_seconds_pass(self, seconds, timeout=120):
        """Waits until the game's clock has moved on by `seconds`; returns the last state."""
        start = self.state()["game_time"]
        return self.page.wait_for("%.1f s of game time" % seconds,
                                  lambda: (lambda s: s if s["game_time"] >= start + seconds else None)(self.state()),
                                  timeout)


def run(test):
    """Runs test() and turns its outcome into the exit status ctest reads."""
    started = time.time()
    try:
        test()
    except (PageError, TimeoutError, AssertionError, RuntimeError) as e:
        print("FAILED after %.1f s: %s" % (time.time() - started, e), file=sys.stderr)
        traceback.print_exc()
        sys.exit(1)
    print("passed in %.1f s" % (time.time() - started))
