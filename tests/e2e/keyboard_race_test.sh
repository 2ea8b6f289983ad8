#!/usr/bin/env bash
# End to end with the keyboard alone: the real program in a real X window, real X key
# events (xdotool). Return through the main menu, the level list, the car store and the
# control-scheme screen into level 2; the Up key drives; Escape pauses, Left moves the
# focus to "Reset" and Return takes the race back to the level list.
set -u
program=${1:?program}
. "$(dirname "$0")/game_window.sh"
need_xdotool

# A player who has finished the tutorial: level 2, a real race, is preselected.
prefs='{"QuendalHighwayLevel": 1}'
start_game
find_window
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
