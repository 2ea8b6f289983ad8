# Sourced by the end-to-end tests, which play the real program in a real window: the
# start-up they share. Gives
#   need_xdotool          skip (77) without xdotool, for tests that send X events
#   start_game ARGS...    the game at 1024x768 in the background, a fresh data folder
#                         ($work/data, with $prefs as prefs.json when set), its log in
#                         $work/log, its process in $pid (ended when the test ends)
#   wait_for TEXT [N]     until the N-th line (default 1) of the log with TEXT, about 40 s
#   find_window           the game's X window in $window
# Needs an X display (scripts/test provides Xvfb); skipped (77) without one.
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }

need_xdotool() {
  command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 77; }
}

work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; rm -rf "$work"' EXIT
mkdir -p "$work/data"

start_game() {
  [ -z "${prefs:-}" ] || echo "$prefs" >"$work/data/prefs.json"
  SDL_VIDEODRIVER=x11 "$program" --window 1024x768 --no-vsync --frame-cap 60 \
    --data-dir "$work/data" "$@" 2>"$work/log" &
  pid=$!
}

wait_for() {
  local n=${2:-1}
  for _ in $(seq 400); do
    [ "$(grep -c "$1" "$work/log")" -ge "$n" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game stopped early"; cat "$work/log"; exit 1; }
    sleep 0.1
  done
  echo "never saw \"$1\" ($n)"; cat "$work/log"; exit 1
}

find_window() {
  window=$(xdotool search --sync --onlyvisible --name '^Quendal$' | head -n 1)
  [ -n "$window" ] || { echo "no game window"; exit 1; }
}
