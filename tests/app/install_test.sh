#!/usr/bin/env bash
# cmake --install into a fresh prefix: the program, its content, the desktop entry and the
# icon land where a Linux desktop finds them, and the installed program finds its content
# there (the source tree hidden from it) and runs a few headless frames.
set -eu
build=${1:?build dir}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quendal share/quendal/content/boot.json share/applications/quendal.desktop \
         share/icons/hicolor/256x256/apps/quendal.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=quendal' "$prefix/share/applications/quendal.desktop"
grep -q '^Icon=quendal' "$prefix/share/applications/quendal.desktop"
head -c 8 "$prefix/share/icons/hicolor/256x256/apps/quendal.png" | od -An -c | grep -q 'P   N   G' || { echo "the icon is no PNG"; exit 1; }
# The installed program reads the installed content: a level list needs the skins and levels.
out=$(QUENDAL_DATA_DIR="$prefix/data" "$prefix/bin/quendal" --headless --frames 30 2>&1)
echo "$out" | grep -q "scene: MenuReal" || { echo "$out"; exit 1; }
if echo "$out" | grep -qi "cannot\|no such\|missing"; then echo "$out"; exit 1; fi
echo "installed and ran from $prefix"
