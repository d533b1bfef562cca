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
# With no arguments the window opens on the boot scene: the consent dialog on a first launch,
# then the main menu.
exec ./build/release/src/app/kestrelmoor "$@"
