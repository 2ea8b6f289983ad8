#!/usr/bin/env python3
"""The browser build's figures against their budgets, one table like scripts/bench's.

    bench/web_bench.py [WEB_DIR [DESKTOP_PROGRAM]]   (default build/web, build/release/app/quendal)

Each figure comes from a fresh headless Chromium (a first visit) driving the page served
as plain files from 127.0.0.1; WebGL 2 is SwiftShader's. The rows:
  - first-visit download: every file the server sent until the page has been quiet for
    3 s after its title page (the service worker's copies included), raw, gzip -9 and
    brotli -q 11 (when a brotli compressor is installed): what a compressing host sends;
  - navigation to the first drawn title page: from the navigation's start (the page's
    time origin) to the end of the animation frame in which the game logs
    "scene: MenuReal", the line the desktop logs when it opens the title page; first visit
    and a second visit (files cached);
  - frames per second at 1280x720 on the title page and in a race (Level 10, the
    autopilot driving), counted as animation frames over 8 s, at the quality the game's
    first run picks;
  - the wasm heap (Module.HEAPU8.length) at its largest seen in that race;
  - Level 30 headless in the page: game seconds of the race per wall second (the game's
    own --stats line, as scripts/bench reads it natively) against the desktop program's.
Nothing here is a test: figures are printed, never judged but against the budget column."""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "web"))
from webgame import Browser, Game, StaticServer  # noqa: E402

HOOK = """(() => {
  // When the title page is first drawn: the end of the animation frame that logs its scene.
  const T = window.__quendalTitle = {};
  for (const kind of ['log', 'error', 'info', 'warn']) {
    const original = console[kind];
    console[kind] = function (...args) {
      if (T.scene === undefined && String(args[0]).startsWith('scene: MenuReal')) T.scene = performance.now();
      return original.apply(this, args);
    };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = cb => raf(t => {
    cb(t);
    if (T.scene !== undefined && T.drawn === undefined) T.drawn = performance.now();
  });
})();"""

FRAMES = """new Promise(done => { let n = 0; const start = performance.now();
  const f = () => { n++; if (performance.now() - start < %d) requestAnimationFrame(f);
                    else done(n * 1000 / (performance.now() - start)); };
  requestAnimationFrame(f); })"""


def brotli_size(data):
    try:
        import brotli
        return len(brotli.compress(data, quality=11))
    except ImportError:
        pass
    if shutil.which("brotli"):
        return len(subprocess.run(["brotli", "-c", "-q", "11"], input=data, capture_output=True, check=True).stdout)
    return None


def title_time(page):
    return page.wait_for("the title page drawn", lambda: page.evaluate(
        "window.__quendalTitle && __quendalTitle.drawn"), 180)


def first_visit(folder):
    """The download and the navigation to the title page, first and second visit."""
    server = StaticServer(folder)
    try:
        with Browser() as browser:
            page = browser.new_page()
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": HOOK})
            page.emulate_window(1280, 720)
            game = Game(page, server.url)
            game.open()
            first = title_time(page) / 1000.0
            quiet = time.time()
            count = 0
            while time.time() - quiet < 3.0:  # until nothing has been fetched for 3 s
                if len(server.served) != count:
                    count, quiet = len(server.served), time.time()
                time.sleep(0.2)
            files = sorted(set(server.served))
            game.reload()
            second = title_time(page) / 1000.0
    finally:
        server.close()
    raw = gz = br = 0
    for path in files:
        local = os.path.join(folder, path.lstrip("/") or "index.html")
        if os.path.isdir(local):
            local = os.path.join(local, "index.html")
        data = open(local, "rb").read()
        raw += len(data)
        gz += len(gzip.compress(data, 9))
        b = brotli_size(data)
        br = None if b is None or br is None else br + b
    return {"files": files, "raw": raw, "gzip": gz, "brotli": br, "first": first, "second": second}


def frame_rates(folder):
    server = StaticServer(folder)
    try:
        with Browser() as browser:
            page = browser.new_page()
            page.emulate_window(1280, 720)
            game = Game(page, server.url)
            game.open()
            game.wait_scene("MenuReal")
            game.game_seconds_pass(4)  # the first run's quality probe has chosen
            menu = page.evaluate(FRAMES % 8000, await_promise=True)
            game.open("autoplay&level=10")
            game.wait_scene("Level10", timeout=180)
            game.game_seconds_pass(6)  # past the countdown, driving
            heap = page.evaluate("Module.HEAPU8.length")
            race = page.evaluate(FRAMES % 8000, await_promise=True)
            heap = max(heap, page.evaluate("Module.HEAPU8.length"))
            quality = next((t for t in page.lines() if "quality" in t), "")
    finally:
        server.close()
    return {"menu": menu, "race": race, "heap": heap, "quality": quality}


def race_speed_line(text):
    """Game seconds of the last scene per wall second, from the --stats 'game time:' line."""
    m = re.search(r"game time: ([\d.]+) s in ([\d.]+) s of wall time, ([\d.]+) s of it in", text)
    return float(m.group(3)) / float(m.group(2)) if m and float(m.group(2)) > 0 else None


def headless_speeds(folder, program):
    data = tempfile.mkdtemp(prefix="quendal-bench-")
    try:
        native = subprocess.run([program, "--headless", "--autoplay", "--level", "30", "--stats", "--data-dir", data],
                                capture_output=True, text=True, timeout=600).stdout
    finally:
        shutil.rmtree(data, ignore_errors=True)
    server = StaticServer(folder)
    try:
        with Browser() as browser:
            page = browser.new_page()
            game = Game(page, server.url)
            started = time.time()
            game.open("headless&autoplay&level=30&stats")
            game.wait_exit(timeout=900)
            whole = time.time() - started
            web_text = "\n".join(page.lines())
    finally:
        server.close()
    web = race_speed_line(web_text)
    result = re.search(r"^Level30 finished.*$", web_text, re.M)
    if web is None and result:  # no stats report: the race's own time over the page's whole run
        web = float(result.group(0).split()[3]) / whole
    return {"native": race_speed_line(native), "web": web, "whole": whole}


def row(measure, now, budget, met):
    print("| %-58s | %-30s | %-12s | %-4s |" % (measure, now, budget, met))


def main():
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web"))
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "release", "app", "quendal")
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit("web_bench: no page at %s (scripts/web --build makes it)" % folder)
    print("web_bench: first visit ...", file=sys.stderr)
    visit = first_visit(folder)
    print("web_bench: frame rates and heap ...", file=sys.stderr)
    frames = frame_rates(folder)
    print("web_bench: Level 30 headless, page and desktop ...", file=sys.stderr)
    speed = headless_speeds(folder, program)
    mb = 1024.0 * 1024.0
    yes = lambda ok: "yes" if ok else "NO"  # noqa: E731
    print("web_bench: first visit fetched %s" % " ".join(visit["files"]), file=sys.stderr)
    if frames["quality"]:
        print("web_bench: %s" % frames["quality"], file=sys.stderr)
    print("web_bench: load average %.1f %.1f %.1f on %d cores" % (*os.getloadavg(), os.cpu_count()), file=sys.stderr)
    row("measure", "now", "budget", "met")
    row("-" * 58, "-" * 30, "-" * 12, "----")
    compressed = visit["brotli"] if visit["brotli"] is not None else visit["gzip"]
    row("first visit download, brotli / gzip (raw)",
        "%s / %.2f MB (%.1f)" % ("%.2f" % (visit["brotli"] / mb) if visit["brotli"] is not None else "n/a",
                                 visit["gzip"] / mb, visit["raw"] / mb), "4 MB", yes(compressed <= 4 * mb))
    row("navigation to first drawn title page, first / second visit",
        "%.2f / %.2f s" % (visit["first"], visit["second"]), "1.5 s", yes(visit["first"] <= 1.5))
    row("frames per second at 1280x720, menu / race", "%.1f / %.1f" % (frames["menu"], frames["race"]),
        "60", yes(min(frames["menu"], frames["race"]) >= 59))
    row("wasm heap in a race (Level 10)", "%.0f MB" % (frames["heap"] / mb), "128 MB", yes(frames["heap"] <= 128 * mb))
    web, native = speed["web"] or 0.0, speed["native"] or 0.0
    row("Level 30 headless, game s per wall s, page / desktop",
        "%.0f / %.0f (%.0f%%)" % (web, native, 100.0 * web / native if native else 0), "as fast", "-")
    return 0


if __name__ == "__main__":
    sys.exit(main())
