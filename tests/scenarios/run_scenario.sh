#!/usr/bin/env bash
# Runs one scenario script through the game binary, as a reviewer would, and checks the
# outcome against the script's own header lines:
#   # expect-exit: N        exit code (default 0)
#   # expect-output: TEXT   a line the runner must print (may repeat)
# Each run gets a fresh profile in a temporary folder and seed 1, or the seed given third.
set -uo pipefail
binary=$1
script=$2
seed=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected_exit=$(sed -n 's/^# expect-exit: *//p' "$script" | head -n 1)
expected_exit=${expected_exit:-0}

XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  "$binary" --headless --seed "$seed" --profile "$work/profile.sqlite3" --script "$script" >"$work/out" 2>"$work/err"
status=$?

fail=0
if [ "$status" -ne "$expected_exit" ]; then
  echo "exit code $status, expected $expected_exit"
  fail=1
fi
while IFS= read -r want; do
  if ! grep -qxF -- "$want" "$work/out"; then
    echo "missing output line: $want"
    fail=1
  fi
done < <(sed -n 's/^# expect-output: //p' "$script")

if [ "$fail" -ne 0 ]; then
  echo "--- stdout"; cat "$work/out"; echo "--- stderr"; tail -n 40 "$work/err"
  exit 1
fi
tail -n 1 "$work/out"
