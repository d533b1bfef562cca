#!/usr/bin/env bash
# Preferences written by one game process survive a SIGKILL and are read by the next one.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null || true' EXIT
profile="$work/profile.sqlite3"

cat >"$work/write.scn" <<'SCN'
pref set int total_coins 250
pref set float sen_value 0.75
pref set string which_country "Oman"
pref dump
until frame < 0 timeout 600
SCN
"$binary" --headless --profile "$profile" --script "$work/write.scn" >"$work/out" 2>"$work/err" &
pid=$!
# The dump is printed after the writes returned: once it shows, every value is acknowledged.
for _ in $(seq 1 200); do
  grep -q '"which_country"' "$work/out" 2>/dev/null && break
  sleep 0.05
done
grep -q '"which_country"' "$work/out" || { echo "writer never acknowledged its writes"; cat "$work/err"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=

cat >"$work/read.scn" <<'SCN'
expect pref total_coins == 250
expect pref sen_value == 0.75
expect pref which_country == "Oman"
SCN
"$binary" --headless --profile "$profile" --script "$work/read.scn"
sqlite3 "$profile" 'PRAGMA integrity_check;' | grep -qx ok
