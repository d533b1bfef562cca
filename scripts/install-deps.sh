#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kestrelmoor needs.
# Safe to run again: apt-get skips what is already there, and the package index is
# refreshed only when something is actually missing. KM_QUIET=1 says nothing when nothing is
# missing (the play and test scripts).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format lld
  # engine libraries
  libglm-dev libfmt-dev libcli11-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  libsdl2-dev libepoxy-dev libbullet-dev libbox2d-dev librecast-dev
  libopenal-dev libsndfile1-dev libstb-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libfribidi-dev
  libpugixml-dev libcurl4-openssl-dev libimgui-dev fonts-dejavu-core
  # software GL for windows under Xvfb, offscreen rendering and the rendering tests
  libgl1 libgl1-mesa-dri libegl1 libegl-mesa0
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth python3
  # packaging: the man page, the desktop files' validators, the .deb's dependencies
  help2man desktop-file-utils appstream dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  [ "${KM_QUIET:-0}" = 1 ] || echo "install-deps: every package is already installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run_as_root=()
elif command -v sudo >/dev/null 2>&1; then
  run_as_root=(sudo)
else
  echo "install-deps: missing packages (${missing[*]}) and not root; run this script as root or install sudo" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { "${run_as_root[@]}" apt-get update -qq && "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "install-deps: apt-get failed; its output:" >&2
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
