#!/usr/bin/env bash
# The direction of dependencies: the engine includes nothing of ours outside engine/,
# the vehicle package only the engine and itself, no game folder reaches into app/, and the
# races never into the tutorial.
set -u
root=${1:?source root}
cd "$root" || exit 2
fail=0
check() {  # folder, allowed top-level folders of our own (regex)
  local folder=$1 allowed=$2
  while IFS= read -r line; do
    file=${line%%:*}
    inc=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    top=${inc%%/*}
    [ -d "$root/$top" ] || continue            # a local or third-party header
    [[ $top =~ ^($allowed)$ ]] && continue
    echo "$file includes \"$inc\", but $folder/ may only use: $allowed"
    fail=1
  done < <(grep -rHn --include='*.h' --include='*.cpp' '#include "' "$folder" 2>/dev/null)
}
check engine 'engine'
check vehicle 'engine|vehicle'
for game in shell menus tutorial audio social; do
  [ -d "$game" ] && check "$game" 'engine|vehicle|shell|menus|race|tutorial|audio|social'
done
# The races (and the level builder in race/level) know nothing of the tutorial built on
# them: the program hands the level builder the tutorial's rig.
[ -d race ] && check race 'engine|vehicle|shell|menus|race|audio|social'
exit $fail
