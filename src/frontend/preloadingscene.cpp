/*
 * Boots the game: picks starting values by build kind, settles the consent question, fills in the
 * profile and loads the menu scene in the background. The loaded scene is held back until
 * `now_start` releases it. A consent answer, given now or stored earlier, leads to
 * `consent_taken`, which starts the ads and shows the loading panel. `fake_loading` fills a timed
 * bar and calls `now_start` at its end, so the wait follows the timer as well as the real load.
 */
#include "frontend/preloadingscene.h"

#include "frontend/ad_start.h"
#include "frontend/game_manager1.h"
#include "frontend/lookups.h"
#include "frontend/profile_keys.h"
#include "frontend/show_values.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/field.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"
#include "platform/core/type_info.h"
#include "platform/prefs/current_prefs.h"
#include "platform/services/services.h"

namespace kestrelmoor {

namespace keys = profile_keys;

bool preloadingscene::ignore_country = false;

namespace {

constexpr int debug_coins = 999999;
constexpr int debug_small_coins = 20;
constexpr int release_coins = 10;
// The release gate's date component belongs to the outreach screens; it is reached by its
// registered name so the boot does not depend on them being in the build.
constexpr const char* date_type = "read_date";
constexpr const char* date_field = "expected_year";
constexpr int debug_expected_year = 2010;

// Every lookup can come up empty: the type may not be registered, the holder may lack the
// component, or the field may be absent. In each case the year is left as it was.
void set_expected_year(km::game_object& holder) {
  const km::type_info* t = km::type_registry::instance().find(date_type);
  if (t == nullptr) return;
  km::component* c = holder.get_component(*t);
  const km::field_info* f = c != nullptr ? t->find_field(date_field) : nullptr;
  // The kind must be checked before the write below, which treats the field's address as a plain
  // int.
  if (f == nullptr || f->ops->kind != km::field_kind::integer) return;
  *static_cast<int*>(f->address(*c)) = debug_expected_year;
}

void int_if_missing(km::pref_store& p, std::string_view key, int v) {
  if (!p.has_key(key)) p.set_int(key, v);
}
void float_if_missing(km::pref_store& p, std::string_view key, float v) {
  if (!p.has_key(key)) p.set_float(key, v);
}
void string_if_missing(km::pref_store& p, std::string_view key, std::string_view v) {
  if (!p.has_key(key)) p.set_string(key, std::string(v));
}

}  // namespace

void preloadingscene::register_statics() {
  km::static_fields::instance().add("preloadingscene.ignore_country", &ignore_country);
}

// Must run before `on_start`, which copies `can_ignour_country` to the static and passes
// `default_coins` to the profile. A debug build gives 999999 coins, or 20 with
// `doNotIncreaseCoins` set; other builds give 10.
void preloadingscene::on_create() {
  if (km::service<km::platform_info>()->build == km::build_kind::debug) {
    if (km::game_object* d = date_checker.get(); d != nullptr && !doNotAlterDateChecker) set_expected_year(*d);
    can_ignour_country = true;
    default_coins = doNotIncreaseCoins ? debug_small_coins : debug_coins;
  } else {
    can_ignour_country = false;
    default_coins = release_coins;
  }
}

void preloadingscene::on_start() {
  // Only the key's presence counts, not its value: a stored refusal (0) is an answer too, so the
  // dialog does not come back on the next boot.
  if (km::prefs().has_key(keys::player_consent)) {
    km::log::info("aDDS1");
    if (km::game_object* d = dialog.get()) d->set_active(false);
    consent_taken();
  } else {
    km::log::info("aDDS");
    if (km::game_object* d = dialog.get()) d->set_active(true);
  }
  ignore_country = can_ignour_country;
  // Done before the load is requested, so the menu scene finds its keys already written.
  set_player_prefs();
  if (km::content::scene_loader* loader = km::service<km::content::scene_loader>()) {
    asyncOperation = loader->load_async(menu_scene);
    // Without this the menu could take over as soon as it is loaded, with the dialog still open or
    // the bar still filling.
    asyncOperation->allow_scene_activation = false;
  } else {
    km::log::error("preloadingscene on \"{}\": no scene loader is running, so \"{}\" cannot be loaded", owner().path(),
                   menu_scene);
  }
}

void preloadingscene::yes_consent(bool temp) {
  const char* answer = temp ? "true" : "false";
  // The answer is handed to the ad service before `consent_taken` starts it, so the service does
  // not start without it. Keep this order.
  km::svc().ads.set_metadata("gdpr", "consent", answer);
  km::prefs().set_int(keys::player_consent, temp ? 1 : 0);
  if (km::game_object* d = dialog.get()) d->set_active(false);
  consent_taken();
  click();
}

void preloadingscene::consent_taken() {
  if (km::game_object* ads = ads_obj.get()) start_ad_service(*ads);
  if (km::game_object* panel = loading_panel.get()) panel->set_active(true);
}

void preloadingscene::now_start() {
  // Empty when no scene loader was running or `on_start` has not come yet; the call then does
  // nothing.
  if (asyncOperation) asyncOperation->allow_scene_activation = true;
}

// Writes only what is missing, so it can run on every boot: a player with 250 coins keeps them
// whatever `starting_coins` says, and a key new to an old profile still gets its first value.
void write_first_profile_values(km::pref_store& p, int starting_coins, bool direct_rate_us) {
  for (int level = 1; level <= 5; ++level) int_if_missing(p, keys::level_fail_count(level), 1);
  int_if_missing(p, keys::admob_ad_count, 1);
  int_if_missing(p, keys::ozmund_ad_count, 1);
  int_if_missing(p, keys::home_ad_count, 1);
  int_if_missing(p, keys::reward_ad_count, 1);
  int_if_missing(p, keys::level_start_count, 1);
  int_if_missing(p, keys::consent, -1);
  string_if_missing(p, keys::which_country, "");
  float_if_missing(p, keys::fake_loading_time_factor, 6.0f);
  int_if_missing(p, keys::total_coins, starting_coins);
  float_if_missing(p, keys::level_end_total_fps, 60.0f);
  string_if_missing(p, keys::which_country, "");
  int_if_missing(p, keys::air_strike_count, 2);
  int_if_missing(p, keys::medic_pack_count, 3);
  int_if_missing(p, keys::yes_no_rate_us, direct_rate_us ? 1 : -1);
  float_if_missing(p, keys::player_sen, 0.5f);
  float_if_missing(p, keys::sen_value, 1.0f);
  // Not left to `float_if_missing`, because the live volume in `GameManager1` must change together
  // with the key. When the key exists, neither is touched here.
  if (!p.has_key(keys::sound_value)) {
    p.set_float(keys::sound_value, 0.5f);
    GameManager1::sound_volume = 0.5f;
  }
  if (!p.has_key(keys::music_value)) {
    p.set_float(keys::music_value, 0.5f);
    GameManager1::music_volume = 0.5f;
  }
  int_if_missing(p, keys::grenade_count, 2);
  int_if_missing(p, keys::tut, 0);
  int_if_missing(p, keys::rate_us_pressed, 0);
  // Comes last, after every key has a value, and runs even when nothing was written.
  refresh_show_values();
}

// Looks at the build kind alone, so unlike `on_create` it gives a debug build the large sum
// regardless of `doNotIncreaseCoins`.
int default_starting_coins(km::build_kind build) {
  return build == km::build_kind::debug ? debug_coins : release_coins;
}

void preloadingscene::set_player_prefs() {
  write_first_profile_values(km::prefs(), default_coins, can_show_direct_rate_us);
}

// ---------------------------------------------------------------- fake_loading

void fake_loading::on_enable() {
  if (km::ui::image* bar = buttonToLoad.get()) bar->fill_amount = 0.0f;
  // `timeToLoad` changes its role here: its length in seconds moves to `originalTime`, and from
  // then on it counts the time elapsed. A value of 6 becomes a length of 6 and a count of 0.
  originalTime = timeToLoad;
  timeToLoad = 0.0f;
  canRun = true;
}

void fake_loading::on_update() {
  if (!canRun) return;
  timeToLoad += km::eng().time().delta_time;
  // A bar of no length is full at once, rather than dividing by zero.
  const float fill = originalTime > 0.0f ? timeToLoad / originalTime : 1.0f;
  if (km::ui::image* bar = buttonToLoad.get()) bar->fill_amount = fill;
  // The comparison is strict, so reaching the length exactly waits one more frame. With a length
  // of 2 and frames of 0.5 s, the fourth frame fills the bar and the fifth ends the run. Clearing
  // `canRun` keeps `now_start` from being called again on later frames.
  if (timeToLoad > originalTime) {
    canRun = false;
    if (preloadingscene* boot = preloadingscene_script.get()) boot->now_start();
  }
}

void fake_loading::AssignImage(km::game_object*) {
  if (km::ui::image* bar = buttonToLoad.get()) bar->fill_amount = 0.0f;
  canRun = true;
}

}  // namespace kestrelmoor
