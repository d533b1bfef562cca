// A level HUD built in code the way the level scene carries it: the InGameGUI with every panel,
// label and marker it drives, a loading screen and a store panel that record what they are told,
// and a main camera whose object records the click sounds. Rail levels add an "env" with the
// level controller and a "Player".
#pragma once

#include <algorithm>
#include <iterator>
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

// The parts of the HUD that build_hud() makes, by the InGameGUI field that holds each. Its
// children are made in this order: the panels, the labels, the health bar, the markers.
namespace hud_parts {

using kestrelmoor::InGameGUI;
using part = km::ref<km::game_object> InGameGUI::*;
using label = km::ref<km::ui::text_label> InGameGUI::*;

inline constexpr part panels[] = {
    &InGameGUI::ingame_penel,      &InGameGUI::pause_panel,         &InGameGUI::level_success_panel,
    &InGameGUI::level_fail_panel,  &InGameGUI::scrath_panel,        &InGameGUI::store_panel,
    &InGameGUI::rate_us_panel,     &InGameGUI::rate_us_check_panel, &InGameGUI::share_us_panel,
    &InGameGUI::share_added_coins, &InGameGUI::doubled_panel,       &InGameGUI::loading_obj};
inline constexpr label labels[] = {
    &InGameGUI::enemies_killed_count,   &InGameGUI::air_strike_count,     &InGameGUI::medi_kit_count,
    &InGameGUI::armour_value_count,     &InGameGUI::clipsize_count,       &InGameGUI::headshot_count,
    &InGameGUI::double_coins_text,      &InGameGUI::game_end_total_coins, &InGameGUI::game_end_enimies_killed_count,
    &InGameGUI::game_end_accuracy_count};
inline constexpr part markers[] = {&InGameGUI::armour_label, &InGameGUI::headshot_obj, &InGameGUI::misslife_obj,
                                   &InGameGUI::cross_obj};
// Shown from the start; the others wait hidden.
inline constexpr part shown[] = {&InGameGUI::ingame_penel, &InGameGUI::scrath_panel, &InGameGUI::share_us_panel,
                                 &InGameGUI::cross_obj};

}  // namespace hud_parts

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
    for (hud_parts::part field : hud_parts::panels) g.*field = panel(field_name(&(g.*field)), shown_at_start(field));
    store_heard_ = g.store_panel->add_component<message_record>();
    loading_heard_ = g.loading_obj->add_component<message_record>();
    for (hud_parts::label field : hud_parts::labels) g.*field = label(field_name(&(g.*field)));
    g.game_end_accuracy_count->colour = authored_colour;
    km::game_object& bar = make("health_value_count", "Untagged", &o);
    g.health_value_count = km::ref<km::ui::image>(bar.add_component<km::ui::image>());
    for (hud_parts::part field : hud_parts::markers) g.*field = panel(field_name(&(g.*field)), shown_at_start(field));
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
  // The name InGameGUI registers the field at `field` under: the name the level scene gives the part.
  std::string field_name(const void* field) {
    std::string name;
    gui_->component_type().for_each_field([&](const km::field_info& f) {
      if (f.address(*gui_) == field) name = f.name;
    });
    EXPECT_FALSE(name.empty()) << "a HUD part whose field InGameGUI does not register";
    return name;
  }
  static bool shown_at_start(hud_parts::part field) {
    return std::find(std::begin(hud_parts::shown), std::end(hud_parts::shown), field) != std::end(hud_parts::shown);
  }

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
