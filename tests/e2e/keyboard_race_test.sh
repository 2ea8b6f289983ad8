#!/usr/bin/env bash
# End to end with the keyboard alone: the real program in a real X window, real X key
# events (xdotool). Return through the main menu, the level list, the car store and the
# control-scheme screen into level 2; the Up key drives; Escape pauses, Left moves the
# focus to "Reset" and Return takes the race back to the level list. The car's own record
# of the race (--telemetry) shows that the Up key moved it; SIGTERM then ends the game as
# quitting does, the record written out.
set -u
program=${1:?program}
. "$(dirname "$0")/game_window.sh"
need_xdotool

# A player who has finished the tutorial: level 2, a real race, is preselected.
prefs='{"QuendalHighwayLevel": 1}'
start_game --telemetry "$work/drive.csv"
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
kill -TERM "$pid"
wait "$pid"
code=$?
pid=
[ "$code" = 0 ] || { echo "the game ended with $code on SIGTERM"; cat "$work/log"; exit 1; }
# How far the car got from where the record starts, and its best speed.
read -r moved fastest < <(awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
  { x = $col["x"]; z = $col["z"]; v = $col["speed"] }
  NR == 2 { x0 = x; z0 = z }
  { d = sqrt((x - x0) ^ 2 + (z - z0) ^ 2); if (d > far) far = d; if (v > top) top = v }
  END { printf "%.1f %.1f\n", far, top }' "$work/drive.csv")
awk -v m="$moved" -v v="$fastest" 'BEGIN { exit !(m > 5 && v > 3) }' ||
  { echo "the Up key did not drive the car: it went $moved m, at most $fastest m/s"; exit 1; }
echo "keyboard alone: main menu, level list, car store, control schemes, level 2 (Up drove the car $moved m, up to $fastest m/s), pause, back to the level list"
