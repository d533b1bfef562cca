#!/usr/bin/env bash
# A bot run recorded and played back ends in the very same scene, byte for byte, and with the
# same summary; the same recording is refused, in one line and before anything plays, when the
# content changed, when it was cut short, or when it is of another format version.
# Usage: replay_roundtrip.sh KESTRELMOOR_BINARY CONTENT_DIR
set -uo pipefail
binary=$1
shipped=$2
work=$(mktemp -d)
[ -z "${KM_KEEP:-}" ] || echo "keeping $work"
trap '[ -n "${KM_KEEP:-}" ] || rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

status=0
timeout 900 "$binary" --headless --seed 5 --level 3 --autoplay-skill 1 --record "$work/run.kmreplay" \
  --dump-scene "$work/recorded.json" >"$work/recorded.out" 2>"$work/recorded.err" || status=$?
if [ "$status" -ne 0 ]; then
  fail "recording: exit $status"; tail -n 20 "$work/recorded.err"
  exit 1
fi
grep -q "^kestrelmoor: recorded [0-9]* frames to $work/run.kmreplay$" "$work/recorded.err" || fail "recording: no line saying so"
grep -q "^level 3: cleared$" "$work/recorded.out" || fail "recording: the bot did not clear level 3"

status=0
timeout 900 "$binary" --headless --replay "$work/run.kmreplay" --dump-scene "$work/replayed.json" \
  >"$work/replayed.out" 2>"$work/replayed.err" || status=$?
[ "$status" -eq 0 ] || { fail "replay: exit $status"; tail -n 20 "$work/replayed.err"; }
frames=$(sed -n 's/^kestrelmoor: recorded \([0-9]*\) frames.*/\1/p' "$work/recorded.err")
grep -qxF "replay: $frames of $frames frames played" "$work/replayed.out" || fail "replay: not every frame played"
if cmp -s "$work/recorded.json" "$work/replayed.json" && [ -s "$work/recorded.json" ]; then
  echo "ok   the replayed run ends in the same scene, byte for byte ($(wc -c <"$work/recorded.json") bytes)"
else
  fail "the dumped scenes differ"; diff "$work/recorded.json" "$work/replayed.json" | head -n 20
fi
if diff <(cat "$work/recorded.out") <(grep -v '^replay: ' "$work/replayed.out") >/dev/null; then
  echo "ok   the same summary"
else
  fail "the summaries differ"; cat "$work/recorded.out" "$work/replayed.out"
fi

# check NAME LINE_PART -- ARGS: exit 2, one line containing LINE_PART, nothing played.
check() {
  local name=$1 part=$2
  shift 3
  local status=0
  timeout 120 "$binary" --headless "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -eq 2 ] && [ "$(cat "$work/out" "$work/err" | wc -l)" -eq 1 ] && grep -qF -- "$part" "$work/err"; then
    echo "ok   $name"
  else
    fail "$name: exit $status (want 2), want one line with: $part"; cat "$work/out" "$work/err" | head -n 5
  fi
}
cp -R "$shipped" "$work/content"
printf '\n' >>"$work/content/project.json"
check other_content "it was recorded with other content (digest" -- --content "$work/content" --replay "$work/run.kmreplay"
head -c $(($(wc -c <"$work/run.kmreplay") / 2)) "$work/run.kmreplay" >"$work/cut.kmreplay"
check cut_short "(the file was cut short)" -- --replay "$work/cut.kmreplay"
head -n -1 "$work/run.kmreplay" >"$work/no_end.kmreplay"
check no_end "without its \"end\" line (the recording was cut short)" -- --replay "$work/no_end.kmreplay"
sed '1s/ 1$/ 2/' "$work/run.kmreplay" >"$work/v2.kmreplay"
check other_version "line 1: the replay is of format version 2; this game reads version 1" -- --replay "$work/v2.kmreplay"
sed 's/^build ".*"$/build "0000"/' "$work/run.kmreplay" >"$work/other_build.kmreplay"
check other_build "it was recorded by another build of the game" -- --replay "$work/other_build.kmreplay"

[ "$failures" -eq 0 ] || { echo "$failures replay checks failed"; exit 1; }
echo "the replay played back exactly, and every damaged one was refused"
