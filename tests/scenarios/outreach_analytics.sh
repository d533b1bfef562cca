#!/usr/bin/env bash
# Every analytics counter's event reaches the JSON-lines file with its integer: the ad service's
# interstitial, the first start of level 1, its first failure, its completion on the second run
# (no second start event) and the rewarded video watched there.
set -uo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/run.scn" <<'SCRIPT'
pref set int PlayerConsent 1
pref set int yes_no_rate_us 0
scene boot
until scene main_menu timeout 5
until ad ready video timeout 5
until ad ready rewardedVideo timeout 5
click MenuCanvas/main_menu_panel/TopBar/SettingsButton
frames 2
expect ad showing video
until field HouseAd/Close button.interactable == true timeout 7
click HouseAd/Close
frames 2
static set GameManager.level_no 1
scene 1
frames 3
click InGameGUI/start_panel/StartButton
frames 2
send tag:ingamegui player_dead
until active InGameGUI/level_fail_panel timeout 5
frames 2
static set GameManager.level_no 1
scene 1
frames 3
click InGameGUI/start_panel/StartButton
frames 2
send tag:ingamegui player_won
until active InGameGUI/level_success_panel timeout 5
seconds 1
until ad ready rewardedVideo timeout 5
click InGameGUI/level_success_panel/Card/DoubleCoinsButton
until log "ads: rewardedVideo: show complete (completed), finished (finished)" timeout 20
frames 2
SCRIPT
XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
  "$binary" --headless --seed 1 --profile "$work/profile.sqlite3" --script "$work/run.scn" >"$work/out" 2>"$work/err"
status=$?
sink="$work/state/kestrelmoor/analytics.jsonl"
fail=0
if [ "$status" -ne 0 ]; then
  echo "exit $status"; cat "$work/out"; fail=1
fi
for want in '"name":"Kestrelmoor_For_Ozmund","data":{"_Ad_count":1}' \
            '"name":"Kestrelmoor_Level_Start","data":{"level_number":1}' \
            '"name":"Kestrelmoor_Level_no_1","data":{"_Fail_count_is":1}' \
            '"name":"Kestrelmoor_Level_Complete","data":{"level_number":1}' \
            '"name":"Kestrelmoor_For_Reward","data":{"_Ad_count":1}'; do
  if ! grep -qF -- "$want" "$sink" 2>/dev/null; then
    echo "missing from the analytics file: $want"; fail=1
  fi
done
starts=$(grep -c '"Kestrelmoor_Level_Start"' "$sink" 2>/dev/null)
if [ "${starts:-0}" -ne 1 ]; then
  echo "level 1's start was reported ${starts:-0} times, once expected"; fail=1
fi
if [ "$fail" -ne 0 ]; then
  echo "--- analytics"; cat "$sink" 2>/dev/null; echo "--- stderr"
  grep -v "CallingDisabling\|OnEnable\|ComeToMe" "$work/err" | tail -n 30
  exit 1
fi
echo "analytics events written: $(wc -l <"$sink")"
