/*
 * Steps a level's spawner frame by frame and checks when soldiers, helicopters and cars appear,
 * where, and what they are told. Small recording templates stand in for the real ones, and the
 * spawner picks its numbers from per-level arrays by the current level. A wave waits until no
 * soldier is left, places one soldier a frame, then sends its vehicles, and the last wave raises
 * the static flag in GameManager that lets the level be won. Frame counts such as 5 + 2 + 1 follow
 * that sequence: the wait, the soldiers, the vehicles.
 */
#include "opponents/enemy_spawner.h"

#include "frontend/profile_keys.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::enemy_spawner;
using kestrelmoor::GameManager;

// What a new soldier, helicopter or car is told by the spawner.
class spawn_record : public message_recorder {
  KM_COMPONENT(spawn_record, message_recorder)
 public:
  void start_shooting() { note("start_shooting"); }
  void my_spawn_id(int id) { note(fmt::format("my_spawn_id({})", id)); }
  void set_spawn_id(int id) { note(fmt::format("set_spawn_id({})", id)); }

  static void register_type() {
    // The fixture's constructor runs for each test, while the type needs registering just once per
    // process.
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<spawn_record>()
        .message<&spawn_record::start_shooting>("start_shooting")
        .message<&spawn_record::my_spawn_id>("my_spawn_id")
        .message<&spawn_record::set_spawn_id>("set_spawn_id");
  }
};

class spawner_test : public wave_test {
 protected:
  spawner_test() {
    spawn_record::register_type();
    // Six start points are more than the largest wave used here, so a wave of five never has to
    // share one.
    start_points(6);
    list("humvee_spawn_pos", row("CarStart", 2, km::vec3(30, 0, 30), km::vec3(0, 0, -5)));
    list("heli_spawn_pos", row("HeliStart", 2, km::vec3(-30, 20, 35), km::vec3(10, 0, 0)));
    // The tag decides who holds up the next wave: soldiers do, while the helicopters and cars
    // tagged Enemy may still be alive when it starts.
    soldier_ = recorded_template("Soldier", "enemy_soldier");
    heli_ = recorded_template("Heli", "Enemy");
    car_ = recorded_template("Car", "Enemy");
  }

  km::asset_ref<km::prefab> recorded_template(const char* name, const char* tag) {
    return make_template(name, [tag](km::game_object& p) {
      p.set_tag(tag);
      p.add_component<spawn_record>();
    });
  }

  // A spawner for level 1 with these per-level arrays (entry 0 unused).
  enemy_spawner& spawner(std::vector<int> waves, std::vector<int> size, std::vector<int> helis, std::vector<int> cars) {
    km::game_object& o = object("Spawner");
    // The arrays are authored: they are in place before the spawner's creation step runs.
    o.set_active(false);
    auto* s = o.add_component<enemy_spawner>();
    s->number_of_waves = std::move(waves);
    s->max_number_of_waves = std::move(size);
    s->number_of_helis = std::move(helis);
    s->number_of_humvees = std::move(cars);
    s->soldier_prefab = soldier_;
    s->heli_prefab = heli_;
    s->humvee_prefab = car_;
    // Activating the object runs the creation step, which already reads the arrays and sets the
    // rocket allowance; from here on changes to them come too late for it.
    o.set_active(true);
    return *s;
  }

  // Objects waiting for destruction, or hidden from lookups, are still in the engine's list and
  // must be left out. The engine's order is kept, and the wave test relies on it to match soldier
  // i with start point i.
  std::vector<km::game_object*> live(const char* name) {
    std::vector<km::game_object*> out;
    for (const auto& o : e().objects())
      if (o->name() == name && !o->destroy_pending() && o->visible_to_lookups()) out.push_back(o.get());
    return out;
  }
  // Destruction is deferred, so frames have to run before the spawner can see that nobody is left.
  void kill_all_soldiers() {
    for (km::game_object* s : e().find_all_with_tag("enemy_soldier")) e().destroy(*s);
  }

  km::asset_ref<km::prefab> soldier_, heli_, car_;
};

TEST_F(spawner_test, three_waves_of_five_with_two_helicopters_and_a_car_come_in_order) {
  enemy_spawner& s = spawner({0, 3}, {0, 5}, {0, 2}, {0, 1});
  frames(5);  // the wait is checked from its fifth frame on; this one starts the wave
  EXPECT_EQ(voice_->count("play_wave_sound"), 1);
  EXPECT_TRUE(live("Soldier(Clone)").empty());

  frames(5);  // one soldier a frame, at start points 0 to 4
  const std::vector<km::game_object*> wave1 = live("Soldier(Clone)");
  ASSERT_EQ(wave1.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(wave1[i]->tf().position(), record_->array_enemy_pos[i]->tf().position()) << i;
    EXPECT_EQ(wave1[i]->get_component<spawn_record>()->heard,
              (std::vector<std::string>{"start_shooting", fmt::format("my_spawn_id({})", i)}));
  }
  EXPECT_TRUE(live("Heli(Clone)").empty());

  frames(1);  // the wave is placed: a helicopter and the car follow it
  EXPECT_EQ(s.current_wave, 1);
  ASSERT_EQ(live("Heli(Clone)").size(), 1u);
  ASSERT_EQ(live("Car(Clone)").size(), 1u);
  // With two start points, an index now at 0 means the helicopter used 1, and the other way round.
  const int heli_start = s.ran_heli_start_pos == 0 ? 1 : 0;  // the index moved on past the one used
  EXPECT_EQ(live("Heli(Clone)")[0]->get_component<spawn_record>()->heard,
            std::vector<std::string>{fmt::format("my_spawn_id({})", heli_start)});
  EXPECT_EQ(live("Heli(Clone)")[0]->tf().rotation(), km::identity());
  EXPECT_EQ(live("Car(Clone)")[0]->get_component<spawn_record>()->heard.size(), 1u);

  // Nothing more while a soldier stands.
  frames(30);
  EXPECT_EQ(live("Soldier(Clone)").size(), 5u);
  EXPECT_EQ(voice_->count("play_wave_sound"), 1);

  // Wave 2 starts at start point 0 again as soon as nobody is left, and a second helicopter follows.
  kill_all_soldiers();
  // Two frames pass from the killing to the wave's sound; then come five soldiers in five frames,
  // and the vehicles one frame later.
  frames(2);
  EXPECT_EQ(voice_->count("play_wave_sound"), 2);
  frames(5);
  const std::vector<km::game_object*> wave2 = live("Soldier(Clone)");
  ASSERT_EQ(wave2.size(), 5u);
  EXPECT_EQ(wave2[0]->tf().position(), record_->array_enemy_pos[0]->tf().position());
  frames(1);
  EXPECT_EQ(live("Heli(Clone)").size(), 2u);
  // The level has a single car and wave 1 already brought it, so only a helicopter follows this
  // time.
  EXPECT_EQ(live("Car(Clone)").size(), 1u);
  EXPECT_FALSE(GameManager::waves_completed);

  // After wave 3 the flag is raised and nothing more is made.
  kill_all_soldiers();
  // Two frames to start the wave, five for its soldiers and one to finish it. Both helicopters
  // were already made by wave 2, so no vehicle is added.
  frames(2 + 5 + 1);
  EXPECT_EQ(s.current_wave, 3);
  EXPECT_TRUE(GameManager::waves_completed);
  kill_all_soldiers();
  frames(60);
  EXPECT_TRUE(s.waves_completed);
  EXPECT_TRUE(live("Soldier(Clone)").empty());
  EXPECT_EQ(live("Heli(Clone)").size(), 2u);
  EXPECT_EQ(live("Car(Clone)").size(), 1u);
  EXPECT_EQ(voice_->count("play_wave_sound"), 3);
}

// An ordinary wave adds at most one helicopter and one car. With a single wave there is no later
// chance, so all three helicopters and both cars must come at once.
TEST_F(spawner_test, the_last_wave_brings_every_vehicle_not_yet_made) {
  enemy_spawner& s = spawner({0, 1}, {0, 2}, {0, 3}, {0, 2});
  frames(5 + 2 + 1);
  EXPECT_EQ(s.current_wave, 1);
  EXPECT_TRUE(GameManager::waves_completed);
  EXPECT_EQ(live("Heli(Clone)").size(), 3u);
  EXPECT_EQ(live("Car(Clone)").size(), 2u);
  // Car start indices go round the two start points.
  std::vector<std::string> ids;
  for (km::game_object* c : live("Car(Clone)")) ids.push_back(c->get_component<spawn_record>()->heard.at(0));
  EXPECT_NE(ids[0], ids[1]);
}

// Two helicopters and one car make 3 on the HUD, and the 4 stored rockets bring the allowance to
// 7. The stored number is set before the spawner is made because the sum is taken at creation. The
// same value must also be readable by name through the static fields.
TEST_F(spawner_test, the_rocket_allowance_is_the_levels_vehicles_on_the_hud_plus_the_stored_rockets) {
  prefs().set_int(kestrelmoor::profile_keys::saved_missiles, 4);
  spawner({0, 3}, {0, 5}, {0, 2}, {0, 1});
  EXPECT_EQ(hud_->total_level_rockets, 3);
  EXPECT_EQ(enemy_spawner::max_rockets, 7);
  const auto v = km::static_fields::instance().get("enemy_spawner.max_rockets");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(std::get<int>(*v), 7);
}

TEST_F(spawner_test, short_arrays_and_a_missing_hud_fall_back_to_the_logged_defaults) {
  // The HUD has to be really gone before the spawner is created, hence the frame in between.
  e().destroy(*hud_object_);
  frames(1);
  ASSERT_FALSE(prefs().has_key(kestrelmoor::profile_keys::saved_missiles));
  enemy_spawner& s = spawner({0, 2}, {0}, {0}, {0, 1});
  EXPECT_TRUE(logged("problem is with the level number and array in enemy_spawner"));
  EXPECT_TRUE(logged("enemy spawner::: issue in finding ingamegui script"));
  EXPECT_EQ(enemy_spawner::max_rockets, 3);
  EXPECT_TRUE(prefs().has_key(kestrelmoor::profile_keys::saved_missiles));
  // The wave size is chosen in the first frame, not at creation. Without an entry for the level it
  // is drawn from 10 to 14.
  frames(1);
  EXPECT_TRUE(logged("maximum number of waves is not defined in aray"));
  EXPECT_GE(s.max_of_wave, 10);
  EXPECT_LE(s.max_of_wave, 14);
}

// The arrays end at level 1, so level 5 must log an error and leave zero waves.
TEST_F(spawner_test, a_level_past_the_wave_array_sends_no_wave_instead_of_reading_past_it) {
  GameManager::level_no = 5;
  enemy_spawner& s = spawner({0, 2}, {0, 5}, {0, 1}, {0, 1});
  frames(20);
  EXPECT_TRUE(logged_error("number_of_waves has no entry for level 5"));
  EXPECT_EQ(s.max_waves, 0);
  EXPECT_TRUE(live("Soldier(Clone)").empty());
}

TEST_F(spawner_test, level_0_is_played_as_level_1) {
  GameManager::level_no = 0;
  // Entries 0 and 2 hold other values than entry 1, so reading the wrong one would show up as 0 or
  // 9.
  enemy_spawner& s = spawner({0, 1, 9}, {0, 2, 9}, {0, 0, 9}, {0, 0, 9});
  EXPECT_EQ(s.level_number, 1);
  frames(1);
  EXPECT_EQ(s.max_waves, 1);
  EXPECT_EQ(s.max_of_wave, 2);
}

TEST_F(spawner_test, the_timed_vehicles_come_every_10_and_12_seconds) {
  // No waves, so that only the timed vehicles come.
  enemy_spawner& s = spawner({0, 0}, {0, 1}, {0, 2}, {0, 2});
  frames(1);
  s.invoke_humvees();
  s.invoke_heli();
  // Timeline from here: nothing at 9.9 s, the first car by 10.1, the first helicopter by 12.1, the
  // second car (due at 20) by 22.1 and the second helicopter (due at 24) by 24.1.
  seconds(9.9f);
  EXPECT_TRUE(live("Car(Clone)").empty());
  seconds(0.2f);
  EXPECT_EQ(live("Car(Clone)").size(), 1u);
  EXPECT_TRUE(live("Heli(Clone)").empty());
  seconds(2.0f);
  EXPECT_EQ(live("Heli(Clone)").size(), 1u);
  seconds(10.0f);
  EXPECT_EQ(live("Car(Clone)").size(), 2u);
  seconds(2.0f);
  EXPECT_EQ(live("Heli(Clone)").size(), 2u);
}

// The level is won through the game manager once every wave is out, nobody is left and the
// required vehicles are down.
TEST_F(spawner_test, clearing_every_wave_and_the_vehicles_ends_the_level_as_won) {
  game_manager_->max_heli = 1;
  spawner({0, 2}, {0, 3}, {0, 1}, {0, 0});
  // Wave 1 takes five frames of waiting, three soldiers and one closing frame. Wave 2 needs only
  // two frames to start once the soldiers are gone.
  frames(5 + 3 + 1);
  kill_all_soldiers();
  frames(2 + 3 + 1);
  ASSERT_TRUE(GameManager::waves_completed);
  kill_all_soldiers();
  frames(30);
  EXPECT_FALSE(game_manager_->is_game_end) << "a helicopter is still up";
  // The recording helicopter does not report its own destruction, so the counter is raised by
  // hand. It is the last condition open, and the game manager must notice it within seven frames.
  GameManager::heli_destroyed = 1;
  frames(7);
  EXPECT_TRUE(game_manager_->is_game_end);
  EXPECT_TRUE(game_manager_->is_game_status);
  EXPECT_EQ(voice_->count("play_mission_accomplished"), 1);
}

}  // namespace
}  // namespace km_test
