// Shared by the opponents' tests: the game session of game_test.h on the game's own content
// (physics, animation, null audio) playing level 3, the rail pieces a soldier or civilian
// reports to (an "env" controller with a current waypoint, the rail player and his hurt
// picture, the HUD, the voice object), and a recorder of the named messages the opponents send.
#pragma once

#include <memory>
#include <string>

#include <fmt/format.h>

#include "../game_test.h"
#include "level/game_manager.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"
#include "sniper/in_game_gui.h"

namespace km_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

// The messages the opponents send to players, effects and the voice object.
class opponent_message_record : public message_recorder {
  KM_COMPONENT(opponent_message_record, message_recorder)
 public:
  void ChangeHealth(float v) { note(fmt::format("ChangeHealth({})", v)); }
  void make_damage(float v) { note(fmt::format("make_damage({})", v)); }
  void show_explosion() { note("show_explosion"); }
  void Active() { note("Active"); }
  void play_enemy_die_sound() { note("play_enemy_die_sound"); }
  void HitObject(const km::ray_hit& h) { note(fmt::format("HitObject({})", h.object ? h.object->name() : "?")); }

  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<opponent_message_record>()
        .message<&opponent_message_record::ChangeHealth>("ChangeHealth")
        .message<&opponent_message_record::make_damage>("make_damage")
        .message<&opponent_message_record::show_explosion>("show_explosion")
        .message<&opponent_message_record::Active>("Active")
        .message<&opponent_message_record::play_enemy_die_sound>("play_enemy_die_sound")
        .message<&opponent_message_record::HitObject>("HitObject");
  }
};

class opponents_test : public game_test {
 protected:
  opponents_test() : game_test(11) {
    using kestrelmoor::GameManager;
    GameManager::level_no = 3;
    GameManager::soldier_killed = 0;
    GameManager::heli_destroyed = 0;
    GameManager::game_over = false;
    opponent_message_record::register_type();
  }

  // The rail pieces a dying soldier or a leaving civilian reports to: the controller on "env"
  // (never started: its level logic is not under test) with one current waypoint.
  struct rail {
    Tavix::TVXGameController* controller = nullptr;
    Tavix::TVXWaypoint* waypoint = nullptr;
  };
  rail make_rail() {
    rail r;
    km::game_object& env = object("Env");
    env.set_tag("env");
    r.controller = env.add_component<Tavix::TVXGameController>();
    r.controller->set_enabled(false);
    r.waypoint = object("W1").add_component<Tavix::TVXWaypoint>();
    r.waypoint->nextWaypoint.clear();
    r.controller->waypoints = {km::ref<km::game_object>(&r.waypoint->owner())};
    r.controller->currentWaypoint = km::ref<Tavix::TVXWaypoint>(r.waypoint);
    return r;
  }

  // The HUD with its kill counter label and casualty warning.
  kestrelmoor::InGameGUI& make_hud() {
    km::game_object& hud = object("HUD");
    hud.set_tag("ingamegui");
    auto* gui = hud.add_component<kestrelmoor::InGameGUI>();
    gui->enemies_killed_count = object("Kills", &hud).add_component<km::ui::text_label>();
    km::game_object& warning = object("MissLife", &hud);
    warning.set_active(false);
    gui->misslife_obj = km::ref<km::game_object>(&warning);
    return *gui;
  }

  // What the opponents aim at: the object tagged "Player", its body at `at`.
  km::game_object& player_body(km::vec3 at = km::vec3(0.0f)) {
    km::game_object& p = object("Player", nullptr, at);
    p.set_tag("Player");
    return p;
  }

  opponent_message_record& make_voice() {
    km::game_object& v = object("Voice");
    v.set_tag("interactive_sound");
    return *v.add_component<opponent_message_record>();
  }
};

// A rail player whose body stands at `at` and head at `head_at` (world positions) on the rail
// of make_rail(), with the controller's hurt picture (hidden) on its canvas and a picture for
// the hurt effects of the attacks under test.
class rail_player_test : public opponents_test {
 protected:
  rail_player_test(km::vec3 at, km::vec3 head_at) {
    km::game_object& p = player_body(at);
    player_ = p.add_component<Tavix::TVXPlayer>();
    player_->playerHead = km::ref<km::game_object>(&object("Head", &p, head_at));
    rail_ = make_rail();
    km::game_object& canvas = object("Canvas");
    hurt_picture_ = &object("HurtEffect", &canvas);
    hurt_picture_->add_component<km::ui::image>();
    hurt_picture_->set_active(false);
    rail_.controller->gameCanvas = km::ref<km::game_object>(&canvas);
    hurt_sprite_ =
        km::asset_ref<km::ui::sprite>(std::make_shared<km::ui::sprite>(nullptr, km::rect{0, 0, 8, 8}, km::vec4(0.0f)));
  }

  bool hurt_shown() const { return hurt_picture_->active_self(); }

  Tavix::TVXPlayer* player_ = nullptr;
  rail rail_;
  km::game_object* hurt_picture_ = nullptr;
  km::asset_ref<km::ui::sprite> hurt_sprite_;
};

}  // namespace km_test
