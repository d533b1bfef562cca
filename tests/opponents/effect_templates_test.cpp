// The game's effect templates remove themselves once their particles have ended, and a rail
// enemy's round that misses is gone after its lifetime, so nothing piles up in a long level.
#include "level/support/tvx_remove_after_time.h"
#include "opponents_fixture.h"
#include "platform/effects/effects.h"

namespace km_test {
namespace {

// The name labels the test; the path selects the template under test.
struct effect_case {
  const char* name;
  const char* path;
};

class effect_removal_test : public opponents_test, public ::testing::WithParamInterface<effect_case> {};

TEST_P(effect_removal_test, the_effect_goes_once_its_particles_have_ended) {
  km::game_object* fx = km::instantiate(content_template(GetParam().path), km::vec3(0, 1, 50), km::identity());
  ASSERT_NE(fx, nullptr);
  const auto* remover = fx->get_component<Tavix::TVXRemoveAfterTime>();
  ASSERT_NE(remover, nullptr);
  // These are plain pointers into the effect, so they are read only while the handle below still
  // holds.
  const auto emitters = fx->get_components_in_children<km::particle_emitter>(true);
  ASSERT_FALSE(emitters.empty());
  const km::ref<km::game_object> alive(fx);
  frames(2);
  // One emitter with particles is enough at this point; others on the same effect may start later.
  bool emitted = false;
  for (const auto* em : emitters) emitted = emitted || em->particle_count() > 0;
  EXPECT_TRUE(emitted);
  // Together with the two frames above, this stops about 0.07 s before the removal. For a lifetime
  // of 2 s the checks fall at about 1.93 s and, after the next wait, at 2.13 s.
  seconds(remover->removeAfterTime - 0.1f);
  ASSERT_TRUE(alive) << "not before its time";
  // Every emitter must have finished by now; otherwise the removal would cut off particles still
  // in view.
  for (const auto* em : emitters) EXPECT_FALSE(em->is_alive()) << em->owner().path() << ": still has particles";
  seconds(0.2f);
  EXPECT_FALSE(alive);
}

// The gunner's round goes through the same checks, so its template too needs a remover and at
// least one emitter that finishes in time.
INSTANTIATE_TEST_SUITE_P(effects, effect_removal_test,
                         ::testing::Values(effect_case{"soldier_blood", "templates/soldiers/blood.json"},
                                           effect_case{"soldier_explosion", "templates/soldiers/explosion.json"},
                                           effect_case{"bullet_dust", "templates/level/bullet_dust.json"},
                                           effect_case{"round_spark", "templates/rail_enemies/round_spark.json"},
                                           effect_case{"enemy_hit", "templates/rail_enemies/enemy_hit.json"},
                                           effect_case{"a_round_that_misses",
                                                       "templates/rail_enemies/gunner_round.json"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
