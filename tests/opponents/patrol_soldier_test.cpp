// The patrol soldiers of the game's content on the small wave level: walking its navigation
// mesh between reserved points, alerted into firing, dying, and without a mesh.
#include <set>

#include "opponents/dest_positions.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_damage.h"
#include "opponents/enemy_movement1.h"
#include "opponents/enemy_movement2.h"
#include "opponents/position_distributor.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_attacking_1;
using kestrelmoor::enemy_damage;
using kestrelmoor::enemy_movement1;
using kestrelmoor::enemy_movement2;

// Places patrol soldiers from the game's templates on a small level and steps frames until a state
// is reached or a time limit runs out. Two kinds are covered: runners, driven by enemy_movement1,
// and walkers, driven by enemy_movement2. Each test lays out its wandering or firing points first
// and only then places soldiers, since a soldier reserves a point as soon as it runs. The tests
// then read the soldier's public fields, its animation state and the distributor's table of taken
// points. A start_shooting message turns a wandering soldier into a firing one, and a large
// damage_is call kills it.
class patrol_test : public wave_test {
 protected:
  km::game_object& runner(km::vec3 at) {
    return *km::instantiate(content_template("templates/soldiers/patrol_soldier_desert.json"), at, km::identity());
  }
  km::game_object& walker(km::vec3 at) {
    return *km::instantiate(content_template("templates/soldiers/walker_soldier_desert.json"), at, km::identity());
  }
  static enemy_movement1& m1(km::game_object& s) { return *s.get_component<enemy_movement1>(); }
  static enemy_movement2& m2(km::game_object& s) { return *s.get_component<enemy_movement2>(); }
  // Returns a pointer, unlike the two helpers above, because a dead runner has no agent left and
  // the death test looks for exactly that null.
  static km::nav::nav_agent* agent(km::game_object& s) { return s.get_component<km::nav::nav_agent>(); }
  // The spawner's way of bringing a soldier in: alerted the moment it is placed.
  km::game_object& alerted_runner(km::vec3 at) {
    // No frame runs between placing and alerting, so the first frame already finds the soldier
    // alerted. Callers still need one frame before they read its firing_index.
    km::game_object& s = runner(at);
    s.send_message("start_shooting", {}, km::send_options::dont_require_receiver);
    return s;
  }
  bool bullets_flying() const { return count_named("EnemyBullet(Clone)") > 0; }
};

TEST_F(patrol_test, a_wandering_soldier_looks_here_and_there_at_one_point_and_idles_looking_at_the_next) {
  wandering(2, km::vec3(-6, 0, 10), km::vec3(12, 0, 0));
  km::game_object& s = runner(km::vec3(0, 0, 20));
  enemy_movement1& m = m1(s);
  frames(1);
  // An index of -1 means that no point is held, so this makes sure `first` is a real point before
  // it is compared later.
  ASSERT_NE(m.wander_index, -1);
  const int first = m.wander_index;
  ASSERT_TRUE(frames_until([&] { return m.seeing_around; }, 20 * second));
  EXPECT_LE(flat_distance(s, m.wander_target), 1.0f);
  EXPECT_EQ(state_of(s), "look_here_there");
  EXPECT_EQ(m.altering_look_here_there, 0);

  // The look ends, the other point is reserved and walked to, and there it idles looking.
  ASSERT_TRUE(frames_until([&] { return !m.seeing_around; }, 10 * second));
  // The flag picks the look: it reads 0 through the first stop, played as look_here_there, and 1
  // afterwards, which gives idle_look at the second stop.
  EXPECT_EQ(m.altering_look_here_there, 1);
  EXPECT_NE(m.wander_index, first);
  // This works only because the wait above saw seeing_around drop; otherwise it would be satisfied
  // by the first look while the soldier still stood at its first point.
  ASSERT_TRUE(frames_until([&] { return m.seeing_around; }, 20 * second));
  EXPECT_EQ(state_of(s), "idle_look");
  EXPECT_LE(flat_distance(s, m.wander_target), 1.0f);
}

TEST_F(patrol_test, alerted_soldiers_reserve_distinct_firing_points_run_there_crouch_and_fire) {
  wandering(4);
  auto& points = firing(4);
  std::vector<km::game_object*> squad;
  // The three start at x = -4, 0 and 4, all at z = 25.
  for (int i = 0; i < 3; ++i) squad.push_back(&alerted_runner(km::vec3(-4.0f + 4.0f * i, 0, 25)));
  frames(1);
  std::set<int> held;
  for (km::game_object* s : squad) {
    EXPECT_TRUE(m1(*s).firing_mode_activated);
    // insert() reports false for an index already in the set, so a shared point fails here, and so
    // would two soldiers both left at -1.
    EXPECT_TRUE(held.insert(m1(*s).firing_index).second) << "two soldiers head for one point";
  }
  // Alerted before their first frame: no wandering point is kept from the others.
  EXPECT_EQ(points.firing().free_count(), 1);
  // All four wandering points are still free, while three of the four firing points are taken.
  EXPECT_EQ(wandering_count_free(), 4);

  for (km::game_object* s : squad) {
    enemy_movement1& m = m1(*s);
    // The soldiers are awaited one after another, but all of them move during each wait, so later
    // ones may already be crouching when their turn comes.
    ASSERT_TRUE(frames_until([&] { return m.crouching; }, 20 * second)) << s->name();
    EXPECT_LE(flat_distance(*s, points.dest_pos[m.firing_index]->tf().position()), 1.0f);
  }
  EXPECT_TRUE(frames_until([&] { return bullets_flying(); }, 3 * second)) << "the firing clip starts bursts";
}

TEST_F(patrol_test, at_a_blocker_it_fires_fifteen_times_then_runs_at_4_to_another_point) {
  // Two points are the least that work here: the soldier holds one and needs a free one to run to
  // afterwards.
  auto& points = firing(2);
  km::game_object& s = alerted_runner(km::vec3(0, 0, 20));
  enemy_movement1& m = m1(s);
  frames(1);
  const int first = m.firing_index;
  ASSERT_NE(first, -1);
  ASSERT_TRUE(frames_until([&] { return m.crouching; }, 20 * second));
  // Each cycle crouches, stands to fire and crouches again.
  int cycles = 0;
  bool saw_crouch = false;
  ASSERT_TRUE(frames_until(
      [&] {
        saw_crouch = saw_crouch || state_of(s) == "crouch";
        // Keeps the highest count seen, as fifteen_times goes back to 0 when the soldier changes
        // points. The wait ends at 14, one short of the move, so the check below can still find
        // the soldier at its first point.
        if (m.fifteen_times > cycles) cycles = m.fifteen_times;
        return cycles == 14;
      },
      60 * second));
  EXPECT_TRUE(saw_crouch);
  EXPECT_EQ(m.firing_index, first);
  ASSERT_TRUE(frames_until([&] { return m.firing_index != first; }, 10 * second));
  EXPECT_EQ(m.fifteen_times, 0);
  EXPECT_FLOAT_EQ(agent(s)->speed(), 4.0f);
  // Taking the new point must also give up the old one, or points would run out as soldiers move
  // about.
  EXPECT_FALSE(points.firing().is_taken(first));
  ASSERT_TRUE(frames_until([&] { return m.crouching; }, 20 * second));
  // Measured against the current firing_index, so a crouch still held at the old point would fail
  // here.
  EXPECT_LE(flat_distance(s, points.dest_pos[m.firing_index]->tf().position()), 1.0f);
  EXPECT_TRUE(logged("print for fire, for blocker"));
}

TEST_F(patrol_test, a_pillar_soldier_steps_out_once_in_its_life) {
  auto& points = firing(0, 2);
  km::game_object& s = alerted_runner(km::vec3(0, 0, 20));
  enemy_movement1& m = m1(s);
  frames(1);
  // Used as an index into dest_pos right away, so the soldier has to hold a point after a single
  // frame.
  const int first = m.firing_index;
  const km::vec3 step_out = points.dest_pos[first]
                                ->get_component<kestrelmoor::target_properties>()
                                ->get_pillar_new_destination()
                                ->tf()
                                .position();
  ASSERT_TRUE(frames_until([&] { return m.pillar_check; }, 25 * second));
  // one_time stays set after the first step out; the rest of the test shows that the second pillar
  // gets none.
  EXPECT_TRUE(m.one_time);
  EXPECT_LE(flat_distance(s, step_out), 2.0f);
  ASSERT_TRUE(frames_until([&] { return m.firing_index != first; }, 10 * second));
  EXPECT_TRUE(logged("print for fire, for pillar"));
  // At the next pillar it does not step out: it waits by the pillar and moves on.
  const km::vec3 next = points.dest_pos[m.firing_index]->tf().position();
  const km::vec3 next_out = points.dest_pos[m.firing_index]
                                ->get_component<kestrelmoor::target_properties>()
                                ->get_pillar_new_destination()
                                ->tf()
                                .position();
  ASSERT_TRUE(frames_until([&] { return flat_distance(s, next) <= 1.0f; }, 20 * second));
  const int second_pillar = m.firing_index;
  // Starts far above the limit checked below and keeps the smallest distance of every frame
  // polled, so even a brief step out towards next_out would show. The position at the end alone
  // would miss it.
  float nearest_out = 100.0f;
  // The result is not tested here because the last check of the test covers it: firing_index must
  // have left the second pillar.
  frames_until(
      [&] {
        nearest_out = std::min(nearest_out, flat_distance(s, next_out));
        return m.firing_index != second_pillar;
      },
      10 * second);
  EXPECT_GT(nearest_out, 1.5f);
  EXPECT_NE(m.firing_index, second_pillar);
}

TEST_F(patrol_test, a_dead_soldier_frees_its_point_and_loses_its_agent) {
  auto& points = firing(2);
  km::game_object& s = alerted_runner(km::vec3(0, 0, 20));
  frames(30);
  const int held = m1(s).firing_index;
  ASSERT_TRUE(points.firing().is_taken(held));
  s.get_component<enemy_damage>()->damage_is(150.0f);
  frames(2);
  EXPECT_FALSE(points.firing().is_taken(held));
  // The agent is removed altogether, not just disabled as it is on a walker alerted before its
  // first frame.
  EXPECT_EQ(agent(s), nullptr);
  EXPECT_FALSE(m1(s).enabled());
  EXPECT_EQ(s.tag(), "dead_soldier");
}

TEST_F(patrol_test, with_no_free_firing_point_it_holds_its_ground_and_takes_one_as_soon_as_one_is_free) {
  auto& points = firing(1);
  km::game_object& a = alerted_runner(km::vec3(-3, 0, 20));
  km::game_object& b = alerted_runner(km::vec3(3, 0, 20));
  frames(30);
  // Which of the two gets the only point is not fixed, so the roles are read from the outcome. If
  // `a` holds a point, `b` is taken to be the one without, and the assertion below confirms it.
  km::game_object& without = m1(a).firing_index == -1 ? a : b;
  km::game_object& with = &without == &a ? b : a;
  ASSERT_EQ(m1(without).firing_index, -1);
  const km::vec3 stood = without.tf().position();
  frames(2 * second);
  EXPECT_LT(flat_distance(without, stood), 0.5f);
  with.get_component<enemy_damage>()->damage_is(150.0f);
  // Nothing is sent to the waiting soldier; it must ask again by itself within a second of the
  // other's death. With one point in the level, the index can only be 0.
  ASSERT_TRUE(frames_until([&] { return m1(without).firing_index == 0; }, second));
  EXPECT_TRUE(points.firing().is_taken(0));
}

TEST_F(patrol_test, a_level_without_a_navigation_mesh_is_said_once_per_soldier) {
  // The mesh source goes before any soldier exists, and a frame runs so that the removal is done
  // when the soldier starts.
  e().destroy(*ground_->get_component<km::nav::nav_mesh_source>());
  frames(1);
  wandering(3);
  firing(2);
  km::game_object& s = runner(km::vec3(0, 0, 20));
  frames(2 * second);
  // Alerting makes the soldier look for a firing point as well, so the single message has to hold
  // across both wandering and firing.
  s.send_message("start_shooting");
  frames(2 * second);
  int said = 0;
  for (const std::string& l : errors()) said += l.find("has no navigation mesh") != std::string::npos ? 1 : 0;
  EXPECT_EQ(said, 1);
  EXPECT_FALSE(logged_error("cannot go anywhere")) << "the engine's own line, once per request";
}

TEST_F(patrol_test, a_walker_strolls_idles_and_walks_on) {
  wandering(3, km::vec3(-8, 0, 10), km::vec3(8, 0, 0));
  km::game_object& s = walker(km::vec3(0, 0, 20));
  enemy_movement2& m = m2(s);
  frames(1);
  ASSERT_TRUE(frames_until([&] { return m.is_normal_moving; }, second / 2));
  // The strolling speed is checked as a range, 1.1 to 1.9, because it is not one fixed value.
  EXPECT_GE(agent(s)->speed(), 1.1f);
  EXPECT_LE(agent(s)->speed(), 1.9f);
  const int first = m.mover_pos_number;
  ASSERT_TRUE(frames_until([&] { return state_of(s) == "idle_state"; }, 25 * second));
  EXPECT_LE(flat_distance(s, m.target_point->tf().position()), 1.0f);
  ASSERT_TRUE(frames_until([&] { return m.is_normal_moving; }, 10 * second));
  EXPECT_NE(m.mover_pos_number, first);
}

TEST_F(patrol_test, an_alerted_walker_reacts_and_hands_over_to_fire_where_it_stands) {
  wandering(3, km::vec3(-8, 0, 10), km::vec3(8, 0, 0));
  km::game_object& s = walker(km::vec3(0, 0, 20));
  frames(1);
  ASSERT_TRUE(frames_until([&] { return m2(s).is_normal_moving; }, second / 2));
  // The walker is well under way when alerted, so it goes through its reaction first. One alerted
  // before its first frame skips that and hands over at once.
  frames(second);
  s.send_message("start_shooting");
  EXPECT_TRUE(m2(s).is_chukanna);
  // enemy_movement2 disabling itself marks the end of the reaction; from then on enemy_attacking_1
  // is in charge.
  ASSERT_TRUE(frames_until([&] { return !m2(s).enabled(); }, 10 * second));
  auto* ai = s.get_component<enemy_attacking_1>();
  EXPECT_TRUE(ai->enabled());
  EXPECT_TRUE(frames_until([&] { return bullets_flying(); }, 3 * second));
  EXPECT_EQ(wandering_count_free(), 3) << "the walker let its point go";
}

TEST_F(patrol_test, a_walker_placed_by_the_spawner_is_alerted_at_once_and_fires_without_its_agent) {
  wandering(3, km::vec3(-8, 0, 10), km::vec3(8, 0, 0));
  km::game_object& s = walker(km::vec3(0, 0, 20));
  s.send_message("start_shooting", {}, km::send_options::dont_require_receiver);
  // Checked without running a frame: the hand-over happens inside the message call itself.
  EXPECT_FALSE(m2(s).enabled());
  EXPECT_FALSE(agent(s)->enabled()) << "the agent would fight the behaviour that moves the body now";
  EXPECT_TRUE(s.get_component<enemy_attacking_1>()->enabled());
  EXPECT_TRUE(frames_until([&] { return bullets_flying(); }, 3 * second));
  EXPECT_EQ(wandering_count_free(), 3);
}

TEST_F(patrol_test, while_the_kill_cam_runs_a_walker_freezes_and_a_stopped_one_walks_on_after) {
  wandering(3, km::vec3(-8, 0, 10), km::vec3(8, 0, 0));
  km::game_object& s = walker(km::vec3(0, 0, 25));
  frames(1);
  ASSERT_TRUE(frames_until([&] { return m2(s).is_normal_moving; }, second / 2));
  frames(second);
  kill_cam(true);
  m2(s).stop_movement();
  // Taken after the stop, so the drift allowed below is only what is left of the walker's motion
  // during two seconds of kill cam.
  const km::vec3 held = s.tf().position();
  frames(2 * second);
  EXPECT_LT(flat_distance(s, held), 0.3f);
  EXPECT_TRUE(m2(s).golden_bullet_start);
  kill_cam(false);
  frames(second);
  EXPECT_FALSE(m2(s).golden_bullet_start);
  // Even at the slowest stroll of 1.1 per second, a walker covers about twice this distance in the
  // second given.
  EXPECT_GT(flat_distance(s, held), 0.5f);
}

}  // namespace
}  // namespace km_test
