#!/usr/bin/env bash
# Builds the release preset and starts the game. Extra arguments go to the game.
# The build's output goes to build/logs/ (named when something fails), not to the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
KM_QUIET=1 bash scripts/install-deps.sh
bash scripts/build_quietly.sh configure build/logs/play-configure.log cmake --preset release
bash scripts/build_quietly.sh build build/logs/play-build.log cmake --build --preset release --target kestrelmoor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No window to open: the game's built-in headless demo, which says so itself.
  exec ./build/release/src/app/kestrelmoor --headless "$@"
fi
# With no arguments the window opens on the boot scene: the consent dialog on a first launch,
# then the main menu.
exec ./build/release/src/app/kestrelmoor "$@"
