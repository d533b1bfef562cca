#!/usr/bin/env bash
# The desktop controls in a real window with SDL's offscreen video: the window scripts under
# window/ run without --headless, and the first start writes the controls file with its
# defaults into the (temporary) configuration folder, which a second start leaves as it is.
set -uo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1
# Mesa's software GL keeps a few allocations to the end (reported from no module of ours), as
# the GL suites of the unit tests say; the sanitizer's other checks stay on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fail=0
for script in "$here"/window/*.scn; do
  status=0
  "$binary" --seed 1 --profile "$work/profile.sqlite3" --script "$script" >"$work/out" 2>"$work/err" || status=$?
  # On a loaded two-core machine the sanitizer now and then aborts among llvmpipe's threads
  # with no report at all (as the GL suites note); a real fault prints its report and fails.
  if [ "$status" -ne 0 ] && grep -q "ABORTING" "$work/err" && ! grep -q "ERROR: AddressSanitizer\|runtime error" "$work/err"; then
    echo "$(basename "$script"): the sanitizer aborted without a report; run once more"
    rm -f "$work/profile.sqlite3"*
    status=0
    "$binary" --seed 1 --profile "$work/profile.sqlite3" --script "$script" >"$work/out" 2>"$work/err" || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "$(basename "$script") failed:"; cat "$work/out"; tail -n 30 "$work/err"
    fail=1
  fi
  rm -f "$work/profile.sqlite3"*
done
file="$work/config/kestrelmoor/controls.conf"
if [ ! -f "$file" ] || ! head -n 1 "$file" | grep -qxF '# Kestrelmoor controls'; then
  echo "the controls file was not written at $file"; fail=1
fi
grep -qxF 'fullscreen = f11, alt+return' "$file" || { echo "the controls file lacks its defaults"; fail=1; }
before=$(sha256sum "$file")
"$binary" --seed 1 --profile "$work/p2.sqlite3" --script "$here/window/fullscreen.scn" >/dev/null 2>&1
[ "$before" = "$(sha256sum "$file")" ] || { echo "a second start changed the controls file"; fail=1; }
exit $fail
