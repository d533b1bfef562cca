#!/usr/bin/env bash
# Builds the .deb of this build tree with CPack and tries it as a user's machine would: it
# installs, the installed game runs (its version, the content check, a headless script, and
# with no arguments it opens the boot scene in a window), and it uninstalls leaving nothing.
# It is installed into a scratch root (dpkg --instdir/--admindir), so the machine's own
# packages are not touched; every package it depends on must be installed on the machine.
# Exit 77 (a skip) where dpkg or dpkg-shlibdeps is missing, or the run is not root.
# Usage: check_deb.sh BUILD_DIR
set -uo pipefail
build=$1
if ! command -v dpkg >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "skip: dpkg and dpkg-dev are needed to build and try the .deb"
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "skip: not root (run 'cpack --config $build/CPackConfig.cmake' by hand; see README)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  tail -n 30 "$work/cpack.log"
  echo "FAIL cpack could not build the package"
  exit 1
fi
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL cpack made no .deb"; exit 1; }
echo "ok   built $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

dpkg-deb --contents "$deb" >"$work/contents"
for f in ./usr/bin/kestrelmoor ./usr/share/kestrelmoor/content/project.json \
  ./usr/share/applications/io.kestrelmoor.Kestrelmoor.desktop ./usr/share/metainfo/io.kestrelmoor.Kestrelmoor.metainfo.xml \
  ./usr/share/icons/hicolor/128x128/apps/io.kestrelmoor.Kestrelmoor.png ./usr/share/man/man6/kestrelmoor.6; do
  grep -q " $f\$" "$work/contents" || fail "the package holds no $f"
done
# Every dependency must be satisfiable here (one of each group of alternatives installed).
depends=$(dpkg-deb --field "$deb" Depends)
[ -n "$depends" ] || fail "the package names no dependencies"
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
  ok=0
  IFS='|' read -ra alternatives <<<"$group"
  for alt in "${alternatives[@]}"; do
    name=$(echo "$alt" | sed 's/(.*//; s/[[:space:]]//g')
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" && ok=1
  done
  [ "$ok" -eq 1 ] || fail "the dependency '$group' is not installed on this machine"
done

root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"
touch "$admin/status" "$admin/available"
dpkg=(dpkg --instdir="$root" --admindir="$admin" --force-depends --force-script-chrootless)
if "${dpkg[@]}" --install "$deb" >"$work/install.log" 2>&1; then
  echo "ok   installed"
else
  cat "$work/install.log"; fail "dpkg --install"
fi
game=$root/usr/bin/kestrelmoor
run() { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 300 "$@"; }
if [ "$(run "$game" --version)" = "kestrelmoor $(dpkg-deb --field "$deb" Version)" ]; then echo "ok   --version"; else fail "--version"; fi
if run "$game" --check-content >"$work/check.out" 2>&1; then echo "ok   the installed content checks clean"; else tail -n 5 "$work/check.out"; fail "--check-content"; fi
printf 'frames 3\n' >"$work/one.scn"
if run "$game" --headless --script "$work/one.scn" >"$work/script.out" 2>&1; then echo "ok   a headless script"; else tail -n 5 "$work/script.out"; fail "a headless script"; fi
# With no arguments the game opens its first scene, the boot screen, in a window (offscreen
# here); SIGTERM ends it as the close button would, and --record says where it started.
status=0
SDL_VIDEODRIVER=offscreen run timeout 20 "$game" --record "$work/start.kmreplay" >"$work/window.out" 2>&1 || status=$?
if grep -qxF 'scene "boot"' "$work/start.kmreplay" 2>/dev/null; then
  echo "ok   with no arguments the boot scene opens"
elif [ "$status" -eq 3 ]; then
  echo "skip the window start: no offscreen OpenGL here"
else
  tail -n 5 "$work/window.out"; fail "with no arguments the boot scene did not open (exit $status)"
fi

if "${dpkg[@]}" --purge kestrelmoor >"$work/remove.log" 2>&1; then echo "ok   purged"; else cat "$work/remove.log"; fail "dpkg --purge"; fi
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*' | head -n 20)
[ -z "$left" ] || fail "left behind after the purge: $left"

[ "$failures" -eq 0 ] || { echo "$failures package checks failed"; exit 1; }
echo "the package installs, runs and uninstalls cleanly"
