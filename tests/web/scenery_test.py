"""The scenery's copies drawn in the browser (WebGL 2): on a farmland course and on the
night city, the page's renderer draws cells of instanced scenery (trees, bales, poles,
towers and their lit windows) at the start of the race and, further on, after the
autopilot has driven a while, with no GL error flagged on the way; the picture above the
road is not bare sky and grass.

usage: scenery_test.py WEB_DIR"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from webgame import Browser, Game, StaticServer, page_folder, run  # noqa: E402

WIDTH, HEIGHT = 1024, 576
SHOTS = os.environ.get("QUENDAL_WEB_SHOTS")


def main():
    folder = SHOTS or tempfile.mkdtemp(prefix="quendal-scenery-")
    server = StaticServer(page_folder())
    try:
        with Browser() as browser:
            page = browser.new_page()
            page.emulate_window(WIDTH, HEIGHT)
            game = Game(page, server.url)
            for level in (2, 19):
                game.open("autoplay&level=%d" % level)
                game.wait_scene("Level%d" % level, timeout=180)
                start = game.state()["game_time"]
                for seconds in (2.0, 12.0):
                    page.wait_for("%.0f s into Level%d" % (seconds, level),
                                  lambda: game.state()["game_time"] >= start + seconds, 240)
                    render = game.state()["render"]
                    print("Level%d at %.0f s: %s" % (level, seconds, render), flush=True)
                    assert render["gl_error"] == 0, "GL error 0x%x in the page" % render["gl_error"]
                    assert render["instanced_draws"] > 0, "no instanced scenery drawn: %s" % render
                    assert render["instances"] > 20, "hardly any copies drawn: %s" % render
                # Between the horizon and the top of the road's end: many colours, not a
                # sky and a field.
                picture = png.read(page.screenshot(os.path.join(folder, "scenery-web-%d.png" % level)))
                band = [row[int(WIDTH * 0.05):int(WIDTH * 0.95)] for row in picture[int(HEIGHT * 0.25):int(HEIGHT * 0.45)]]
                colours = {tuple(v // 24 for v in px[:3]) for row in band for px in row}
                print("Level%d: %d colour bins above the road" % (level, len(colours)), flush=True)
                assert len(colours) > 25, "the band above the road is bare (%d colours)" % len(colours)
    finally:
        server.close()
        if not SHOTS:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    run(main)
