// The level core's tests on the game session of game_test.h, playing level 3, with builders
// for rail levels made in code: waypoints and markers with cover points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../game_test.h"
#include "level/game_manager.h"
#include "level/register.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"

namespace km_test {

class level_fixture : public game_test {
 protected:
  // std::mt19937's own default, the sequence these tests were written against.
  static constexpr std::uint32_t default_seed = 5489u;

  explicit level_fixture(std::uint32_t seed = default_seed) : game_test(seed) {
    kestrelmoor::GameManager::level_no = 3;
    kestrelmoor::GameManager::game_over = false;
  }

  // A waypoint at `at` turned `yaw` degrees about the vertical, leading nowhere yet.
  Tavix::TVXWaypoint& waypoint(std::string_view name, km::vec3 at, float yaw = 0.0f) {
    km::game_object& o = object(name, nullptr, at);
    o.tf().set_rotation(km::euler(0.0f, yaw, 0.0f));
    auto* w = o.add_component<Tavix::TVXWaypoint>();
    w->nextWaypoint.clear();
    return *w;
  }

  // An enemy or civilian marker with `points` cover points or destinations below it.
  km::game_object& marker(std::string_view name, km::vec3 at, int points = 2) {
    km::game_object& m = object(name, nullptr, at);
    for (int i = 0; i < points; ++i)
      object(std::string(name) + "_point" + std::to_string(i), &m, at + km::vec3(1.0f * i, 0, 1));
    return m;
  }
};

}  // namespace km_test
