#!/usr/bin/env bash
# End to end with gamepad button names through --input: the real program in a real X
# window plays tests/e2e/gamepad_race.input from the boot into level 2 and back to the
# level list (the script waits for each screen), and the log shows every scene on the way.
set -u
program=${1:?program}
script=${2:?input script}
. "$(dirname "$0")/game_window.sh"

prefs='{"QuendalHighwayLevel": 1}'  # level 2 is preselected
start_game --input "$script"
wait_for "scene: Level2"
wait_for "scene: StoreLevelReal" 2
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "the game did not quit at the end of the script"; cat "$work/log"; exit 1; }
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || { echo "the game ended with $status"; cat "$work/log"; exit 1; }
expected="MenuReal StoreLevelReal StoreCarsLevel SelectControls Loading Level2 StoreLevelReal"
seen=$(grep -o 'scene: [A-Za-z0-9]*' "$work/log" | sed 's/scene: //' | grep -v '^Boot$' | tr '\n' ' ' | sed 's/ $//')
[ "$seen" = "$expected" ] || { echo "scenes: $seen"; echo "wanted: $expected"; cat "$work/log"; exit 1; }
echo "gamepad alone: $seen"
