// The freight yard's three ways of being played, each with its own threat: paratroopers that drop
// in plain view of the tower (level 5), crows that arrive one by one and dive at the player
// (level 7), and fuel drums standing in the nests of cover the soldiers fight from (level 8).
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../game_test.h"
#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "level/lookups.h"
#include "level/support/timed_release.h"
#include "opponents/bird_movement_1.h"
#include "opponents/enemy_controller.h"
#include "opponents/enemy_effect_controller.h"
#include "opponents/lookups.h"
#include "opponents/on_barrel_explode.h"
#include "platform/content/scene_loader.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "sniper/player_damage_controller.h"

namespace km_test {
namespace {

namespace tags = kestrelmoor::tags;
using kestrelmoor::GameManager;

std::string place_text(const km::vec3& p) { return fmt::format("({:.0f}, {:.0f}, {:.0f})", p.x, p.y, p.z); }

// Loading a level changes the shared render settings, so the constructor copies them and the
// destructor puts them back for the tests that follow. Each test calls load() first, since env_ is
// null until then.
class yard_test : public game_test {
 protected:
  yard_test() : game_test(5), saved_look_(km::render::settings()) {}
  ~yard_test() override { km::render::settings() = saved_look_; }

  // The level number has to be set before the scene loads: scene "1" serves all the levels, and
  // the number is what tells them apart. A failed ASSERT leaves just this helper, not the test
  // that called it.
  void load(int level) {
    GameManager::level_no = level;
    ASSERT_TRUE(session_->scenes()->load_now("1"));
    frames(2);
    env_ = e().find_with_tag(tags::env);
    ASSERT_NE(env_, nullptr);
  }
  void start_the_level() {
    auto starters = e().find_objects_of_type<kestrelmoor::game_starter>();
    ASSERT_EQ(starters.size(), 1u);
    starters[0]->start_the_game();
    frames(1);
  }
  // The path is relative to the environment's root, with slashes between names; null when nothing
  // is there.
  km::game_object* below_env(std::string_view path) {
    km::transform* t = env_->tf().find(path);
    return t != nullptr ? &t->owner() : nullptr;
  }
  // Start of the sight lines from the tower; the origin if there is no main camera.
  km::vec3 eye() {
    km::camera* cam = km::camera::main();
    return cam != nullptr ? cam->owner().tf().position() : km::vec3(0.0f);
  }

  km::game_object* env_ = nullptr;

 private:
  km::render_settings saved_look_;
};

TEST_F(yard_test, level_5_drops_its_waves_by_parachute_where_the_tower_sees_them_land) {
  load(5);
  const auto* record = env_->get_component<kestrelmoor::array_start_pos>();
  ASSERT_NE(record, nullptr);
  // Hidden points are gathered first and checked once, so a failure names all of them and what
  // stands in front.
  std::vector<std::string> hidden;
  for (const auto& p : record->array_enemy_pos) {
    ASSERT_TRUE(p);
    const km::vec3 chest = p->tf().position() + km::vec3(0, 1.1f, 0);
    km::ray_hit hit;
    if (km::physics::linecast(eye(), chest, hit) && hit.object)
      hidden.push_back(fmt::format("{} behind {}", place_text(chest), hit.object->name()));
  }
  EXPECT_TRUE(hidden.empty()) << fmt::format("{}", fmt::join(hidden, "\n"));

  start_the_level();
  // Waits up to 60 frames for the four soldiers and goes on as soon as they are there; the size
  // check below catches a wave that came short.
  for (int i = 0; i < 60 && e().count_with_tag(tags::enemy_soldier) < 4; ++i) frames(1);
  std::vector<kestrelmoor::enemy_controller*> troopers;
  for (km::game_object* s : e().find_all_with_tag(tags::enemy_soldier))
    troopers.push_back(s->get_component<kestrelmoor::enemy_controller>());
  ASSERT_EQ(troopers.size(), 4u);
  for (auto* t : troopers) {
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->is_paratrooper);
    EXPECT_GT(t->tf().position().y, 40.0f) << "the drop starts high above the apron";
  }
  // Time for the whole descent, from above 40 down to the ground; the height allowed then is -0.55
  // to -0.05.
  seconds(10.0f);
  for (auto* t : troopers) {
    EXPECT_FALSE(t->is_running) << "landed and firing";
    EXPECT_NEAR(t->tf().position().y, -0.3f, 0.25f);
  }
}

TEST_F(yard_test, level_7_crows_arrive_one_by_one_and_a_dive_left_alone_kills_the_player) {
  load(7);
  const km::game_object* flight = e().find_with_tag(tags::bird_moving_container);
  ASSERT_NE(flight, nullptr);
  EXPECT_GE(flight->tf().child_count(), 2u) << "a crow needs two points to fly between";
  auto* stage = e().find_with_tag(tags::enemy_effect_controller);
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->get_component<kestrelmoor::enemy_effect_controller>()->fade) << "the veil fades in";
  auto* arrivals = below_env("CrowArrivals")->get_component<kestrelmoor::timed_release>();
  ASSERT_NE(arrivals, nullptr);
  ASSERT_EQ(arrivals->objects.size(), 3u);
  for (const auto& c : arrivals->objects) {
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->active_self()) << "no crow before its time";
  }
  start_the_level();
  // Half a second past the first release: the first crow is out while the second must still be
  // waiting.
  seconds(arrivals->first_after + 0.5f);
  km::game_object* crow = arrivals->objects[0].get();
  ASSERT_NE(crow, nullptr);
  EXPECT_TRUE(crow->active_self());
  EXPECT_EQ(crow->tf().parent(), nullptr) << "the attack's staging reaches the crow itself";
  EXPECT_FALSE(arrivals->objects[1]->active_self());
  auto* bird = crow->get_component<kestrelmoor::bird_movement_1>();
  ASSERT_NE(bird, nullptr);
  EXPECT_FALSE(bird->attack_mode) << "circling first";
  // The half second already spent after the release carries over, so this wait ends just after the
  // message is due.
  seconds(arrivals->message_after);
  EXPECT_TRUE(bird->attack_mode) << "then diving at the tower";
  auto* damage = e().find_with_tag(tags::player)->get_component<kestrelmoor::player_damage_controller>();
  ASSERT_NE(damage, nullptr);
  // Kept once seen: the time scale is expected back at 1 after the death, so looking only at the
  // end would miss the slowdown.
  bool slowed = false;
  // The limit of 3600 frames makes a crow that does not kill fail the checks below instead of
  // hanging the run.
  for (int i = 0; i < 60 * 60 && !damage->is_player_dead; ++i) {
    frames(1);
    slowed = slowed || e().time().time_scale < 0.5f;
  }
  EXPECT_TRUE(slowed) << "the view slowed while the crow struck";
  EXPECT_TRUE(damage->is_player_dead);
  EXPECT_TRUE(bird->player_killed) << "killed by the crow";
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_FALSE(logged_error("no receiver"));
}

TEST_F(yard_test, level_8_has_a_fuel_drum_within_blast_range_of_every_nest_and_squads_that_join_later) {
  load(8);
  std::vector<km::vec3> drums;
  for (km::game_object* d : e().find_all_with_tag(tags::explosion_barrel)) {
    ASSERT_NE(d->get_component<kestrelmoor::on_barrel_explode>(), nullptr);
    drums.push_back(d->tf().position());
  }
  ASSERT_EQ(drums.size(), 5u);
  // Read from a default-constructed component, so this is the class's own default distance and not
  // a value set on a placed drum.
  const float kill = kestrelmoor::on_barrel_explode{}.min_explode_distance;
  int in_reach = 0;
  km::transform* firing =
      e().find_with_tag(tags::dest_pos) != nullptr ? &e().find_with_tag(tags::dest_pos)->tf() : nullptr;
  ASSERT_NE(firing, nullptr);
  for (km::transform* p : firing->children()) {
    for (const km::vec3& d : drums)
      if (km::distance(p->position(), d) < kill) {
        ++in_reach;
        // A point counts once, however many drums reach it.
        break;
      }
  }
  EXPECT_GE(in_reach, 15) << "every firing point of a nest has a drum within its blast";
  // A drum never stands between the tower and a soldier at his firing point.
  for (km::transform* p : firing->children()) {
    km::ray_hit hit;
    // Anything in the way fails the point, not just a drum, and the loop carries on to report the
    // others.
    if (km::physics::linecast(eye(), p->position() + km::vec3(0, 1.4f, 0), hit) && hit.object)
      ADD_FAILURE() << place_text(p->position()) << " behind " << hit.object->name();
  }
  std::vector<kestrelmoor::timed_release*> squads;
  for (const char* s : {"Squads/Squad0", "Squads/Squad1"}) {
    km::game_object* o = below_env(s);
    ASSERT_NE(o, nullptr) << s;
    squads.push_back(o->get_component<kestrelmoor::timed_release>());
    ASSERT_NE(squads.back(), nullptr);
  }
  EXPECT_LT(squads[0]->first_after, squads[1]->first_after);
  start_the_level();
  // Release, then the message, then six seconds for the men to reach their places. The sum has to
  // stay below the second squad's first_after, or the last check would find that squad already
  // out.
  seconds(squads[0]->first_after + squads[0]->message_after + 6.0f);
  int firing_men = 0;
  for (const auto& man : squads[0]->objects) {
    ASSERT_TRUE(man);
    EXPECT_TRUE(man->active_self());
    auto* c = man->get_component<kestrelmoor::enemy_controller>();
    ASSERT_NE(c, nullptr);
    // A man counts as firing only when he has stopped running and has bullets.
    if (!c->is_running && c->bullet_count > 0) ++firing_men;
  }
  EXPECT_EQ(firing_men, 3) << "the first squad is out and firing";
  for (const auto& man : squads[1]->objects) EXPECT_FALSE(man->active_self()) << "the second is not due yet";
}

}  // namespace
}  // namespace km_test
