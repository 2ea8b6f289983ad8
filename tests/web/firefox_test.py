"""The game in Firefox (ESR on the suite's X display, WebGL 2 through Mesa), as a laptop
player has it: the page opens to the title page with its buttons drawn and no "Quit", the
frames keep coming, a mouse click on "Start Game" opens the level list, and the picture is
the game's (the title page's orange buttons over the backdrop, not a blank canvas)."""
import json
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from marionette import Firefox  # noqa: E402
from webgame import StaticServer, page_folder, run  # noqa: E402


def state(browser):
    text = browser.evaluate("typeof quendalState == 'function' ? quendalState() : null")
    return json.loads(text) if text else None


def wait_for(what, check, timeout):
    deadline = time.time() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.time() > deadline:
            raise TimeoutError("waited %d s for %s" % (timeout, what))
        time.sleep(0.25)


def test():
    server = StaticServer(page_folder())
    browser = Firefox(1280, 720)
    try:
        browser.navigate(server.url + "index.html")
        webgl = browser.evaluate("!!document.createElement('canvas').getContext('webgl2')")
        assert webgl, "Firefox has no WebGL 2 here (without a display it has none: run under Xvfb, as scripts/test does)"
        title = wait_for("the title page", lambda: (lambda s: s if s and s.get("scene") == "MenuReal" else None)(
            state(browser)), 180)
        time.sleep(2)  # the buttons slide in
        later = state(browser)
        assert later["frames"] > title["frames"] + 20, "the frames stopped: %d then %d" % (title["frames"], later["frames"])
        captions = {b["text"]: b for b in later.get("buttons", [])}
        assert "Start Game" in captions and "Options" in captions, "the title page's buttons: %s" % list(captions)
        assert "Quit" not in captions, "a page offers no Quit: %s" % list(captions)

        shot = os.path.join(tempfile.mkdtemp(prefix="quendal-firefox-shot-"), "title.png")
        browser.screenshot(shot)
        rows = png.read(shot)
        b = captions["Options"]
        # The button's face beside its caption: the skin's orange, as the desktop draws it.
        face = png.mean(rows, b["x"] + 0.02, b["y"] + 0.3 * b["h"], b["x"] + 0.06, b["y"] + 0.7 * b["h"])
        print("Options button face in Firefox: rgb(%d, %d, %d)" % face)
        assert face[0] > 200 and 90 < face[1] < 200 and face[2] < 110, "not the buttons' orange: %s" % (face,)

        s = captions["Start Game"]
        for _ in range(5):
            browser.click(s["x"] + s["w"] / 2, s["y"] + s["h"] / 2)
            try:
                wait_for("the level list", lambda: (state(browser) or {}).get("scene") == "StoreLevelReal", 8)
                break
            except TimeoutError:
                continue
        assert state(browser)["scene"] == "StoreLevelReal", "a click on Start Game did not open the level list"
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    run(test)
