#!/usr/bin/env bash
# Bad input from outside, through the game binary as a user would give it: files that are not
# regular files, endless input, numbers that are not finite, counts and waits beyond their
# bounds, and screenshot paths that would need new folder chains. Each case must end (a hang
# shows as a timeout), with its exit code and the one line that says what was wrong.
# Usage: bad_inputs.sh KESTRELMOOR_BINARY CONTENT_DIR
set -uo pipefail
binary=$1
shipped=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

mkdir "$work/folder.scn"
mkfifo "$work/pipe.scn"
ln -s /dev/null "$work/null.scn"
printf 'frames 1\n' >"$work/one.scn"
# A copy of the content whose sandbox scene is a FIFO and whose UI scene is a folder.
cp -R "$shipped" "$work/content"
rm "$work/content/scenes/sandbox.json" "$work/content/scenes/sandbox_ui.json"
mkfifo "$work/content/scenes/sandbox.json"
mkdir "$work/content/scenes/sandbox_ui.json"

failures=0
# check NAME EXIT LINE STDIN_FILE -- ARGS...: LINE must appear whole on stdout or stderr.
check() {
  local name=$1 want_exit=$2 want_line=$3 input=$4
  shift 5
  local status=0
  timeout 60 "$binary" "$@" <"$input" >"$work/out" 2>"$work/err" || status=$?
  # grep reads both files itself: `cat ... | grep -q` under pipefail fails at random when grep
  # stops at the first match and cat is still writing.
  if [ "$status" -ne "$want_exit" ] || ! grep -qxF -- "$want_line" "$work/out" "$work/err"; then
    echo "FAIL $name: exit $status (want $want_exit), want the line: $want_line"
    echo "--- stdout"; tail -n 5 "$work/out"; echo "--- stderr"; tail -n 5 "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
# Runs a script given on standard input.
script() {
  printf '%s\n' "$1" >"$work/stdin.scn"
  echo "$work/stdin.scn"
}
base=(--headless --seed 1 --profile "$work/profile.sqlite3")

check script_folder 2 "kestrelmoor: the script $work/folder.scn is a directory" /dev/null -- "${base[@]}" --script "$work/folder.scn"
check script_fifo 2 "kestrelmoor: the script $work/pipe.scn is a FIFO" /dev/null -- "${base[@]}" --script "$work/pipe.scn"
check script_zero_device 2 "kestrelmoor: the script /dev/zero is a character device" /dev/null -- "${base[@]}" --script /dev/zero
check script_link_to_device 2 "kestrelmoor: the script $work/null.scn is a symbolic link to a character device" /dev/null \
  -- "${base[@]}" --script "$work/null.scn"
check script_stdin_endless 2 "kestrelmoor: the script on standard input is more than 16777216 bytes, the limit for scripts" \
  /dev/zero -- "${base[@]}" --script -
check script_missing 2 "kestrelmoor: cannot read the script $work/none.scn: no such file" /dev/null -- "${base[@]}" --script "$work/none.scn"

check dt_nan 2 "kestrelmoor: --dt: 'nan' is not a finite number (see --help)" /dev/null -- "${base[@]}" --dt nan --script "$work/one.scn"
check dt_inf 2 "kestrelmoor: --dt: 'inf' is not a finite number (see --help)" /dev/null -- "${base[@]}" --dt inf --script "$work/one.scn"
check skill_nan 2 "kestrelmoor: --autoplay-skill: 'nan' is not a finite number (see --help)" /dev/null \
  -- "${base[@]}" --autoplay-skill nan --script "$work/one.scn"
check skill_negative_infinity 2 "kestrelmoor: --autoplay-skill: '-inf' is not a finite number (see --help)" /dev/null \
  -- "${base[@]}" --autoplay-skill -inf --script "$work/one.scn"

check frames_beyond_bound 2 "line 1: frames takes at most 1000000 frames (got 99999999999999)" "$(script 'frames 99999999999999')" \
  -- "${base[@]}" --script -
check timeout_beyond_bound 2 "line 1: timeout takes at most 3600 seconds (got 1e30)" "$(script 'until frame > 3 timeout 1e30')" \
  -- "${base[@]}" --script -
check seconds_not_finite 2 "line 1: seconds needs a number of seconds (got 'inf')" "$(script 'seconds inf')" -- "${base[@]}" --script -
check real_beyond_32_bits 2 "line 1: '1e39' is not a real number that fits 32 bits" "$(script 'pref set float sen_value 1e39')" \
  -- "${base[@]}" --script -

check scene_fifo 1 'line 1: expected the scene "sandbox" to load, got content errors (see the log)' "$(script 'scene sandbox')" \
  -- "${base[@]}" --content "$work/content" --script -
grep -qF "content/scenes/sandbox.json: is a FIFO" "$work/err" || { echo "FAIL scene_fifo: the log does not name the FIFO"; failures=$((failures + 1)); }
check scene_folder 1 'line 1: expected the scene "sandbox_ui" to load, got content errors (see the log)' "$(script 'scene sandbox_ui')" \
  -- "${base[@]}" --content "$work/content" --script -
grep -qF "content/scenes/sandbox_ui.json: is a directory" "$work/err" || { echo "FAIL scene_folder: the log does not name the folder"; failures=$((failures + 1)); }

check screenshot_folder_chain 2 "kestrelmoor: --screenshot $work/a/b/shot.png cannot be made: its folder $work/a/b does not exist and neither does $work/a (only the file's own folder is made)" \
  /dev/null -- "${base[@]}" --script "$work/one.scn" --screenshot "$work/a/b/shot.png"
[ ! -e "$work/a" ] || { echo "FAIL screenshot_folder_chain: a folder was made"; failures=$((failures + 1)); }
check screenshot_fifo 2 "kestrelmoor: --screenshot $work/pipe.scn is a FIFO, not a file a picture can be written to" \
  /dev/null -- "${base[@]}" --script "$work/one.scn" --screenshot "$work/pipe.scn"

# In a window (offscreen), the screenshot's own folder is made, and only that one.
status=0
SDL_VIDEODRIVER=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 120 "$binary" --seed 1 \
  --profile "$work/profile.sqlite3" --script "$work/one.scn" --screenshot "$work/shots/one.png" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] && [ -s "$work/shots/one.png" ]; then
  echo "ok   screenshot_own_folder"
elif grep -q "no OpenGL\|display" "$work/err" && [ "$status" -eq 3 ]; then
  echo "skip screenshot_own_folder: no offscreen OpenGL here"
else
  echo "FAIL screenshot_own_folder: exit $status"; tail -n 5 "$work/err"
  failures=$((failures + 1))
fi

# The script's screenshot command is held to the same rule, and fails its line.
printf 'screenshot %s\n' "$work/c/d/shot.png" >"$work/deep_shot.scn"
status=0
SDL_VIDEODRIVER=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 120 "$binary" --seed 1 \
  --profile "$work/profile.sqlite3" --script "$work/deep_shot.scn" >"$work/out" 2>"$work/err" || status=$?
want="line 1: the screenshot $work/c/d/shot.png cannot be made: its folder $work/c/d does not exist and neither does $work/c (only the file's own folder is made)"
if [ "$status" -eq 1 ] && grep -qxF -- "$want" "$work/out" && [ ! -e "$work/c" ]; then
  echo "ok   script_screenshot_folder_chain"
elif grep -q "no OpenGL\|display" "$work/err" && [ "$status" -eq 3 ]; then
  echo "skip script_screenshot_folder_chain: no offscreen OpenGL here"
else
  echo "FAIL script_screenshot_folder_chain: exit $status"; tail -n 5 "$work/out" "$work/err"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures bad-input cases failed"; exit 1; }
echo "every bad input was refused as expected"
