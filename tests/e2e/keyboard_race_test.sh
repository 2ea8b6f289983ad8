#!/usr/bin/env bash
# End to end with the keyboard alone: the real program in a real X window, real X key
# events (xdotool). Return through the main menu, the level list, the car store and the
# control-scheme screen into level 2; the Up key drives; Escape pauses, Left moves the
# focus to "Reset" and Return takes the race back to the level list.
# Needs an X display (scripts/test provides Xvfb); skipped (77) without one.
set -u
program=${1:?program}
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/data"
# A player who has finished the tutorial: level 2, a real race, is preselected.
echo '{"QuendalHighwayLevel": 1}' >"$work/data/prefs.json"
SDL_VIDEODRIVER=x11 "$program" --window 1024x768 --no-vsync --frame-cap 60 \
  --data-dir "$work/data" 2>"$work/log" &
pid=$!

wait_for() {  # the n-th line (default 1) of the log that matches, within about 40 s
  local n=${2:-1}
  for _ in $(seq 400); do
    [ "$(grep -c "$1" "$work/log")" -ge "$n" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game stopped early"; cat "$work/log"; exit 1; }
    sleep 0.1
  done
  echo "never saw \"$1\" ($n)"; cat "$work/log"; exit 1
}

window=$(xdotool search --sync --onlyvisible --name '^Quendal$' | head -n 1)
[ -n "$window" ] || { echo "no game window"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
key() { xdotool key --delay 120 "$@"; sleep 0.6; }

wait_for "scene: MenuReal"
sleep 1
key Return              # "Start Game", the title page's focus
wait_for "scene: StoreLevelReal"
sleep 1
key Return              # "Continue >>" with level 2 chosen
wait_for "scene: StoreCarsLevel"
sleep 1
key Return              # "Play Game"
wait_for "scene: SelectControls"
sleep 1
key Return              # "PLAY": the first race goes through the control schemes
wait_for "scene: Loading"
wait_for "scene: Level2"
sleep 7                 # the countdown
xdotool keydown Up; sleep 2; xdotool keyup Up
key Escape              # pause
key Left                # from "Continue" to "Reset"
key Return
wait_for "scene: StoreLevelReal" 2
grep -q '"LevelSelected": 2' "$work/data/prefs.json" || { echo "level 2 was not the choice"; cat "$work/data/prefs.json"; exit 1; }
echo "keyboard alone: main menu, level list, car store, control schemes, level 2, pause, back to the level list"
