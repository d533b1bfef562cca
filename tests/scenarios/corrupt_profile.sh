#!/usr/bin/env bash
# A profile named on the command line that is not the game's is left as it is: one error line,
# exit 2. The game's own profile, damaged, is moved aside with one error line and the game
# starts empty.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="$work/profile.sqlite3"

# Not the game's: left byte for byte, nothing created beside it.
printf 'these bytes are not a database at all, not even close to one............' >"$profile"
cp "$profile" "$work/original"
printf 'pref set int total_coins 5\n' >"$work/s.scn"
status=0
"$binary" --headless --profile "$profile" --script "$work/s.scn" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || { echo "expected exit 2 for a file that is not the game's, got $status"; cat "$work/err"; exit 1; }
[ "$(grep -c '^error: .*profile.sqlite3.*not a profile of this game' "$work/err")" -eq 1 ] || { echo "expected one error line"; cat "$work/err"; exit 1; }
cmp "$profile" "$work/original"
[ "$(ls "$work" | grep -c '^profile\.sqlite3')" -eq 1 ] || { echo "files were created beside it"; ls -la "$work"; exit 1; }
rm "$profile"

# The game's own, with its schema page scribbled over: moved aside, a fresh profile instead.
printf 'pref set int total_coins 7\n' >"$work/s.scn"
"$binary" --headless --profile "$profile" --script "$work/s.scn" >"$work/out" 2>"$work/err"
head -c 3996 /dev/zero | tr "\\0" x | dd of="$profile" bs=1 seek=100 conv=notrunc status=none
cp "$profile" "$work/original"
printf 'expect not pref total_coins == 7\npref set int total_coins 5\nexpect pref total_coins == 5\n' >"$work/s.scn"
"$binary" --headless --profile "$profile" --script "$work/s.scn" >"$work/out" 2>"$work/err"
grep -q "scenario passed" "$work/out"
[ "$(grep -c '^error: .*profile.sqlite3' "$work/err")" -eq 1 ] || { echo "expected one error line naming the profile"; cat "$work/err"; exit 1; }
moved=$(ls "$work" | grep -E '^profile\.sqlite3\.corrupt-[0-9-]+$' | head -n 1)
[ -n "$moved" ] || { echo "the corrupt file was not moved aside"; ls -la "$work"; exit 1; }
cmp "$work/$moved" "$work/original"
echo "moved aside to $moved"
