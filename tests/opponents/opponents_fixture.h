// Shared by the opponents' tests: a headless game session on the game's own content (physics,
// animation, null audio), builders for objects and templates made in code, the rail pieces a
// soldier or civilian reports to (an "env" controller with a current waypoint, the HUD, the
// voice object), and a recorder of the named messages the opponents send.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "level/game_manager.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "platform/content/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registration.h"
#include "platform/physics/physics.h"
#include "platform/ui/text_label.h"
#include "sniper/in_game_gui.h"

namespace km_test {

// Records "NAME" or "NAME(ARG)" for the messages the opponents send to players, effects and
// the voice object, in order.
class opponent_message_record : public km::component {
  KM_COMPONENT(opponent_message_record, km::component)
 public:
  std::vector<std::string> heard;
  std::vector<std::string>* copy_to = nullptr;  // a list that outlives an object that removes itself

  void ChangeHealth(float v) { note(fmt::format("ChangeHealth({})", v)); }
  void make_damage(float v) { note(fmt::format("make_damage({})", v)); }
  void show_explosion() { note("show_explosion"); }
  void Active() { note("Active"); }
  void play_enemy_die_sound() { note("play_enemy_die_sound"); }
  void HitObject(const km::ray_hit& h) { note(fmt::format("HitObject({})", h.object ? h.object->name() : "?")); }
  void note(std::string what) {
    if (copy_to != nullptr) copy_to->push_back(what);
    heard.push_back(std::move(what));
  }

  int count(std::string_view what) const {
    int n = 0;
    for (const auto& s : heard)
      if (s.rfind(what, 0) == 0) ++n;
    return n;
  }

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

class opponents_test : public ::testing::Test {
 protected:
  opponents_test() {
    km::log::set_echo(false);
    saved_ = {kestrelmoor::GameManager::level_no, kestrelmoor::GameManager::soldier_killed,
              kestrelmoor::GameManager::heli_destroyed, kestrelmoor::GameManager::game_over};
    reset_statics();
    km::app::session_options o;
    o.in_memory_profile = true;
    o.seed = 11;
    session_ = std::make_unique<km::app::game_session>(o);
    opponent_message_record::register_type();
    protos_ = &e().create_scene("(test templates)", -1);
    protos_->set_hidden(true);
    log_from_ = km::log::lines().size();
  }
  ~opponents_test() override {
    session_.reset();
    kestrelmoor::GameManager::level_no = saved_.level_no;
    kestrelmoor::GameManager::soldier_killed = saved_.soldier_killed;
    kestrelmoor::GameManager::heli_destroyed = saved_.heli_destroyed;
    kestrelmoor::GameManager::game_over = saved_.game_over;
    km::log::set_echo(true);
  }

  static void reset_statics() {
    using kestrelmoor::GameManager;
    GameManager::level_no = 3;
    GameManager::soldier_killed = 0;
    GameManager::heli_destroyed = 0;
    GameManager::game_over = false;
  }

  km::engine& e() { return session_->eng(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session_->step_frame();
  }
  // Frames covering `s` seconds of the fixed 1/60 s frame.
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  double now() const { return session_->eng().time().time; }

  km::game_object& object(std::string_view name, km::game_object* parent = nullptr, km::vec3 at = km::vec3(0.0f)) {
    km::game_object& o = e().create_object(name);
    if (parent != nullptr) o.tf().set_parent(&parent->tf(), false);
    o.tf().set_position(at);
    return o;
  }

  // A template whose prototype `build` fills, kept out of the live scene.
  template <typename Fn>
  km::asset_ref<km::prefab> make_template(std::string_view name, Fn build) {
    km::game_object& proto = e().create_object_inactive(name, protos_);
    km::engine::set_active_quietly(proto, true);  // copies take the authored flag
    build(proto);
    auto p = std::make_shared<km::prefab>(km::ref<km::game_object>(&proto));
    keep_.push_back(p);
    return km::asset_ref<km::prefab>(p);
  }
  km::asset_ref<km::prefab> empty_template(std::string_view name) {
    return make_template(name, [](km::game_object&) {});
  }
  // A template of the game's content, loaded as the scenes load it.
  km::asset_ref<km::prefab> content_template(std::string_view path) {
    km::content::error_list errors;
    km::asset_ref<km::prefab> t = session_->content()->load_template(path, errors);
    for (const auto& err : errors) ADD_FAILURE() << err.text();
    return t;
  }

  std::size_t count_named(std::string_view name) const {
    std::size_t n = 0;
    for (const auto& o : session_->eng().objects())
      if (o->name() == name && !o->destroy_pending() && o->visible_to_lookups()) ++n;
    return n;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    const auto& l = km::log::lines();
    for (std::size_t i = log_from_; i < l.size(); ++i)
      if (l[i].lvl == km::log::level::error) out.push_back(l[i].text);
    return out;
  }
  bool logged_error(std::string_view part) const {
    for (const auto& err : errors())
      if (err.find(part) != std::string::npos) return true;
    return false;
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

  opponent_message_record& make_voice() {
    km::game_object& v = object("Voice");
    v.set_tag("interactive_sound");
    return *v.add_component<opponent_message_record>();
  }

  struct game_statics {
    int level_no = 0;
    int soldier_killed = 0;
    int heli_destroyed = 0;
    bool game_over = false;
  } saved_;
  std::unique_ptr<km::app::game_session> session_;
  km::scene* protos_ = nullptr;
  std::vector<std::shared_ptr<km::prefab>> keep_;
  std::size_t log_from_ = 0;
};

}  // namespace km_test
