#!/usr/bin/env bash
# End to end: the real program in a real X window, clicked with real X events. A click on
# "Start Game" opens the level list; a click on "Level 1" and "Continue >>" the car store,
# for level 1. Two levels are open and level 2 is the one selected when the list opens, so
# only the click on "Level 1" makes level 1 the one played.
set -u
program=${1:?program}
. "$(dirname "$0")/game_window.sh"
need_xdotool

prefs='{"QuendalHighwayLevel": 1, "LevelSelected": 2}'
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
selected=$(grep -o '"LevelSelected": *[0-9]*' "$work/data/prefs.json" | grep -o '[0-9]*$')
[ "$selected" = 1 ] || { echo "the car store opened for level $selected, not the level clicked (1)"; cat "$work/data/prefs.json"; exit 1; }
echo "clicked through: main menu, level list (level 1 chosen over the selected level 2), car store"
