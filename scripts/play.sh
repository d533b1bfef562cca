#!/usr/bin/env bash
# Builds the release preset and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target kestrelmoor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; starting the headless demo"
  exec ./build/release/src/app/kestrelmoor --headless "$@"
fi
# With no arguments the window opens on the first playable rail level, as the menu would send a
# player there (the boot scene and menus are still to come).
if [ "$#" -eq 0 ]; then
  set -- --level 3
fi
exec ./build/release/src/app/kestrelmoor "$@"
