"""The same race on the desktop and in the browser: for every race level the autopilot's
headless run prints the same result line (finish time and lives) natively and in the page
(index.html?headless&autoplay&level=N). A few levels are driven again with the one-hand
settings (--one-hand: the car accelerating by itself, the steering assist), which the
page must follow to the same hundredth too. Several pages run at once.

usage: same_race_test.py WEB_DIR DESKTOP_PROGRAM [LEVELS...]   (default levels 2 to 30)"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webgame import Browser, Game, StaticServer, page_folder, run  # noqa: E402

PAGES = 4
ONE_HAND = [2, 9, 20]  # levels driven again with --one-hand


# A race is a level and whether it is driven with one hand.
def race_name(race):
    level, one_hand = race
    return "Level%d%s" % (level, " (one hand)" if one_hand else "")


def native_result(program, race):
    level, one_hand = race
    folder = tempfile.mkdtemp(prefix="quendal-native-")
    try:
        out = subprocess.run([program, "--headless", "--autoplay", "--level", str(level), "--data-dir", folder] +
                             (["--one-hand"] if one_hand else []),
                             capture_output=True, text=True, timeout=600)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    lines = [l for l in out.stdout.splitlines() if l.startswith("Level%d " % level)]
    assert out.returncode == 0 and lines, "native Level%d: exit %d, %s" % (level, out.returncode, out.stderr[-500:])
    return lines[0]


def web_results(races, out):
    work = queue.Queue()
    for race in races:
        work.put(race)
    with Browser() as browser:
        def worker():
            # Each page its own server, so its own origin and storage: a race's stored
            # progress and ghosts never reach another's.
            server = StaticServer(page_folder())
            page = browser.new_page()
            game = Game(page, server.url)
            try:
                while True:
                    try:
                        race = work.get_nowait()
                    except queue.Empty:
                        return
                    level, one_hand = race
                    try:
                        # Each race on fresh storage, as each native one on a new data folder.
                        page.navigate("about:blank")
                        page.call("Storage.clearDataForOrigin", {"origin": server.url.rstrip("/"), "storageTypes": "all"})
                        game.open("headless&autoplay&level=%d%s" % (level, "&one-hand" if one_hand else ""))
                        code = game.wait_exit(timeout=900)
                        lines = [t for t in page.lines("log") if t.startswith("Level%d " % level)]
                        out[race] = lines[0] if code == 0 and lines else "exit %d, no result line" % code
                    except Exception as e:  # the level's failure is its result; the others go on
                        out[race] = "failed: %s" % e
                    print("web: %s: %s" % (race_name(race), out[race]), flush=True)
            finally:
                server.close()
        threads = [threading.Thread(target=worker) for _ in range(min(PAGES, len(races)))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()


def main():
    program = sys.argv[2]
    levels = [int(a) for a in sys.argv[3:]] or list(range(2, 31))
    races = [(level, False) for level in levels] + [(level, True) for level in ONE_HAND if level in levels]
    web = {}
    pages = threading.Thread(target=web_results, args=(races, web))
    pages.start()
    native = {race: native_result(program, race) for race in races}
    pages.join()
    differ = []
    for race in races:
        same = native[race] == web.get(race)
        print("%-20s native: %-40s web: %s%s" % (race_name(race), native[race], web.get(race), "" if same else "   DIFFERENT"))
        if not same:
            differ.append(race_name(race))
    assert not differ, "the page's races differ from the desktop's: %s" % ", ".join(differ)


if __name__ == "__main__":
    run(main)
