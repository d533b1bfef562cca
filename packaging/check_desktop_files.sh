#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as the desktop's own validators read them, and
# the names they share: the desktop id, the window class, the icon and the binary.
# Exit 77 (a skip) when neither validator is installed (scripts/install-deps.sh installs both).
# Usage: check_desktop_files.sh PACKAGING_DIR
set -uo pipefail
dir=$1
id=io.kestrelmoor.Kestrelmoor
desktop=$dir/$id.desktop
metainfo=$dir/$id.metainfo.xml
failures=0
ran=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
if command -v desktop-file-validate >/dev/null; then
  ran=1
  if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then echo "ok   desktop-file-validate"; else fail "desktop-file-validate: $out"; fi
else
  echo "skip desktop-file-validate: not installed"
fi
if command -v appstreamcli >/dev/null; then
  ran=1
  if appstreamcli validate --no-net "$metainfo"; then echo "ok   appstreamcli validate"; else fail "appstreamcli validate"; fi
else
  echo "skip appstreamcli: not installed"
fi
# The names that tie the launcher, the window and the metadata together.
grep -qxF "StartupWMClass=$id" "$desktop" || fail "the desktop entry's StartupWMClass is not $id"
grep -qxF "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -qxF "Exec=kestrelmoor" "$desktop" || fail "the desktop entry does not start kestrelmoor with no arguments"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metadata does not launch $id.desktop"
for tag in '<url type="homepage">' '<developer_name>' '<screenshot type="default">' '<project_license>MIT</project_license>'; do
  grep -qF "$tag" "$metainfo" || fail "the metadata has no $tag"
done
[ "$failures" -eq 0 ] || { echo "$failures desktop file checks failed"; exit 1; }
[ "$ran" -eq 1 ] || { echo "neither validator is installed"; exit 77; }
echo "the desktop files are valid"
