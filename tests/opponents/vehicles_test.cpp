// The helicopter, the armoured car and their guns on the small wave level.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "opponents/enemy_bullet_mover.h"
#include "opponents/enemy_rocket_blast.h"
#include "opponents/enemy_weapon_controller.h"
#include "opponents/heli_controller.h"
#include "opponents/humvee_controller.h"
#include "platform/render/camera.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_weapon_controller;
using kestrelmoor::GameManager;
using kestrelmoor::heli_controller;
using kestrelmoor::humvee_controller;

class vehicles_test : public wave_test {
 protected:
  vehicles_test() {
    km::game_object& cam = object("MainCamera", nullptr, km::vec3(0, 1.6f, -30));
    cam.set_tag("MainCamera");
    cam.add_component<km::camera>();
    // Records the cues sent to the camera, which the gun tests count.
    camera_cues_ = cam.add_component<wave_cue_record>();
    // The counters are static and outlive a test, so each test has to start them from zero.
    GameManager::heli_destroyed = 0;
    GameManager::humvee_destroyed = 0;
  }

  km::game_object& heli(km::vec3 at, int spawn_id) {
    km::game_object* h = km::instantiate(content_template("templates/vehicles/helicopter.json"), at, km::identity());
    // Sent before the helicopter's first frame, because by the end of that frame it has chosen its
    // destination from this number.
    h->send_message("my_spawn_id", spawn_id);
    return *h;
  }
  km::game_object& car(km::vec3 at, int spawn_id) {
    km::game_object* c = km::instantiate(content_template("templates/vehicles/armoured_car.json"), at, km::identity());
    c->send_message("set_spawn_id", spawn_id);
    return *c;
  }
  static enemy_weapon_controller& gun_of(km::game_object& v) {
    // at(0) throws if the vehicle has no gun, so a broken template fails the test instead of
    // reading past the end.
    return *v.get_components_in_children<enemy_weapon_controller>(true).at(0);
  }
  std::size_t rounds() const { return count_named("HeavyRound(Clone)"); }

  wave_cue_record* camera_cues_ = nullptr;
};

TEST_F(vehicles_test, a_helicopter_given_a_start_index_past_its_destinations_picks_one_at_random) {
  // Three destinations at x = -10, 0 and 10; index 7 used below lies past them, index 1 does not.
  auto& dests = list("heli_dest_pos", row("HeliDest", 3, km::vec3(-10, 15, 0), km::vec3(10, 0, 0)));
  std::set<km::game_object*> picked;
  for (int i = 0; i < 8; ++i) {
    km::game_object& h = heli(km::vec3(0, 20, 35), 7);
    frames(1);
    km::game_object* d = h.get_component<heli_controller>()->destination.get();
    ASSERT_NE(std::find_if(dests.trasn.begin(), dests.trasn.end(), [&](auto& r) { return r.get() == d; }),
              dests.trasn.end());
    picked.insert(d);
    e().destroy(h);
  }
  // With even draws, eight helicopters would all pick the same place once in 3^7 = 2187 runs.
  EXPECT_GT(picked.size(), 1u);
  km::game_object& h = heli(km::vec3(0, 20, 35), 1);
  frames(1);
  EXPECT_EQ(h.get_component<heli_controller>()->destination.get(), dests.trasn[1].get());
}

struct tutorial_case {
  const char* name;
  bool running;
  int stored_step;
  bool shown;
};

class heli_tutorial_test : public vehicles_test, public ::testing::WithParamInterface<tutorial_case> {
 protected:
  // The registry holds the address of running_, so the entry has to go before the member does, or
  // later tests would read a dead object.
  ~heli_tutorial_test() override { km::static_fields::instance().remove("tutorials.is_tut_running"); }
  bool running_ = false;
};

TEST_P(heli_tutorial_test, its_tutorial_material_shows_only_while_the_tutorial_runs_short_of_its_last_step) {
  running_ = GetParam().running;
  km::static_fields::instance().add("tutorials.is_tut_running", &running_);
  // The flag, the stored step and the marker are all in place before the first frame, in which the
  // helicopter decides whether to show the marker.
  prefs().set_int("Tutorials", GetParam().stored_step);
  list("heli_dest_pos", row("HeliDest", 1, km::vec3(0, 15, 0), km::vec3(0)));
  km::game_object& marker = object("HeliMarker");
  km::game_object& h = heli(km::vec3(0, 20, 30), 0);
  h.get_component<heli_controller>()->tutorial_material = {km::ref<km::game_object>(&marker)};
  frames(1);
  EXPECT_EQ(marker.active_self(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(steps, heli_tutorial_test,
                         ::testing::Values(tutorial_case{"off", false, 5, false},
                                           tutorial_case{"running_at_5", true, 5, true},
                                           tutorial_case{"running_at_9", true, 9, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(vehicles_test, a_helicopter_flies_in_turns_to_the_player_and_fires) {
  list("heli_dest_pos", row("HeliDest", 1, km::vec3(0, 15, -5), km::vec3(0)));
  km::game_object& h = heli(km::vec3(-30, 20, 40), 0);
  auto& c = *h.get_component<heli_controller>();
  frames(1);
  EXPECT_TRUE(c.flying);
  const km::vec3 start = h.tf().position();
  frames(6);
  EXPECT_TRUE(c.flying) << "it may not stop before its seventh flying frame";
  // It starts about 54 units from its destination and does not fly all the way: flying ends once
  // it is near enough, here within 20 units.
  ASSERT_TRUE(frames_until([&] { return !c.flying; }, 30 * second));
  EXPECT_LT(km::distance(h.tf().position(), c.destination->tf().position()), 20.0f);
  EXPECT_GT(km::distance(h.tf().position(), start), 10.0f);
  // Arriving is not enough to open fire; the gun stays shut until the turn towards the player is
  // finished.
  EXPECT_FALSE(gun_of(h).can_fire);
  ASSERT_TRUE(frames_until([&] { return !c.need_rotation; }, 30 * second));
  const km::vec3 to_player = km::normalized(player_->tf().position() - h.tf().position());
  // A dot product of 0.99 allows the nose to be about 8 degrees off the player.
  EXPECT_GT(km::dot(h.tf().forward(), to_player), 0.99f);
  EXPECT_TRUE(gun_of(h).can_fire);
  EXPECT_TRUE(frames_until([&] { return rounds() > 0; }, second));
  EXPECT_GT(voice_->count("play_fire_sound"), 0);
}

TEST_F(vehicles_test, brought_down_onto_sand_it_explodes_counts_and_goes_quiet) {
  list("heli_dest_pos", row("HeliDest", 1, km::vec3(0, 12, 10), km::vec3(0)));
  km::game_object& h = heli(km::vec3(0, 12, 12), 0);
  auto& c = *h.get_component<heli_controller>();
  // A copy of the reference, taken while the pilot exists, so that it can be asked after the crash
  // whether he is gone.
  const km::ref<km::game_object> pilot = c.pilot;
  ASSERT_TRUE(pilot);
  frames(5);
  // The rifle's hit on the hull gives the helicopter its gravity.
  h.get_component<km::physics::rigid_body>()->set_use_gravity(true);
  // The controller switches itself off when it has dealt with the crash, so this serves as the
  // sign that the counting is done.
  ASSERT_TRUE(frames_until([&] { return !c.enabled(); }, 10 * second));
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(voice_->count("heli_destroy_sound_func"), 1);
  EXPECT_EQ(h.tag(), "Untagged");
  EXPECT_GE(count_named("Explosion(Clone)"), 1u);
  EXPECT_EQ(hud_->enemies_killed_count->resolved_text(), "1");
  // The pilot and the rotors are looked at one frame later, to let what the crash set off take
  // effect.
  frames(1);
  EXPECT_FALSE(pilot) << "the pilot is gone";
  for (km::animation_player* p : h.get_components_in_children<km::animation_player>(true))
    EXPECT_FALSE(p->enabled()) << p->owner().name() << " still spins";
  // Lying on the ground it does not blow up again.
  const std::size_t blasts = count_named("Explosion(Clone)");
  frames(2 * second);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  // At most, not equal: blasts already shown may disappear in these two seconds, but no new one
  // may be added.
  EXPECT_LE(count_named("Explosion(Clone)"), blasts);
}

// Shot down away from the sand (over plain ground or a roof) it still crashes and counts:
// otherwise a wave level whose helicopter fell there could never be won.
TEST_F(vehicles_test, brought_down_onto_ground_that_is_not_sand_it_still_counts) {
  // Retagged before the helicopter exists, so it meets no sand on its way down.
  ground_->set_tag("terrain");
  list("heli_dest_pos", row("HeliDest", 1, km::vec3(0, 12, 10), km::vec3(0)));
  km::game_object& h = heli(km::vec3(0, 12, 12), 0);
  auto& c = *h.get_component<heli_controller>();
  frames(5);
  h.get_component<km::physics::rigid_body>()->set_use_gravity(true);
  ASSERT_TRUE(frames_until([&] { return !c.enabled(); }, 10 * second));
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(h.tag(), "Untagged");
}

// Shot while still flying in from far off and high up, it stops flying and falls onto the ground
// below it: flown on while falling, it was carried through the ground and never counted.
TEST_F(vehicles_test, brought_down_on_its_way_in_it_falls_where_it_was_and_counts) {
  ground_->set_tag("terrain");
  // The destination is 70 units away along z, so half a second of flight leaves it far from
  // arriving.
  list("heli_dest_pos", row("HeliDest", 1, km::vec3(0, 40, -35), km::vec3(0)));
  km::game_object& h = heli(km::vec3(0, 40, 35), 0);
  auto& c = *h.get_component<heli_controller>();
  frames(30);
  // Without this the test would prove nothing, since a helicopter that had already arrived has no
  // flight left to stop.
  ASSERT_TRUE(c.flying);
  const km::vec3 shot_at = h.tf().position();
  h.get_component<km::physics::rigid_body>()->set_use_gravity(true);
  // A free fall from 40 units takes about 2.9 s, so 10 s leaves ample room.
  ASSERT_TRUE(frames_until([&] { return !c.enabled(); }, 10 * second)) << "at y " << h.tf().position().y;
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_FALSE(c.flying);
  EXPECT_GT(h.tf().position().y, -5.0f) << "it lies on the ground, not under it";
  EXPECT_LT(std::abs(h.tf().position().z - shot_at.z), 3.0f) << "it fell where it was, not flown on";
}

TEST_F(vehicles_test, only_the_crashed_helicopters_own_rotors_stop) {
  // Destinations at x = -20 and 20, one for each helicopter, keep the two 40 units apart so that
  // the crash of one does not touch the other.
  list("heli_dest_pos", row("HeliDest", 2, km::vec3(-20, 12, 10), km::vec3(40, 0, 0)));
  km::game_object& down = heli(km::vec3(-20, 12, 12), 0);
  km::game_object& up = heli(km::vec3(20, 12, 12), 1);
  frames(5);
  down.get_component<km::physics::rigid_body>()->set_use_gravity(true);
  ASSERT_TRUE(frames_until([&] { return !down.get_component<heli_controller>()->enabled(); }, 10 * second));
  for (km::animation_player* p : up.get_components_in_children<km::animation_player>(true))
    EXPECT_TRUE(p->enabled()) << p->owner().name();
}

TEST_F(vehicles_test, an_air_strike_blows_a_helicopter_up_without_refreshing_the_kill_counter) {
  list("heli_dest_pos", row("HeliDest", 1, km::vec3(0, 15, 0), km::vec3(0)));
  km::game_object& h = heli(km::vec3(0, 20, 30), 0);
  frames(2);
  h.send_message("damage", 10);
  // 14 left after a hit of 10 means the helicopter came with 24.
  EXPECT_EQ(h.get_component<heli_controller>()->total_health, 14);
  h.send_message("damage", 1000);
  frames(1);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  // Unlike a crash, which leaves the hull lying with its controller off, the strike removes the
  // whole object.
  EXPECT_EQ(count_named("Helicopter(Clone)"), 0u);
  EXPECT_EQ(count_named("Explosion(Clone)"), 1u);
  // The kill is counted in heli_destroyed, but the text on the screen is not rewritten as it is
  // after a crash.
  EXPECT_NE(hud_->enemies_killed_count->resolved_text(), "1");
}

TEST_F(vehicles_test, a_car_drives_its_path_stops_near_its_end_and_fires) {
  list("humvee_spawn_pos", row("CarStart", 1, km::vec3(30, 0, 30), km::vec3(0)));
  auto& ends = list("humvee_end_pos", row("CarEnd", 2, km::vec3(-20, 0, -5), km::vec3(40, 0, 0)));
  km::game_object& c = car(km::vec3(30, 0, 30), 1);
  auto& hc = *c.get_component<humvee_controller>();
  frames(1);
  EXPECT_TRUE(hc.is_moving);
  // The stopping distance and the speed are drawn for each car, so only their ranges can be
  // checked: 5 to 14 units and 7 to 9 units a second.
  EXPECT_GE(hc.stopping_distance, 5);
  EXPECT_LE(hc.stopping_distance, 14);
  auto* agent = c.get_component<km::nav::nav_agent>();
  EXPECT_GE(agent->speed(), 7.0f);
  EXPECT_LE(agent->speed(), 9.0f);
  // The spawn number also selects the end of the path: 1 gives the second end, at x = 20.
  EXPECT_EQ(hc.destination, ends.trasn[1]->tf().position());
  ASSERT_TRUE(frames_until([&] { return !hc.is_moving; }, 20 * second));
  // The extra 0.5 allows for the car stopping between two checks and not exactly on the limit.
  EXPECT_LE(flat_distance(c, hc.destination), static_cast<float>(hc.stopping_distance) + 0.5f);
  EXPECT_TRUE(gun_of(c).can_fire);
  // The car's gun may open with either kind of shot. Rockets can be 3 s apart, as the gun tests
  // below show, so a wait of one second would be too short.
  EXPECT_TRUE(frames_until([&] { return rounds() > 0 || count_named("EnemyRocket(Clone)") > 0; }, 4 * second));
}

TEST_F(vehicles_test, a_car_takes_more_than_100_and_leaves_a_burning_wreck_and_a_blast) {
  list("humvee_end_pos", row("CarEnd", 1, km::vec3(0, 0, 0), km::vec3(0)));
  km::game_object& c = car(km::vec3(10, 0, 20), 0);
  frames(2);
  c.send_message("damage", 100);
  frames(1);
  // Exactly 100 brings the car to zero and it still lives; it takes a hit that goes below zero to
  // destroy it.
  EXPECT_EQ(c.get_component<humvee_controller>()->total_health, 0);
  EXPECT_EQ(GameManager::humvee_destroyed, 0);
  c.send_message("damage", 1000);
  frames(1);
  EXPECT_EQ(GameManager::humvee_destroyed, 1);
  EXPECT_EQ(count_named("ArmouredCar(Clone)"), 0u);
  EXPECT_EQ(count_named("CarWreck(Clone)"), 1u);
  EXPECT_EQ(count_named("Explosion(Clone)"), 1u);
}

TEST_F(vehicles_test, a_rocket_explodes_a_car_once) {
  list("humvee_end_pos", row("CarEnd", 1, km::vec3(0, 0, 0), km::vec3(0)));
  km::game_object& c = car(km::vec3(10, 0, 20), 0);
  frames(2);
  c.send_message("explode");
  // Sent again before a frame has passed, while the car still exists; the second message must not
  // count it twice or leave a second wreck.
  c.send_message("explode");
  frames(1);
  EXPECT_EQ(GameManager::humvee_destroyed, 1);
  EXPECT_EQ(count_named("CarWreck(Clone)"), 1u);
  // This way of dying leaves the wreck but no blast of the car's own, unlike death by damage.
  EXPECT_EQ(count_named("Explosion(Clone)"), 0u);
}

// A gun of its own, with rounds and rockets made in code, mounted on a vehicle at `at`.
class vehicle_gun_test : public vehicles_test {
 protected:
  enemy_weapon_controller& mount(bool has_rocket, km::vec3 at = km::vec3(0, 2, 20)) {
    round_ = make_template("Round", [](km::game_object& p) { p.add_component<kestrelmoor::enemy_bullet_mover>(); });
    rocket_ = make_template("Rocket", [](km::game_object& p) {
      p.add_component<kestrelmoor::enemy_bullet_mover>()->is_rocket = true;
      p.add_component<kestrelmoor::enemy_rocket_blast>();
    });
    km::game_object& vehicle = object("Vehicle", nullptr, at);
    km::game_object& g = child("Gun", vehicle, km::vec3(0, 1, 0));
    child("Muzzle", g, km::vec3(0, 0, 1));
    // The gun is built while inactive and switched on last, so its start-up sees the fields set
    // here and not the defaults. It remembers the fire rate as its bullet rate at that moment.
    g.set_active(false);
    auto* w = g.add_component<enemy_weapon_controller>();
    w->bullet = round_;
    w->rocket = rocket_;
    w->has_rocket = has_rocket;
    w->fire_rate = 0.1f;
    g.set_active(true);
    return *w;
  }
  // Looks the name up without adding it, which operator[] would do and a const method cannot; a
  // name never counted gives 0.
  int made(const char* name) const { return static_cast<int>(made_.count(name) ? made_.at(name) : 0); }
  // One frame, noting every round and rocket that appeared in it.
  void shot_frame() {
    const std::size_t r0 = count_named("Round(Clone)"), k0 = count_named("Rocket(Clone)");
    frames(1);
    // Counts are unsigned, so the smaller of the two is subtracted: going from 4 rounds to 3 adds
    // 0 and does not wrap to a huge number.
    made_["Round"] += static_cast<int>(count_named("Round(Clone)") - std::min(r0, count_named("Round(Clone)")));
    made_["Rocket"] += static_cast<int>(count_named("Rocket(Clone)") - std::min(k0, count_named("Rocket(Clone)")));
  }
  km::asset_ref<km::prefab> round_, rocket_;
  std::map<std::string, int> made_;
};

TEST_F(vehicle_gun_test, a_rocket_gun_tosses_its_mode_after_every_rocket_but_only_after_50_bullets) {
  enemy_weapon_controller& w = mount(true);
  frames(1);
  EXPECT_FLOAT_EQ(w.simple_fire_rate, 0.1f);
  // The gun may start in either mode, and its interval has to match: 3 s for rockets, the
  // remembered 0.1 s for bullets.
  EXPECT_FLOAT_EQ(w.fire_rate, w.fire_rocket_on ? 3.0f : 0.1f);
  // Forced to bullets, mode and interval together, because the mode it started in is left to
  // chance.
  w.fire_rocket_on = false;
  w.fire_rate = w.simple_fire_rate;
  w.start_firing();
  for (int i = 0; i < 49; ++i) {
    w.last_shot_time = -1.0;  // the interval is not under test here
    w.shoot();
  }
  EXPECT_EQ(w.number_of_fire, 49);
  EXPECT_FALSE(w.fire_rocket_on);
  EXPECT_EQ(camera_cues_->count("play_under_heavy_fire"), 1) << "only the very first bullet";
  w.last_shot_time = -1.0;
  w.shoot();
  // Only the count towards the next toss returns to zero; bullet_counter runs on through mode
  // changes.
  EXPECT_EQ(w.number_of_fire, 0) << "tossed after the 50th bullet";
  EXPECT_EQ(w.bullet_counter, 50);

  // Set by hand whichever way the toss fell, so that the next shot is surely a rocket.
  w.fire_rocket_on = true;
  w.fire_rate = w.rocket_fire_rate;
  w.number_of_fire = 0;
  for (int i = 0; i < 5; ++i) {
    // Read before the shot, because the toss inside shoot may already have changed the mode.
    const bool was_rocket = w.fire_rocket_on;
    // Further back than for bullets, since the rocket interval is 3 s and -1 would not be past it.
    w.last_shot_time = -10.0;
    w.shoot();
    if (was_rocket) {
      EXPECT_EQ(w.number_of_fire, 0) << "a rocket tosses at once";
    }
    // The toss may choose rockets again, so up to five are fired; the loop ends once it falls on
    // bullets.
    if (!w.fire_rocket_on) break;
  }
  EXPECT_GE(count_named("Rocket(Clone)"), 1u);
  EXPECT_EQ(camera_cues_->count("play_under_heavy_fire"), 1);
}

TEST_F(vehicle_gun_test, the_gun_keeps_its_first_aim_scatters_by_up_to_3_and_keeps_its_interval) {
  enemy_weapon_controller& w = mount(false);
  // The gun takes its aim during this frame, from where the player stands now.
  frames(1);
  const km::vec3 aim = player_->tf().position();
  EXPECT_EQ(w.aim_point, aim);
  player_->tf().set_position(aim + km::vec3(5, 0, 0));  // the aim stays where he stood
  w.start_firing();
  for (int i = 0; i < 60; ++i) shot_frame();
  EXPECT_EQ(w.aim_point, aim);
  // 0.1 s between rounds over one second: nine or ten, never one a frame.
  EXPECT_GE(made("Round"), 9);
  EXPECT_LE(made("Round"), 10);
  EXPECT_EQ(made("Rocket"), 0);
  for (const auto& o : e().objects()) {
    // Rounds already marked for destruction are passed over.
    if (o->name() != "Round(Clone)" || o->destroy_pending()) continue;
    // The scatter goes one way only: 0 to 3 is added to x and to y, and depth is left alone.
    const km::vec3 off = o->get_component<kestrelmoor::enemy_bullet_mover>()->target - aim;
    EXPECT_GE(off.x, 0.0f);
    EXPECT_LE(off.x, 3.0f);
    EXPECT_GE(off.y, 0.0f);
    EXPECT_LE(off.y, 3.0f);
    EXPECT_EQ(off.z, 0.0f);
  }
}

TEST_F(vehicle_gun_test, it_holds_fire_unless_the_level_is_playing_and_opens_up_by_itself_near_the_player) {
  enemy_weapon_controller& w = mount(false, km::vec3(0, 0, -20));
  // The limit exceeds the 10 m to the player, so distance never holds the gun back here. No one
  // calls start_firing; the level's mode alone makes the difference.
  w.min_distance = 15.0f;
  hud_->Mode = -1;
  frames(30);
  EXPECT_FALSE(w.can_fire) << "held while the level waits for its start";
  hud_->Mode = 0;
  frames(6);
  EXPECT_TRUE(w.can_fire) << "the player is 10 m from the vehicle";
  hud_->Mode = 1;
  const std::size_t before = count_named("Round(Clone)");
  frames(30);
  // Rounds in the air may still vanish during the pause, so the count may fall but not grow.
  EXPECT_LE(count_named("Round(Clone)"), before) << "paused";
}

TEST_F(vehicle_gun_test, a_rocket_bursts_once_where_it_lands) {
  auto blast = make_template("Blast", [](km::game_object&) {});
  km::game_object* r =
      km::instantiate(content_template("templates/vehicles/enemy_rocket.json"), km::vec3(0, 2, 10), km::identity());
  // An empty blast under its own name takes the place of the template's explosion, which makes the
  // burst easy to count.
  r->get_component<kestrelmoor::enemy_rocket_blast>()->explosion = blast;
  r->get_component<kestrelmoor::enemy_bullet_mover>()->target = km::vec3(0, 2, 5);
  // Ten frames are a sixth of a second, in which the rocket has to cover the 5 units, burst and be
  // gone. Any frames left over after landing would reveal a second burst.
  frames(10);
  EXPECT_EQ(count_named("EnemyRocket(Clone)"), 0u);
  EXPECT_EQ(count_named("Blast(Clone)"), 1u);
}

}  // namespace
}  // namespace km_test
