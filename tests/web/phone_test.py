"""The game in the page as a phone player has it: a landscape phone with touch (640 x 360
and 1280 x 720 CSS pixels, device scale 2), real touch events and the orientation sensor.

At each size: a race finished by the autopilot (from the address) leaves its progress in
the browser's storage; the game opened again finds it (the next level open); taps go
the options' control schemes (tilt chosen), then the main menu, the level list (Level 3
chosen) and the car store into that race; the accelerator held in the lower-right corner drives the car;
tilting left turns it the way the Left key does and tilting right the other way; hiding the page pauses the
race, and it stays paused when the page shows again; a reload keeps progress and scheme.

Taps go to the buttons where the game last drew them (the page's state lists each caption
with its rectangle); between two screens, to the fractions of the screen in TAPS. The title
page offers no "Quit" in a page."""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webgame import Browser, Game, StaticServer, page_folder, run  # noqa: E402

# (x, y) from the top-left, as fractions of the screen's width and height.
TAPS = {
    "Start Game": (0.50, 0.295),    # main menu, the first button
    "Options": (0.50, 0.485),       # main menu, the second button
    "Control Scheme": (0.51, 0.62), # options page, the fourth button
    "Level 3": (0.225, 0.43),       # level list, the third row (the list starts at its top)
    "Continue >>": (0.80, 0.91),    # level list, lower right
    "Play Game": (0.50, 0.92),      # car store, lower middle
    "Next>>": (0.865, 0.94),        # control schemes: to the tilt page
    "Select": (0.495, 0.94),        # control schemes: take the page's scheme
}
ACCELERATOR = (0.96, 0.93)          # the pedal's corner, inside it at any tap size
SIZES = [(640, 360, 90), (1280, 720, 270)]  # landscape either way round
SHOTS = os.environ.get("QUENDAL_WEB_SHOTS")  # a folder: the screens seen on the way are saved there


def shot(game, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        game.page.screenshot(os.path.join(SHOTS, "%s-%dx%d.png" % (name, game.page.width, game.page.height)))


def button_at(game, button):
    """The middle of the button with that caption as the game last drew it, else its place
    in TAPS (a screen between two scenes)."""
    for b in game.state().get("buttons", []):
        if b["text"] == button:
            return (b["x"] + b["w"] / 2, b["y"] + b["h"] / 2)
    return TAPS[button]


def tap(game, button, until, timeout=60):
    """Taps a button until one of the scenes in `until` shows (a tap on a screen still
    sliding in may be taken by nothing; a second tap then goes to the same button)."""
    deadline = time.time() + timeout
    while True:
        game.page.tap(*button_at(game, button))
        try:
            return game.page.wait_for("%s to lead to %s" % (button, "/".join(until)),
                                      lambda: game.scene() in until and game.scene(), 6)
        except TimeoutError:
            if time.time() > deadline:
                raise


def choose_tilt(game):
    """Options > "Control Scheme", "Next>>" to the tilt page, "Select": back on the main
    menu with tilt stored. (A first race without tilt, such as the autopilot's headless one,
    stores the arrows and skips the scheme screen before later races.)"""
    for _ in range(3):
        game.page.tap(*TAPS["Options"])
        time.sleep(1)
        scene = tap(game, "Control Scheme", ["SelectControls", "SelectControlsMenu"])
        time.sleep(1.5)
        game.page.tap(*TAPS["Next>>"])
        time.sleep(1.5)
        tap(game, "Select", ["MenuReal"])
        time.sleep(1.5)
        if int(game.state()["prefs"].get("ControlSystem", -1)) == 2:
            return
    raise AssertionError("tilt could not be chosen on %s: %s" % (scene, game.state()["prefs"]))


def heading(state):
    return state["car"]["yaw_deg"]


def turn(game, steer, unsteer, name, seconds=1.5):
    """Steers with steer() for about `seconds` of game time while the accelerator stays down,
    then unsteer(); returns the turn of the car's path and of its yaw (degrees, the same
    sense as the yaw's) and its speed."""
    steer()
    game.game_seconds_pass(0.3)  # the reading or the wheel settles
    first = game.state()
    game.game_seconds_pass(0.25)
    second = game.state()
    game.game_seconds_pass(seconds)
    third = game.state()
    game.game_seconds_pass(0.25)
    last = game.state()
    unsteer()
    shot(game, name)

    def path(a, b):
        return (b["car"]["x"] - a["car"]["x"], b["car"]["z"] - a["car"]["z"])

    (ax, az), (bx, bz) = path(first, second), path(third, last)
    # The yaw is atan2(forward.x, forward.z): the path's turn in that sense.
    path_turn = math.degrees(math.atan2(ax * bz - az * bx, ax * bx + az * bz)) * -1.0
    yaw_turn = (heading(last) - heading(first) + 180.0) % 360.0 - 180.0
    return path_turn, yaw_turn, last["car"]["speed"], last["tilt"]


KEYS = {"ArrowLeft": 37, "ArrowRight": 39}


def key(page, kind, name):
    page.call("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                         "windowsVirtualKeyCode": KEYS[name], "nativeVirtualKeyCode": KEYS[name]})


def phone(browser, server, width, height, angle):
    page = browser.new_page()
    page.emulate_phone(width, height, scale=2, angle=angle)
    page.tilt(0, 0, 0)  # the phone's sensor reports from the start: flat, level
    game = Game(page, server.url)
    where = "%dx%d" % (width, height)

    # A race finished by the autopilot, then the game opened again.
    game.open("headless&autoplay&level=2")
    assert game.wait_exit() == 0, "the autopilot's race did not end well"
    page.wait_for_line("Level2 finished", ending=True)
    state = game.open()
    shot(game, "title")
    progress = state["prefs"].get("QuendalHighwayLevel")
    assert progress is not None and int(progress) >= 2, "%s: the finished race was not kept: %s" % (where, state["prefs"])

    game.wait_scene("MenuReal")
    time.sleep(1)  # the title page's buttons slide in
    captions = [b["text"] for b in game.state().get("buttons", [])]
    assert "Start Game" in captions, "%s: the title page's buttons: %s" % (where, captions)
    assert "Quit" not in captions, "%s: a page offers no Quit (it would only freeze the tab): %s" % (where, captions)
    choose_tilt(game)
    tap(game, "Start Game", ["StoreLevelReal"])
    time.sleep(1)
    shot(game, "levels")
    # Level 3 opens only when the finished race was kept.
    deadline = time.time() + 30
    while int(game.state()["prefs"].get("LevelSelected", 0)) != 3:
        game.page.check()
        assert time.time() < deadline, "%s: Level 3 could not be chosen: %s" % (where, game.state()["prefs"])
        game.page.tap(*TAPS["Level 3"])
        time.sleep(1)
    tap(game, "Continue >>", ["StoreCarsLevel"])
    time.sleep(1)
    tap(game, "Play Game", ["Loading", "Level3"])  # the scheme is chosen: no scheme screen
    state = game.wait_scene("Level3", timeout=180)
    assert int(state["prefs"].get("ControlSystem", -1)) == 2, "tilt was chosen: %s" % state["prefs"]

    # Level, the accelerator held: the car gets going after the countdown.
    page.touch("touchStart", {7: ACCELERATOR})
    page.wait_for("the car to get going", lambda: (game.state().get("car") or {}).get("speed", 0) > 3, 120)
    shot(game, "race")
    # Left end of the landscape phone down, then the right end: with the phone's top on the
    # left (90) that is beta < 0, with its top on the right (270) beta > 0. Which way is
    # left in the world the keyboard's arrows tell (the same car, level again).
    down_left = -20 if angle == 90 else 20
    level = lambda: page.tilt(0, 0, 0)  # noqa: E731
    left = turn(game, lambda: page.tilt(0, down_left, 0), level, "tilt-left")
    right = turn(game, lambda: page.tilt(0, -down_left, 0), level, "tilt-right")
    left_key = turn(game, lambda: key(page, "rawKeyDown", "ArrowLeft"), lambda: key(page, "keyUp", "ArrowLeft"), "key-left")
    for name, t in (("tilted left", left), ("tilted right", right), ("Left key", left_key)):
        print("%s, top %s: %s: path %+.1f deg, yaw %+.1f deg, %.1f m/s, tilt %s" %
              (where, "left" if angle == 90 else "right", name, *t))
    assert left[3]["state"] == "ok", "the orientation events did not reach the game: %s" % left[3]
    assert min(left[2], right[2], left_key[2]) > 1, "the car stopped: %s %s %s" % (left, right, left_key)
    assert abs(left_key[0]) > 3, "%s: the Left key did not turn the car (path %+.1f deg)" % (where, left_key[0])
    assert left[0] * left_key[0] > 0 and abs(left[0]) > 3, \
        "%s: tilting left did not turn the car as the Left key does (%+.1f / %+.1f deg)" % (where, left[0], left_key[0])
    assert right[0] * left_key[0] < 0 and abs(right[0]) > 3, \
        "%s: tilting right did not turn the car against the Left key (%+.1f / %+.1f deg)" % (where, right[0], left_key[0])
    assert left[1] * right[1] < 0 and min(abs(left[1]), abs(right[1])) > 3, \
        "%s: the car's yaw did not turn each way: %+.1f / %+.1f deg" % (where, left[1], right[1])

    # The phone turned off: the page hidden, the race paused, and still paused once shown.
    # Another tab brought to the front hides it (the game is full screen by now: a full
    # screen window cannot be minimised).
    before = game.state()
    assert not before["paused"] and before["time_rate"] > 0, "%s: the race was paused already: %s" % (where, before)
    other = browser.call("Target.createTarget", {"url": "about:blank", "newWindow": False})["targetId"]
    browser.call("Target.activateTarget", {"targetId": other})
    page.wait_for("the page to be hidden", lambda: page.evaluate("document.hidden"), 10)
    time.sleep(1.5)
    hidden = game.state()
    browser.call("Target.closeTarget", {"targetId": other})
    browser.call("Target.activateTarget", {"targetId": page.target_id})
    page.wait_for("the page to show", lambda: not page.evaluate("document.hidden"), 10)
    page.wait_for("frames after the page shows", lambda: game.state()["frames"] > hidden["frames"] + 30, 60)
    shown = game.state()
    time.sleep(1.5)
    later = game.state()
    shot(game, "paused")
    page.touch("touchEnd", {})
    print("%s: hidden at game time %.2f; shown %.2f, 1.5 s later %.2f (paused %s, time rate %s)" %
          (where, hidden["game_time"], shown["game_time"], later["game_time"], later["paused"], later["time_rate"]))
    assert later["paused"] and later["time_rate"] == 0, "%s: the race did not pause: %s" % (where, later)
    assert later["game_time"] - hidden["game_time"] < 0.2, "%s: the race ran on while paused" % where

    # A reload keeps the progress and the scheme.
    state = game.reload()
    assert int(state["prefs"].get("QuendalHighwayLevel", 0)) >= 2 and int(state["prefs"].get("ControlSystem", -1)) == 2, \
        "%s: a reload lost the progress or the scheme: %s" % (where, state["prefs"])
    browser.call("Target.closeTarget", {"targetId": page.target_id})


def main():
    server = StaticServer(page_folder())
    try:
        for width, height, angle in SIZES:
            with Browser() as browser:  # a fresh profile: a first visit at each size
                phone(browser, server, width, height, angle)
    finally:
        server.close()


if __name__ == "__main__":
    run(main)
