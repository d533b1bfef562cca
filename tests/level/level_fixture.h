// A fresh engine with the level core's types, and small builders for rail levels made in
// code: waypoints, markers with cover points, templates, the HUD object and the player.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "level/game_manager.h"
#include "level/register.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "platform/content/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/current_prefs.h"

namespace km_test {

class level_fixture : public ::testing::Test {
 protected:
  level_fixture() : prefs_(km::pref_store::open_in_memory()) {
    km::log::set_echo(false);
    km::log::clear();
    kestrelmoor::register_level_types();
    km::set_current_prefs(&prefs_);
    protos_ = &eng_.create_scene("(test templates)", -1);
    protos_->set_hidden(true);
    kestrelmoor::GameManager::level_no = 3;
    kestrelmoor::GameManager::game_over = false;
  }
  ~level_fixture() override {
    km::set_current_prefs(nullptr);
    km::log::set_echo(true);
  }

  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) eng_.frame(dt);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.999f)); }

  bool logged(std::string_view text) const {
    for (const auto& l : km::log::lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }

  // A template whose prototype is `build`'s object, kept out of the live scene.
  template <typename Fn>
  km::asset_ref<km::prefab> make_template(std::string_view name, Fn build) {
    km::game_object& proto = eng_.create_object_inactive(name, protos_);
    km::engine::set_active_quietly(proto, true);  // copies take the authored flag
    build(proto);
    auto p = std::make_shared<km::prefab>(km::ref<km::game_object>(&proto));
    keep_.push_back(p);
    return km::asset_ref<km::prefab>(p);
  }

  km::game_object& object(std::string_view name, km::game_object* parent = nullptr, km::vec3 at = km::vec3(0.0f)) {
    km::game_object& o = eng_.create_object(name);
    if (parent != nullptr) o.tf().set_parent(&parent->tf(), false);
    o.tf().set_position(at);
    return o;
  }

  Tavix::TVXWaypoint& waypoint(std::string_view name, km::vec3 at) {
    auto* w = object(name, nullptr, at).add_component<Tavix::TVXWaypoint>();
    w->nextWaypoint.clear();
    return *w;
  }

  // An enemy or civilian marker with `points` cover points or destinations below it.
  km::game_object& marker(std::string_view name, km::vec3 at, int points = 2) {
    km::game_object& m = object(name, nullptr, at);
    for (int i = 0; i < points; ++i) object(std::string(name) + "_point" + std::to_string(i), &m, at + km::vec3(1.0f * i, 0, 1));
    return m;
  }

  km::engine eng_;
  km::pref_store prefs_;
  km::scene* protos_ = nullptr;
  std::vector<std::shared_ptr<km::prefab>> keep_;
};

}  // namespace km_test
