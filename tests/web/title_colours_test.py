"""The title page drawn in the browser (WebGL 2, SwiftShader) against the same page drawn
by the desktop program (OpenGL, llvmpipe) at the same window size and game time: the buttons' faces,
the buttons' texts and the title keep their colours. (A texture path WebGL lacks once
drew every text and button red.)

usage: title_colours_test.py WEB_DIR DESKTOP_PROGRAM"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from webgame import Browser, Game, StaticServer, page_folder, run  # noqa: E402

WIDTH, HEIGHT = 1280, 720
AT = 2.0  # seconds: the buttons have slid in
# Parts of the title page (fractions, top-left origin) clear of the turning cars behind.
FACES = {  # a button's face beside its text
    "Start Game": (0.27, 0.26, 0.33, 0.33), "Options": (0.27, 0.45, 0.33, 0.52),
    "Credits": (0.27, 0.66, 0.33, 0.73)}  # ("Quit" is the desktop's alone)
TEXTS = {  # a button's text (its brightest pixels) and the title's letters
    "Start Game": (0.36, 0.26, 0.64, 0.33), "Options": (0.40, 0.45, 0.60, 0.52),
    "Credits": (0.41, 0.66, 0.59, 0.73),
    "QUENDAL": (0.30, 0.04, 0.70, 0.16)}
TOLERANCE = 28  # per channel, of 255: two software rasterisers, one picture


def desktop_title(program, folder):
    """The desktop's title page, drawn through SDL's offscreen driver (llvmpipe, no X
    server): under Xvfb the X pointer lights the button at the window's middle."""
    path = os.path.join(folder, "desktop.png")
    command = [program, "--screenshot", path, "--at", str(AT), "--window", "%dx%d" % (WIDTH, HEIGHT),
               "--data-dir", os.path.join(folder, "data")]
    subprocess.run(command, check=True, timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                   env={**os.environ, "SDL_VIDEODRIVER": "offscreen", "ALSOFT_DRIVERS": "null"})
    return path


def web_title(folder):
    server = StaticServer(page_folder())
    try:
        with Browser() as browser:
            page = browser.new_page()
            page.emulate_window(WIDTH, HEIGHT)
            game = Game(page, server.url)
            game.open()
            game.wait_scene("MenuReal")
            page.wait_for("%.0f s on the title page" % AT, lambda: game.state()["game_time"] >= AT + 0.5, 120)
            return page.screenshot(os.path.join(folder, "web.png"))
    finally:
        server.close()


def main():
    program = sys.argv[2]
    folder = tempfile.mkdtemp(prefix="quendal-title-")
    keep = os.environ.get("QUENDAL_WEB_SHOTS")
    try:
        desktop, web = png.read(desktop_title(program, folder)), png.read(web_title(folder))
        assert (len(web[0]), len(web)) == (WIDTH, HEIGHT), "the page's screenshot is %dx%d" % (len(web[0]), len(web))
        wrong = []
        for kind, parts, measure in (("face", FACES, png.mean), ("text", TEXTS, png.brightest)):
            for name, box in parts.items():
                a, b = measure(desktop, *box), measure(web, *box)
                off = max(abs(x - y) for x, y in zip(a, b))
                line = "%-10s %-4s desktop %s  web %s  (%.0f off)" % (
                    name, kind, tuple(round(v) for v in a), tuple(round(v) for v in b), off)
                print(line)
                if off > TOLERANCE:
                    wrong.append(line)
        assert not wrong, "the title page's colours differ from the desktop's:\n  " + "\n  ".join(wrong)
    finally:
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in ("desktop.png", "web.png"):
                if os.path.exists(os.path.join(folder, name)):
                    shutil.copy(os.path.join(folder, name), os.path.join(keep, "title-" + name))
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run(main)
