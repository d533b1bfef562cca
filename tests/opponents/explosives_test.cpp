// Explosive barrels, the air-strike jet and scattered wreck parts on the small wave level.
#include <cmath>

#include "level/tvx_game_controller.h"
#include "opponents/air_strike_movement.h"
#include "opponents/enemy_controller.h"
#include "opponents/humvee_controller.h"
#include "opponents/on_barrel_explode.h"
#include "opponents/scatter_parts.h"
#include "platform/physics/physics.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::air_strike_movement;
using kestrelmoor::GameManager;
using kestrelmoor::on_barrel_explode;

// A foot soldier's ears: what a blast or a strike tells it, and at what game time.
class blast_record : public message_recorder {
  KM_COMPONENT(blast_record, message_recorder)
 public:
  // Filled only by die_with_air_strike and damage, the two messages whose timing is tested. An
  // index here matches one in heard only if no other message was recorded.
  std::vector<double> times;
  void die_with_barrel_explosion() { note("die_with_barrel_explosion"); }
  void damage_is(float d) { note(fmt::format("damage_is({})", d)); }
  void die_with_air_strike() {
    times.push_back(km::eng().time().time);
    note("die_with_air_strike");
  }
  void damage(int n) {
    times.push_back(km::eng().time().time);
    note(fmt::format("damage({})", n));
  }
  void barrel_shot_sound() { note("barrel_shot_sound"); }
  void play_request_air_support() { note("play_request_air_support"); }

  static void register_type() {
    // Guards against registering again, as each test builds a new fixture in the same process.
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<blast_record>()
        .message<&blast_record::die_with_barrel_explosion>("die_with_barrel_explosion")
        .message<&blast_record::damage_is>("damage_is")
        .message<&blast_record::die_with_air_strike>("die_with_air_strike")
        .message<&blast_record::damage>("damage")
        .message<&blast_record::barrel_shot_sound>("barrel_shot_sound")
        .message<&blast_record::play_request_air_support>("play_request_air_support");
  }
};

class explosives_test : public wave_test {
 protected:
  explosives_test() {
    blast_record::register_type();
    // The voice object records the barrel's and the jet's cues too.
    voice_blasts_ = voice_->owner().add_component<blast_record>();
  }

  // The counter gives each object a name of its own. Passing the tag Enemy turns the same recorder
  // into a vehicle, which the jet addresses with damage instead of die_with_air_strike.
  blast_record& soldier_at(km::vec3 at, std::string_view tag = "enemy_soldier") {
    km::game_object& s = object(fmt::format("Soldier{}", ++made_), nullptr, at);
    s.set_tag(tag);
    return *s.add_component<blast_record>();
  }

  // Empty templates are enough for the wreck and the fire, because the tests only count the clones
  // by name. The tag sits on the root, where the rail shot has to find it.
  on_barrel_explode& barrel(km::vec3 at) {
    km::game_object& b = object("Barrel", nullptr, at);
    b.set_tag("explosion_barrel");
    auto* c = b.add_component<on_barrel_explode>();
    c->wreck = empty_template("BarrelWreck");
    c->fire_particles = empty_template("BarrelFire");
    return *c;
  }

  // Created at the origin on purpose: the jet works out its real starting place from the player in
  // its first frame.
  km::game_object& jet() {
    return *km::instantiate(content_template("templates/explosives/air_strike_jet.json"), km::vec3(0), km::identity());
  }

  blast_record* voice_blasts_ = nullptr;
  int made_ = 0;
};

struct radius_case {
  const char* name;
  float distance;     // metres from the barrel
  const char* heard;  // what the soldier is told, "" nothing
};

// Runs the one test body below for each distance, so a failing boundary is reported under its own
// name.
class barrel_radius_test : public explosives_test, public ::testing::WithParamInterface<radius_case> {};

TEST_P(barrel_radius_test, a_barrel_kills_close_wounds_farther_and_spares_the_rest) {
  on_barrel_explode& b = barrel(km::vec3(0, 0, 10));
  // Soldier and barrel share y and z, so the offset in x is exactly the distance.
  blast_record& s = soldier_at(km::vec3(GetParam().distance, 0, 10));
  frames(1);
  b.explode_barrel();
  EXPECT_EQ(count_named("BarrelWreck(Clone)"), 1u);
  EXPECT_EQ(count_named("BarrelFire(Clone)"), 1u);
  EXPECT_TRUE(s.heard.empty()) << "the blast reaches the soldiers a frame later";
  // The wreck and the fire exist as soon as explode_barrel returns, but soldiers hear of the blast
  // only once frames have run.
  frames(2);
  if (std::string_view(GetParam().heard).empty())
    EXPECT_TRUE(s.heard.empty());
  else
    EXPECT_EQ(s.heard, std::vector<std::string>{GetParam().heard});
  EXPECT_EQ(voice_blasts_->count("barrel_shot_sound"), 1);
  EXPECT_EQ(count_named("Barrel"), 0u);
}

// Both limits exclude their own value: 14.9 kills but 15 only wounds, and 25 is already out of
// reach. A wound is always 50, at 15 as at 20, with no falloff in between.
INSTANTIATE_TEST_SUITE_P(distances, barrel_radius_test,
                         ::testing::Values(radius_case{"at_10_dies", 10.0f, "die_with_barrel_explosion"},
                                           radius_case{"just_inside_15_dies", 14.9f, "die_with_barrel_explosion"},
                                           radius_case{"at_15_is_wounded", 15.0f, "damage_is(50)"},
                                           radius_case{"at_20_is_wounded", 20.0f, "damage_is(50)"},
                                           radius_case{"at_25_is_untouched", 25.0f, ""},
                                           radius_case{"at_40_is_untouched", 40.0f, ""}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(explosives_test, a_barrel_shot_twice_in_its_last_frame_blows_up_once) {
  on_barrel_explode& b = barrel(km::vec3(0, 0, 10));
  blast_record& s = soldier_at(km::vec3(20, 0, 10));
  frames(1);
  // The barrel outlives its first message until the frame ends, so a second shot in the same frame
  // still reaches it and must be ignored. At 20 metres a double blast would show as two wounds of
  // 50.
  km::game_object& obj = b.owner();
  obj.send_message("explode_barrel");
  obj.send_message("explode_barrel");
  frames(2);
  EXPECT_EQ(count_named("BarrelWreck(Clone)"), 1u);
  EXPECT_EQ(s.count("damage_is"), 1);
}

TEST_F(explosives_test, the_rail_shot_blows_up_a_barrel_struck_on_a_part_below_its_tagged_root) {
  on_barrel_explode& b = barrel(km::vec3(0, 0, 10));
  // The drum has neither tag nor barrel component, so the shot has to climb from the struck part
  // to the tagged root.
  km::game_object& drum = child("Drum", b.owner(), km::vec3(0, 0.6f, 0));
  blast_record& s = soldier_at(km::vec3(5, 0, 10));
  auto* shooting = object("Rail").add_component<Tavix::TVXGameController>();
  // Disabled so that it does not run its own rail logic; only the hit handling is called, with a
  // ray hit filled in by hand.
  shooting->set_enabled(false);
  frames(1);
  km::ray_hit hit;
  hit.object = &drum;
  hit.point = drum.tf().position();
  shooting->CheckForBulletHits(hit);
  frames(2);
  EXPECT_EQ(count_named("BarrelWreck(Clone)"), 1u);
  EXPECT_EQ(s.heard, std::vector<std::string>{"die_with_barrel_explosion"});
}

TEST_F(explosives_test, two_blasts_at_20_metres_kill_a_shooter_and_leave_the_far_one_standing) {
  auto make = [&](km::vec3 at) {
    km::game_object& s = object("Shooter", nullptr, at);
    s.set_tag("enemy_soldier");
    // Uses the real shooter component instead of a recorder, so the blast is followed through to
    // health and death.
    return s.add_component<kestrelmoor::enemy_controller>();
  };
  auto* near_one = make(km::vec3(20, 0, 10));
  auto* far_one = make(km::vec3(30, 0, 10));
  frames(1);
  // Each blast uses up its barrel, so the second one needs a new barrel in the same place. The
  // near shooter goes from 100 to 50 and then to 0, which is death; the far one at 30 metres is
  // beyond the limit of 25.
  barrel(km::vec3(0, 0, 10)).explode_barrel();
  frames(2);
  EXPECT_EQ(near_one->health_value, 50);
  EXPECT_FALSE(near_one->is_dead);
  barrel(km::vec3(0, 0, 10)).explode_barrel();
  frames(2);
  EXPECT_TRUE(near_one->is_dead);
  EXPECT_TRUE(near_one->owner().compare_tag("dead_soldier"));
  EXPECT_EQ(far_one->health_value, 100);
}

// The schedule under test: a wait of 1.5 s, then one soldier every 0.1 s, then the vehicles after
// the six soldier slots, 0.6 s into the run. The flight is 200 m, from 50 behind the player to 150
// ahead, and at 120 m a second it takes 1.67 s. Removal comes 8 s after creation, whatever the
// flight does.
TEST_F(explosives_test, the_jet_waits_behind_the_player_then_kills_soldiers_a_tenth_apart_and_hits_vehicles) {
  std::vector<blast_record*> soldiers;
  // Places the six soldiers at x = -10, -6, -2, 2, 6 and 10, in the order in which the strike is
  // expected to reach them.
  for (int i = 0; i < 6; ++i) soldiers.push_back(&soldier_at(km::vec3(-10.0f + 4.0f * static_cast<float>(i), 0, 20)));
  blast_record& vehicle = soldier_at(km::vec3(0, 0, 30), "Enemy");
  km::game_object& j = jet();
  // Two clocks are used below: the wait and the removal count from creation, while the kills and
  // the flight count from the start of the run.
  const double made_at = e().time().time;
  auto& strike = *j.get_component<air_strike_movement>();
  frames(1);
  const km::vec3 p = player_->tf().position();
  EXPECT_LT(km::distance(j.tf().position(), p - km::vec3(0, 0, 50)), 0.01f);
  EXPECT_LT(km::distance(strike.final_position, p + km::vec3(0, 0, 150)), 0.01f);
  EXPECT_GT(km::dot(j.tf().forward(), km::vec3(0, 0, 1)), 0.99f) << "it looks at the player";
  EXPECT_EQ(voice_blasts_->count("play_request_air_support"), 1);

  ASSERT_TRUE(frames_until([&] { return strike.can_move; }, 2 * second));
  EXPECT_NEAR(e().time().time - made_at, 1.5, 0.05);
  for (blast_record* s : soldiers) EXPECT_TRUE(s->heard.empty()) << "nothing dies while it waits";

  // A soldier shot by the player meanwhile is gone from the list before it is reached.
  frames(1);
  const double run_from = e().time().time;
  e().destroy(soldiers[3]->owner());
  std::vector<std::string> gone_heard;
  // Destruction is deferred, so the recorder can still be given a copy target here. After the next
  // frame soldiers[3] dangles, which is why the loops below skip it and only the copy is read.
  soldiers[3]->copy_to = &gone_heard;
  seconds(1.0f);
  for (int i = 0; i < 6; ++i) {
    if (i == 3) continue;
    ASSERT_EQ(soldiers[static_cast<std::size_t>(i)]->times.size(), 1u) << "soldier " << i;
  }
  EXPECT_TRUE(gone_heard.size() <= 1u);
  for (int i = 1; i < 6; ++i) {
    // Both gaps next to the destroyed soldier are left out, 2 to 3 and 3 to 4. The check after the
    // loop covers them together as 0.2 s from soldier 2 to soldier 4.
    if (i == 3 || i == 4) continue;
    EXPECT_NEAR(soldiers[static_cast<std::size_t>(i)]->times[0] - soldiers[static_cast<std::size_t>(i - 1)]->times[0],
                0.1, 0.02);
  }
  EXPECT_NEAR(soldiers[4]->times[0] - soldiers[2]->times[0], 0.2, 0.03) << "the gone soldier still takes its tenth";
  ASSERT_EQ(vehicle.heard, std::vector<std::string>{"damage(1000)"});
  // The vehicle's turn comes after six slots of 0.1 s, the empty one included.
  EXPECT_NEAR(vehicle.times[0] - run_from, 0.6, 0.05);

  // It flies on to 150 m past the player, arriving 1.7 s into its run, and is gone at 8 s.
  ASSERT_TRUE(frames_until([&] { return km::distance(j.tf().position(), strike.final_position) < 0.01f; }, second));
  EXPECT_NEAR(e().time().time - run_from, 200.0 / 120.0, 0.05);
  // Runs up to 7.9 s after creation, however long the steps above took; the 0.2 s that follow then
  // cross the 8 s mark.
  seconds(8.0f - static_cast<float>(e().time().time - made_at) - 0.1f);
  EXPECT_EQ(count_named("AirStrikeJet(Clone)"), 1u);
  seconds(0.2f);
  EXPECT_EQ(count_named("AirStrikeJet(Clone)"), 0u);
}

// Real templates take the place of the recorders here, so the strike has to get through the car's
// and the shooter's own damage handling, including the wreck and the destroyed count.
TEST_F(explosives_test, the_air_strike_destroys_an_armoured_car_and_a_shooter) {
  // The car's end points have to be in place before the car is made.
  list("humvee_end_pos", row("CarEnd", 1, km::vec3(0, 0, 0), km::vec3(0)));
  km::instantiate(content_template("templates/vehicles/armoured_car.json"), km::vec3(10, 0, 20), km::identity());
  km::game_object& shooter = *km::instantiate(content_template("templates/shooters/standing_shooter.json"),
                                              km::vec3(-5, 0, 20), km::identity());
  frames(2);
  jet();
  // Four seconds cover the jet's wait of 1.5 s and the tenths it spends on soldiers before it
  // turns to vehicles.
  ASSERT_TRUE(frames_until([&] { return GameManager::humvee_destroyed == 1; }, 4 * second));
  EXPECT_EQ(count_named("ArmouredCar(Clone)"), 0u);
  EXPECT_EQ(count_named("CarWreck(Clone)"), 1u);
  auto* c = shooter.get_component<kestrelmoor::enemy_controller>();
  EXPECT_TRUE(c->is_dead);
  EXPECT_LE(c->health_value, 0);
  EXPECT_TRUE(shooter.compare_tag("dead_soldier"));
}

TEST_F(explosives_test, without_a_player_the_jet_says_so_and_still_goes_after_8_seconds) {
  // The jet finds the player by tag, so changing the tag hides the player without destroying it.
  player_->set_tag("Untagged");
  blast_record& s = soldier_at(km::vec3(0, 0, 20));
  jet();
  frames(1);
  EXPECT_TRUE(logged("Player not found"));
  // Together with the frame before, this reaches about 7.82 s; the 0.3 s further down passes the 8
  // s. The soldier hears nothing, as no strike starts without a player.
  seconds(7.8f);
  EXPECT_EQ(count_named("AirStrikeJet(Clone)"), 1u);
  EXPECT_TRUE(s.heard.empty());
  seconds(0.3f);
  EXPECT_EQ(count_named("AirStrikeJet(Clone)"), 0u);
}

TEST_F(explosives_test, scattered_parts_are_pushed_along_their_place_on_the_flagged_axes_only) {
  auto part = [&](std::string_view name, km::vec3 at, bool body) {
    km::game_object& o = object(name, nullptr, at);
    if (body) {
      o.add_component<km::physics::box_collider>();
      // Without gravity the velocity comes from the scatter push alone, so it can be checked axis
      // by axis.
      o.add_component<km::physics::rigid_body>()->set_use_gravity(false);
    }
    return km::ref<km::game_object>(&o);
  };
  km::game_object& wreck = object("Wreck");
  auto* sc = wreck.add_component<kestrelmoor::ScatterParts>();
  // Only x is flagged, so only the x part of a position is multiplied by a force between 2 and 3.
  // A part at x = 4 is pushed by 8 to 12, and one at the origin by nothing.
  sc->x = true;
  sc->minimumForce = 2.0f;
  sc->maximumForce = 3.0f;
  auto a = part("A", km::vec3(4, 0, 0), true);
  auto o = part("AtOrigin", km::vec3(0, 0, 0), true);
  auto z = part("OnZ", km::vec3(0, 0, 5), true);
  // Lacks a rigid body, so it is named in the log instead of being pushed, and the parts before it
  // in the list must still move.
  auto bare = part("Bare", km::vec3(1, 1, 1), false);
  sc->partsToScatter = {a, o, z, bare};
  frames(5);
  EXPECT_TRUE(logged("Rigid Body is not found on Bare"));
  const km::vec3 va = a->get_component<km::physics::rigid_body>()->velocity();
  EXPECT_GT(va.x, 0.0f);
  EXPECT_NEAR(va.y, 0.0f, 1e-4f);
  EXPECT_LT(km::magnitude(o->get_component<km::physics::rigid_body>()->velocity()), 1e-4f);
  // An unflagged axis keeps its position as it is: a part on z is pushed along z unscaled.
  const km::vec3 vz = z->get_component<km::physics::rigid_body>()->velocity();
  EXPECT_GT(vz.z, 0.0f);
  // The bodies are set up alike, so their speeds can be compared directly: 5 along z against at
  // least 8 along x.
  EXPECT_LT(vz.z, va.x) << "5 unscaled is less than 4 times at least 2";
}

}  // namespace
}  // namespace km_test
