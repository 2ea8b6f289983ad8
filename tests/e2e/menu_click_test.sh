#!/usr/bin/env bash
# End to end: the real program in a real X window, clicked with real X events. A click on
# "Start Game" opens the level list; a click on "Level 1" and "Continue >>" the car store.
# Needs an X display (scripts/test provides Xvfb); skipped (77) without one.
set -u
program=${1:?program}
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
SDL_VIDEODRIVER=x11 "$program" --window 1024x768 --no-vsync --frame-cap 60 \
  --data-dir "$work/data" 2>"$work/log" &
pid=$!

wait_for() {  # a line in the log, within about 20 s
  for _ in $(seq 200); do
    grep -q "$1" "$work/log" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game stopped early"; cat "$work/log"; exit 1; }
    sleep 0.1
  done
  echo "never saw \"$1\""; cat "$work/log"; exit 1
}

window=$(xdotool search --sync --onlyvisible --name '^Quendal$' | head -n 1)
[ -n "$window" ] || { echo "no game window"; exit 1; }
click() {  # x, y in window pixels from the top-left
  xdotool mousemove --window "$window" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.2 mouseup 1
}

wait_for "scene: MenuReal"
sleep 1
click 512 227           # "Start Game"
wait_for "scene: StoreLevelReal"
sleep 1
click 230 140           # "Level 1"
sleep 0.5
click 820 700           # "Continue >>"
wait_for "scene: StoreCarsLevel"
echo "clicked through: main menu, level list, car store"
