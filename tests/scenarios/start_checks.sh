#!/usr/bin/env bash
# How the game starts and stops when it cannot play what it was asked: each case ends with its
# exit code and one line that says why, in words, and nothing else is written or changed.
#   no display                 exit 3, one line, nothing opened (no audio chatter)
#   a seed out of range        exit 2, the range in words
#   --content without project.json, --level of a level not built, the headless demo beyond
#   the level road, --record over an existing file or with a script, --replay with settings of
#   its own or of a missing file, --dump-scene over an existing file: exit 2
# Usage: start_checks.sh KESTRELMOOR_BINARY
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir "$work/empty_content"
printf 'frames 1\n' >"$work/one.scn"
printf 'keep me\n' >"$work/existing.txt"

failures=0
fail() {
  echo "FAIL $1"
  echo "--- stdout"; tail -n 5 "$work/out"; echo "--- stderr"; tail -n 5 "$work/err"
  failures=$((failures + 1))
}
# check NAME EXIT LINE -- ARGS...: LINE must appear whole on stdout or stderr.
check() {
  local name=$1 want_exit=$2 want_line=$3
  shift 4
  local status=0
  timeout 120 env "${run_env[@]}" "$binary" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne "$want_exit" ] || ! cat "$work/out" "$work/err" | grep -qxF -- "$want_line"; then
    fail "$name: exit $status (want $want_exit), want the line: $want_line"
  else
    echo "ok   $name"
  fi
}
base=(--headless --profile "$work/profile.sqlite3")
run_env=(KM_UNUSED=1)

# No display: exactly one line on the terminal, exit 3, and no profile made.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$binary" --profile "$work/nodisplay.sqlite3" \
  </dev/null >"$work/out" 2>"$work/err" || status=$?
lines=$(cat "$work/out" "$work/err" | wc -l)
if [ "$status" -eq 3 ] && [ "$lines" -eq 1 ] && grep -q "there is no display" "$work/err" && [ ! -e "$work/nodisplay.sqlite3" ]; then
  echo "ok   no_display"
else
  fail "no_display: exit $status (want 3), $lines lines (want 1)"
fi

for bad in -1 4294967296 abc 1.5; do
  check "seed_$bad" 2 "kestrelmoor: --seed: '$bad' is not a seed; a seed is a whole number from 0 to 4294967295 (see --help)" \
    -- "${base[@]}" --seed "$bad" --script "$work/one.scn"
done
check seed_highest 0 "scenario passed: 1 steps" -- "${base[@]}" --seed 4294967295 --script "$work/one.scn"

check content_without_project 2 \
  "kestrelmoor: --content $work/empty_content has no project.json, so it is not the game's content folder" \
  -- "${base[@]}" --content "$work/empty_content" --script "$work/one.scn"
check demo_level_not_built 2 "kestrelmoor: --level 10: level 10 is not built yet; the built levels are 1, 2, 3, 4, 5, 6, 7, 8, 9" \
  -- "${base[@]}" --level 10
check demo_beyond_the_road 2 "kestrelmoor: the headless demo plays levels 1 to 10 (got --level 12)" -- "${base[@]}" --level 12
# In a window (offscreen): the level is refused before its scene is loaded.
run_env=(SDL_VIDEODRIVER=offscreen "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
check window_level_not_built 2 "kestrelmoor: --level 11: level 11 is not built yet; the built levels are 1, 2, 3, 4, 5, 6, 7, 8, 9" \
  -- --profile "$work/profile.sqlite3" --level 11 --resolution 320x240
run_env=(KM_UNUSED=1)
check record_over_a_file 2 "kestrelmoor: --record $work/existing.txt exists already; name a new file" \
  -- "${base[@]}" --record "$work/existing.txt"
check record_a_script 2 "kestrelmoor: --record records a game played in the window or the built-in demo, not a script (a script's own steps are not input a replay could repeat)" \
  -- "${base[@]}" --record "$work/new.kmreplay" --script "$work/one.scn"
[ ! -e "$work/new.kmreplay" ] || fail "record_a_script: the replay file was made"
check dump_over_a_file 2 "kestrelmoor: --dump-scene $work/existing.txt exists already; name a new file" \
  -- "${base[@]}" --script "$work/one.scn" --dump-scene "$work/existing.txt"
[ "$(cat "$work/existing.txt")" = "keep me" ] || fail "existing.txt was changed"
check replay_missing 2 "kestrelmoor: cannot read the replay $work/none.kmreplay: no such file" \
  -- --headless --replay "$work/none.kmreplay"
check replay_with_a_seed 2 "kestrelmoor: --seed excludes --replay (see --help)" \
  -- --headless --replay "$work/none.kmreplay" --seed 3
check replay_not_a_replay 2 "kestrelmoor: $work/one.scn: line 1: this is not a replay of this game" \
  -- --headless --replay "$work/one.scn"

[ "$failures" -eq 0 ] || { echo "$failures start checks failed"; exit 1; }
echo "every start check held"
