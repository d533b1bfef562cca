/*
 * Turns game moments into statistics events from the on_start of small components, with
 * count_ad_shown as the way in for ads. A counter sends nothing unless the server data is found;
 * it then reads a number from the profile, sends it and stores the next one, except that the
 * level-complete counter stores nothing. The start and complete counters share unlocked_at_start,
 * so the start counter has to run before the level is won.
 */
#include "outreach/analytics_counters.h"

#include <string>

#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "outreach/get_data_from_server.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace keys = profile_keys;

namespace {
constexpr int counted_failures_up_to = 5;

void send(const Get_Data_From_Server& server, const std::string& suffix, const char* key, int value) {
  km::svc().stats.event(server.account_name_is + suffix, {{key, value}});
}
}  // namespace

int level_Start_analytics::unlocked_at_start = -1;

void level_Start_analytics::on_start() {
  // Recorded ahead of the early returns below, so the complete counter has this level's value even
  // when no start event goes out.
  unlocked_at_start = km::prefs().get_int(keys::levels_unlocked, 1);
  const Get_Data_From_Server* server = find_server_data();
  if (server == nullptr) return;
  int level = GameManager::level_no;
  if (level <= 0) level = ++GameManager::level_no;
  km::pref_store& p = km::prefs();
  const int c = p.get_int(keys::level_start_count, 1);
  // Starts are reported in order: with the counter at 2, starting level 3 or replaying level 1
  // sends nothing, and only level 2 moves it to 3.
  if (c != level) return;
  send(*server, "_Level_Start", "level_number", c);
  p.set_int(keys::level_start_count, c + 1);
}

void level_complete_analytics::on_start() {
  const Get_Data_From_Server* server = find_server_data();
  if (server == nullptr) return;
  const int level = GameManager::level_no;
  const int unlocked = level_Start_analytics::unlocked_at_start >= 0 ? level_Start_analytics::unlocked_at_start
                                                                     : km::prefs().get_int(keys::levels_unlocked, 1);
  // With 5 unlocked at the start, finishing level 5 is reported and a replay of level 3 is not.
  if (level >= unlocked) send(*server, "_Level_Complete", "level_number", level);
}

void Level_Fail_Analytics::on_start() {
  const int n = GameManager::level_no;
  if (n > counted_failures_up_to || n < 1) return;
  const Get_Data_From_Server* server = find_server_data();
  if (server == nullptr) return;
  km::pref_store& p = km::prefs();
  const std::string key = keys::level_fail_count(n);
  // The stored number is that of the next failure, so the first one sends 1 and leaves 2.
  const int count = p.get_int(key, 1);
  send(*server, "_Level_no_" + std::to_string(n), "_Fail_count_is", count);
  p.set_int(key, count + 1);
}

void Ads_Count_Analytics::on_start() {}

void Ads_Count_Analytics::Push_Ad_Data(const std::string& Ad_is) {
  struct row {
    const char* token;
    std::string_view key;
    const char* suffix;
  };
  static constexpr row rows[] = {{"admob", keys::admob_ad_count, "_For_Admob"},
                                 {"ozmund", keys::ozmund_ad_count, "_For_Ozmund"},
                                 {"home", keys::home_ad_count, "_For_Home"},
                                 {"reward", keys::reward_ad_count, "_For_Reward"}};
  const Get_Data_From_Server* server = find_server_data();
  if (server == nullptr) return;
  for (const row& r : rows) {
    if (Ad_is != r.token) continue;
    km::pref_store& p = km::prefs();
    const int n = p.get_int(r.key, 1);
    send(*server, r.suffix, "_Ad_count", n);
    p.set_int(r.key, n + 1);
    return;
  }
}

void count_ad_shown(std::string_view token) {
  km::game_object* o = km::eng().find_with_tag(tags::ads_obj);
  if (auto* c = o != nullptr ? o->get_component<Ads_Count_Analytics>() : nullptr) c->Push_Ad_Data(std::string(token));
}

}  // namespace kestrelmoor
