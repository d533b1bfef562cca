#!/usr/bin/env bash
# A profile that is not a database is moved aside with one error line and the game starts empty.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="$work/profile.sqlite3"
printf 'these bytes are not a database at all, not even close to one............' >"$profile"
cp "$profile" "$work/original"

printf 'expect not pref total_coins == 0\npref set int total_coins 5\nexpect pref total_coins == 5\n' >"$work/s.scn"
"$binary" --headless --profile "$profile" --script "$work/s.scn" >"$work/out" 2>"$work/err"
grep -q "scenario passed" "$work/out"
[ "$(grep -c '^error: .*profile.sqlite3' "$work/err")" -eq 1 ] || { echo "expected one error line naming the profile"; cat "$work/err"; exit 1; }
moved=$(ls "$work" | grep -E '^profile\.sqlite3\.corrupt-' | head -n 1)
[ -n "$moved" ] || { echo "the corrupt file was not moved aside"; ls -la "$work"; exit 1; }
cmp "$work/$moved" "$work/original"
echo "moved aside to $moved"
