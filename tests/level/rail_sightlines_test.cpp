// The rail levels as built: from each fighting stop the scope must see every spot its soldiers
// can take, or the stop can never be cleared. A soldier dives to a cover point less than a run
// away and fires lying there, so a crate or a crane leg squarely between him and the stop hides
// him for good; one who runs farther fires standing. The first stop's soldiers also wait at
// their markers, standing, until the first shot.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "level/game_manager.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace km_test {
namespace {

constexpr float lying_height = 0.2f;     // a prone soldier's back, above his cover point
constexpr float standing_height = 1.3f;  // the chest of one standing
constexpr float run_distance = 10.0f;    // farther cover is run to, nearer dived to

// What a sight line may pass through: the people themselves and the player.
bool see_through(const km::game_object& o) {
  for (const km::game_object* p = &o; p != nullptr; p = p->parent())
    if (p->compare_tag("enemy_soldier") || p->compare_tag("Player") || p->compare_tag("civilian") ||
        p->compare_tag("rail_enemy"))
      return true;
  return false;
}

// The first object in the way from `eye` to `spot`, or "" when the line is clear.
std::string in_the_way(const km::vec3& eye, const km::vec3& spot) {
  const km::vec3 to = spot - eye;
  const float length = km::magnitude(to);
  std::vector<km::ray_hit> hits;
  km::physics::raycast_all(eye, to / length, hits, length - 0.3f);
  for (const km::ray_hit& h : hits)
    if (h.object && !see_through(*h.object))
      return h.object->parent() != nullptr ? h.object->parent()->name() + "/" + h.object->name() : h.object->name();
  return "";
}

std::string at(const km::vec3& p) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z); }

class rail_sightlines : public ::testing::TestWithParam<int> {
 protected:
  rail_sightlines() { km::log::set_echo(false); }
  ~rail_sightlines() override { km::log::set_echo(true); }
};

TEST_P(rail_sightlines, every_soldier_spot_shows_from_its_stop) {
  km::app::session_options options;
  options.in_memory_profile = true;
  options.content_root = std::string(KM_SOURCE_DIR) + "/content";
  km::app::game_session session(options);
  kestrelmoor::GameManager::level_no = GetParam();
  ASSERT_TRUE(session.scenes()->load_now("1"));

  km::game_object* env = session.eng().find_with_tag("env");
  ASSERT_NE(env, nullptr);
  const auto* c = env->get_component<Tavix::TVXGameController>();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->playerObject && c->scopeCamera);
  // The scope sits this high over the player's feet wherever he stands.
  const float eye_height = c->scopeCamera->owner().tf().position().y - c->playerObject->tf().position().y;
  ASSERT_GT(eye_height, 0.5f);

  std::vector<std::string> hidden;
  int spots = 0;
  bool first_stop = true;
  for (const auto& w : c->waypoints) {
    const auto* wp = w ? w->get_component<Tavix::TVXWaypoint>() : nullptr;
    if (wp == nullptr || wp->enemies.empty()) continue;
    const km::vec3 eye = w->tf().position() + km::vec3(0.0f, eye_height, 0.0f);
    for (const auto& m : wp->enemies) {
      if (!m) continue;
      const km::vec3 marker = m->tf().position();
      if (first_stop) {
        const km::vec3 chest = marker + km::vec3(0.0f, standing_height, 0.0f);
        if (std::string by = in_the_way(eye, chest); !by.empty())
          hidden.push_back(fmt::format("{} -> {} waiting at {}: behind {}", w->name(), m->name(), at(chest), by));
      }
      for (km::transform* point : m->tf().children()) {
        const bool lying = km::distance(point->position(), marker) <= run_distance;
        const km::vec3 spot = point->position() + km::vec3(0.0f, lying ? lying_height : standing_height, 0.0f);
        ++spots;
        if (std::string by = in_the_way(eye, spot); !by.empty())
          hidden.push_back(fmt::format("{} -> {} {} at {}: behind {}", w->name(), m->name(),
                                       lying ? "lying" : "standing", at(spot), by));
      }
    }
    first_stop = false;
  }
  EXPECT_GE(spots, 20);
  EXPECT_TRUE(hidden.empty()) << fmt::format("{}", fmt::join(hidden, "\n"));
}

INSTANTIATE_TEST_SUITE_P(levels, rail_sightlines, ::testing::Values(3, 6, 9),
                         [](const auto& row) { return "level_" + std::to_string(row.param); });

}  // namespace
}  // namespace km_test
