#!/usr/bin/env bash
# The frame rate of each built level on a two-thread software rasteriser: the release game in a
# 1280x720 window under Xvfb (Mesa llvmpipe, LP_NUM_THREADS=2), the bot playing each level for
# FRAMES frames with --stats, and the mean fps each run reports. Extra arguments go to the game
# (for example --render-scale 1 to measure at full resolution).
#
#   scripts/fps.sh [--runs N] [--frames N] [--levels "3 6 9"] [--build DIR | --game FILE] [-- game arguments]
#
# Builds nothing: run `cmake --build --preset release --target kestrelmoor` first. The machine
# should be quiet (see `uptime`): every other process competes with the rasteriser's threads.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1
frames=400
levels="1 2 3 4 6 9"
build=build/release
game=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
game=${game:-$build/src/app/kestrelmoor}
if [ ! -x "$game" ]; then
  echo "fps: $game is not built (cmake --preset release && cmake --build --preset release --target kestrelmoor)" >&2
  exit 2
fi
command -v xvfb-run > /dev/null || { echo "fps: xvfb-run is not installed (apt-get install xvfb)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=2
# Software GL however the machine is set up: the figures are for the software rasteriser.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

printf '%-6s %-40s %s\n' level "fps of each run" mean
for level in $levels; do
  results=()
  for run in $(seq 1 "$runs"); do
    log=$work/level${level}_run${run}.log
    # A fresh profile each run: nothing the last run saved changes this one.
    xvfb-run -a -s "-screen 0 1280x720x24" \
      "$game" --autoplay --level "$level" --seed "$run" --resolution 1280x720 --frames "$frames" --stats \
      --profile "$work/profile_${level}_${run}.sqlite3" "$@" > "$log" 2>&1 || true
    fps=$(sed -n 's/.*render: \([0-9.]*\) fps on average over.*/\1/p' "$log" | tail -n 1)
    if [ -z "$fps" ]; then
      echo "fps: level $level run $run reported no frame rate; the end of its log:" >&2
      tail -n 5 "$log" >&2
      fps=-
    fi
    results+=("$fps")
  done
  mean=$(printf '%s\n' "${results[@]}" | awk '$1 != "-" { s += $1; n++ } END { if (n) printf "%.1f", s / n; else print "-" }')
  printf '%-6s %-40s %s\n' "$level" "${results[*]}" "$mean"
done
