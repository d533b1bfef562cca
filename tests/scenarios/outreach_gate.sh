#!/usr/bin/env bash
# The release gate on a release build, with the remote switch served from a local file: on
# 27 December the next fetch is set for 2 January, and "IsHoliday": true closes the gate, so the
# settings interstitial stays away while the pause one still shows. On 31 December the next
# fetch is 6 January.
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/kestrelmoor"
printf '{"IsHoliday": true}\n' >"$work/remote.json"
printf '{"remote_config": {"url": "file://%s/remote.json"}}\n' "$work" >"$work/config/kestrelmoor/config.json"

run() {  # name, script text
  printf '%s\n' "$2" >"$work/$1.scn"
  XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
    "$binary" --headless --seed 1 --build-kind release --profile "$work/$1.sqlite3" --script "$work/$1.scn" \
    >"$work/$1.out" 2>"$work/$1.err"
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "$1: exit $status"; cat "$work/$1.out"; grep -v "CallingDisabling\|OnEnable\|ComeToMe" "$work/$1.err" | tail -n 30
    exit 1
  fi
  tail -n 1 "$work/$1.out"
}

run december27 'date 27 12 2026
pref set int PlayerConsent 1
pref set int levels_unlocked 3
scene boot
until scene main_menu timeout 5
until log "release gate: closed (IsHoliday true)" timeout 5
expect pref NextDate == 2
expect pref NextMonth == 1
expect pref NextYear == 2027
expect pref dev_rel == 0
expect static read_date.dev_release == false
until ad ready video timeout 5
click MenuCanvas/main_menu_panel/TopBar/SettingsButton
frames 2
expect not ad showing
static set GameManager.level_no 3
scene 1
frames 3
expect ad showing video
until field HouseAd/Close button.interactable == true timeout 7
click HouseAd/Close
frames 2
until ad ready video timeout 5
seconds 90
click InGameGUI/start_panel/StartButton
frames 2
click InGameGUI/ingame_penel/PauseButton
frames 1
expect ad showing video'

run december31 'date 31 12 2026
pref set int PlayerConsent 1
scene boot
until scene main_menu timeout 5
until log "release gate: closed (IsHoliday true)" timeout 5
expect pref NextDate == 6
expect pref NextMonth == 1
expect pref NextYear == 2027'
