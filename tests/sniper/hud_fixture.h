// A level HUD built in code the way the level scene carries it: the InGameGUI with every panel,
// label and marker it drives, a loading screen and a store panel that record what they are told,
// and a main camera whose object records the click sounds. Rail levels add an "env" with the
// level controller and a "Player".
#pragma once

#include <string>

#include "../frontend/game_test_support.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_weapon.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"
#include "sniper/in_game_gui.h"

namespace km_test {

class hud_fixture : public game_scene_test {
 protected:
  hud_fixture() {
    km::game_object& cam = make("Main Camera", "MainCamera");
    cam.add_component<km::camera>();
    camera_sounds_ = cam.add_component<message_record>();
  }

  // The HUD object, built hidden and then shown so that its creation step sees the content.
  kestrelmoor::InGameGUI& build_hud() {
    km::game_object& o = make("HUD", "ingamegui");
    o.set_active(false);
    gui_ = o.add_component<kestrelmoor::InGameGUI>();
    kestrelmoor::InGameGUI& g = *gui_;
    g.ingame_penel = panel("ingame_penel", true);
    g.pause_panel = panel("pause_panel", false);
    g.level_success_panel = panel("level_success_panel", false);
    g.level_fail_panel = panel("level_fail_panel", false);
    g.scrath_panel = panel("scrath_panel", true);
    g.store_panel = panel("store_panel", false);
    store_heard_ = g.store_panel->add_component<message_record>();
    g.rate_us_panel = panel("rate_us_panel", false);
    g.rate_us_check_panel = panel("rate_us_check_panel", false);
    g.share_us_panel = panel("share_us_panel", true);
    g.share_added_coins = panel("share_added_coins", false);
    g.doubled_panel = panel("doubled_panel", false);
    g.loading_obj = panel("loading_obj", false);
    loading_heard_ = g.loading_obj->add_component<message_record>();
    g.enemies_killed_count = label("enemies_killed_count");
    g.air_strike_count = label("air_strike_count");
    g.medi_kit_count = label("medi_kit_count");
    g.armour_value_count = label("armour_value_count");
    g.clipsize_count = label("clipsize_count");
    g.headshot_count = label("headshot_count");
    g.double_coins_text = label("double_coins_text");
    g.game_end_total_coins = label("game_end_total_coins");
    g.game_end_enimies_killed_count = label("game_end_enimies_killed_count");
    g.game_end_accuracy_count = label("game_end_accuracy_count");
    g.game_end_accuracy_count->colour = authored_colour;
    km::game_object& bar = make("health_value_count", "Untagged", &o);
    g.health_value_count = km::ref<km::ui::image>(bar.add_component<km::ui::image>());
    g.armour_label = panel("armour_label", false);
    g.headshot_obj = panel("headshot_obj", false);
    g.misslife_obj = panel("misslife_obj", false);
    g.cross_obj = panel("cross_obj", true);
    o.set_active(true);
    return g;
  }

  // A rail level's environment: the player first (the controller finds it when created).
  Tavix::TVXPlayer& build_rail(int health = 100) {
    km::game_object& p = make("Player", "Player");
    player_ = p.add_component<Tavix::TVXPlayer>();
    player_->health = health;
    km::game_object& w = make("Rifle", "Untagged", &p);
    weapon_ = w.add_component<Tavix::TVXWeapon>();
    weapon_->ammo = 5;
    player_->weapons.push_back(km::ref<Tavix::TVXWeapon>(weapon_));
    km::game_object& env = make("Env", "env");
    controller_ = env.add_component<Tavix::TVXGameController>();
    return *player_;
  }

  // The voice-cue stand-in: records the success and failure cues sent to it.
  message_record& voice() {
    if (!voice_) voice_ = make("Voice", "interactive_sound").add_component<message_record>();
    return *voice_;
  }

  bool shown(const km::ref<km::game_object>& o) const { return o && o->active_self(); }
  static const std::string& text(const km::ref<km::ui::text_label>& l) { return l->text; }

  static constexpr km::color authored_colour{0.2f, 0.9f, 0.4f, 1.0f};

  kestrelmoor::InGameGUI* gui_ = nullptr;
  message_record* camera_sounds_ = nullptr;
  message_record* store_heard_ = nullptr;
  message_record* loading_heard_ = nullptr;
  message_record* voice_ = nullptr;
  Tavix::TVXPlayer* player_ = nullptr;
  Tavix::TVXWeapon* weapon_ = nullptr;
  Tavix::TVXGameController* controller_ = nullptr;

 private:
  km::ref<km::game_object> panel(std::string_view name, bool active) {
    km::game_object& p = make(name, "Untagged", &gui_->owner());
    p.set_active(active);
    return km::ref<km::game_object>(&p);
  }
  km::ref<km::ui::text_label> label(std::string_view name) {
    km::game_object& l = make(name, "Untagged", &gui_->owner());
    auto* t = l.add_component<km::ui::text_label>();
    t->text = "-";
    return km::ref<km::ui::text_label>(t);
  }
};

}  // namespace km_test
