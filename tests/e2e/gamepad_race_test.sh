#!/usr/bin/env bash
# End to end with gamepad button names through --input: the real program in a real X
# window plays tests/e2e/gamepad_race.input from the boot into level 2 and back to the
# level list, and the log shows every scene on the way.
# Needs an X display (scripts/test provides Xvfb); skipped (77) without one.
set -u
program=${1:?program}
script=${2:?input script}
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
echo '{"QuendalHighwayLevel": 1}' >"$work/data/prefs.json"  # level 2 is preselected
SDL_VIDEODRIVER=x11 timeout 90 "$program" --window 1024x768 --no-vsync --frame-cap 60 \
  --data-dir "$work/data" --input "$script" 2>"$work/log"
status=$?
[ "$status" -eq 0 ] || { echo "the game ended with $status"; cat "$work/log"; exit 1; }
expected="MenuReal StoreLevelReal StoreCarsLevel SelectControls Loading Level2 StoreLevelReal"
seen=$(grep -o 'scene: [A-Za-z0-9]*' "$work/log" | sed 's/scene: //' | grep -v '^Boot$' | tr '\n' ' ' | sed 's/ $//')
[ "$seen" = "$expected" ] || { echo "scenes: $seen"; echo "wanted: $expected"; cat "$work/log"; exit 1; }
echo "gamepad alone: $seen"
