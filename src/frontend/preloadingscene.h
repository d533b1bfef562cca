// The boot scene: the advertising-consent dialog (once per installation), the first values of
// the player's profile, the ad service's start, and the main menu loaded in the background,
// held until the timed boot bar (fake_loading) is full.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/platform_info.h"
#include "platform/ui/graphic.h"

namespace km {
class pref_store;
}
namespace km::content {
class async_load;
}

namespace kestrelmoor {

// Writes every first value of the profile that is missing (coins, consumables, sound and music
// volume, sensitivity, ...), in the boot's order. The boot scene does it with its own settings;
// a run sent straight to a level does it with the build's defaults, so no level starts on a
// profile without them (it would play silently).
void write_first_profile_values(km::pref_store& p, int starting_coins, bool direct_rate_us);
// The first coin count of a build without the boot scene's settings at hand.
int default_starting_coins(km::build_kind build);

class preloadingscene : public km::behaviour {
  KM_COMPONENT(preloadingscene, km::behaviour)
 public:
  // The scene the boot switches to.
  static constexpr const char* menu_scene = "main_menu";

  bool can_show_direct_rate_us = false;  // the first "yes_no_rate_us": 1 when set, -1 when clear
  static bool ignore_country;            // copy of can_ignour_country for the menu and the release gate
  bool can_ignour_country = false;       // set by the build kind when created
  bool doNotIncreaseCoins = false;       // debug builds: start with 20 coins instead of 999999
  bool doNotAlterDateChecker = false;    // debug builds: leave the release gate's date alone
  km::ref<km::game_object> ads_obj;
  km::ref<km::game_object> loading_panel;                   // holds the boot bar
  km::ref<km::game_object> dialog;                          // the consent dialog
  km::ref<km::game_object> date_checker;                    // carries the release gate's read_date
  std::shared_ptr<km::content::async_load> asyncOperation;  // the held load of the menu
  int default_coins = 10;                                   // the first "total_coins"

  void on_create() override;
  void on_start() override;

  // The consent dialog's buttons: true agrees.
  void yes_consent(bool temp);
  // Lets the held menu load switch in.
  void now_start();
  // Writes every first value of the profile, when missing, in the boot's order.
  void set_player_prefs();

  static void register_statics();

 private:
  void consent_taken();
};

class fake_loading : public km::behaviour {
  KM_COMPONENT(fake_loading, km::behaviour)
 public:
  float timeToLoad = 10.0f;             // seconds the bar takes to fill (the content sets its own)
  km::ref<km::ui::image> buttonToLoad;  // its fill amount is the bar
  bool canRun = true;
  float originalTime = 0.0f;
  km::ref<preloadingscene> preloadingscene_script;

  void on_enable() override;
  void on_update() override;
  // Empties the bar and lets it run again (the argument is not used).
  void AssignImage(km::game_object* unused);
};

}  // namespace kestrelmoor
