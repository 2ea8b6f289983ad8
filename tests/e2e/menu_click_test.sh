#!/usr/bin/env bash
# End to end: the real program in a real X window, clicked with real X events. A click on
# "Start Game" opens the level list; a click on "Level 1" and "Continue >>" the car store.
set -u
program=${1:?program}
. "$(dirname "$0")/game_window.sh"
need_xdotool

start_game
find_window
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
