// The attacking bird of the game's content: flying among its way points, the dive, the staged
// slow motion with its fade, the kill and the flight after it; and the content check that
// refuses a bird without room to fly.
#include <filesystem>
#include <fstream>
#include <set>

#include "opponents/bird_movement_1.h"
#include "opponents/enemy_effect_controller.h"
#include "platform/animation/animation.h"
#include "platform/content/content_check.h"
#include "platform/content/content_system.h"
#include "platform/render/camera.h"
#include "wave_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::bird_movement_1;
using kestrelmoor::enemy_effect_controller;

// A fade image stand-in: its progress runs from 0 to 1 in `length` game seconds once shown.
class bird_test_fade : public km::behaviour {
  // Registers itself through register_type below, which the bird_test constructor calls before any
  // stage is built.
  KM_COMPONENT(bird_test_fade, km::behaviour)
 public:
  float incrementStep = 0.0f;
  float length = 0.5f;
  // Progress follows the engine's frame delta, so slowing the game slows the fade as well: 0.5
  // game seconds at time scale 0.2 last 2.5 s of real time. The sum is not clamped and runs on
  // past 1, which is why the dive test asks for at least 1 rather than exactly 1.
  void on_update() override { incrementStep += km::eng().time().delta_time / length; }
  // The fixture constructor calls this for every test; the static flag turns each call after the
  // first into a no-op, so the type is built once per process.
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<bird_test_fade>()
        .field<&bird_test_fade::incrementStep>("incrementStep")
        .field<&bird_test_fade::length>("length");
  }
};

// What the player object hears from the bird and its effect.
class bird_player_record : public message_recorder {
  KM_COMPONENT(bird_player_record, message_recorder)
 public:
  // Game time of each kill message, in order of arrival. The dive test subtracts the moment the
  // kill began from the first entry and uses the size to prove that there was a single kill.
  std::vector<double> kill_times;
  // Keeps the time besides the name, because the inherited record is only used here to count and
  // list messages, not to time them.
  void kill_the_player() {
    kill_times.push_back(km::eng().time().time);
    note("kill_the_player");
  }
  void hide_gun() { note("hide_gun"); }
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<bird_player_record>()
        .message<&bird_player_record::kill_the_player>("kill_the_player")
        .message<&bird_player_record::hide_gun>("hide_gun");
  }
};

class bird_test : public wave_test {
 protected:
  // Both component types are registered before the record is added to the player. The camera sits
  // 0.1 above the player, so a dive aimed at the camera can be told from one aimed at the player's
  // own position.
  bird_test() {
    bird_test_fade::register_type();
    bird_player_record::register_type();
    heard_ = player_->add_component<bird_player_record>();
    camera_ = &object("MainCamera", nullptr, player_->tf().position() + km::vec3(0, 0.1f, 0));
    camera_->set_tag("MainCamera");
    camera_->add_component<km::camera>();
    // Both parts of the pair hold 4.5, so a test can expect exactly 4.5 as the bird's speed
    // however it is taken from the pair.
    record_->speed_of_bird = km::vec2(4.5f, 4.5f);
    record_->speed_of_chasing = 12.0f;
  }
  // A test can end while the dive still holds the time scale at 0.2; setting it back to 1 keeps
  // the slow motion from outliving the test.
  ~bird_test() override { e().set_time_scale(1.0f); }

  // The way points: the container and `n` points below it.
  km::game_object& container(int n) {
    // The points are spread along x in steps of 10: with n = 3 their offsets are -15, -5 and 5. A
    // bird finds them through the container's tag, so the tests build the container before they
    // spawn the bird.
    km::game_object& c = object("BirdPoints", nullptr, km::vec3(0, 12, 10));
    c.set_tag("bird_moving_container");
    for (int i = 0; i < n; ++i) child(fmt::format("P{}", i), c, km::vec3(-15.0f + 10.0f * static_cast<float>(i), 0, 0));
    return c;
  }
  // The stage of the kill with its fade image (hidden until the effect shows it).
  void stage() {
    // The tests call this before spawning the bird. Switching the fade off holds its progress at 0
    // until the effect activates it, so a progress of 1 at the kill proves that the whole fade was
    // run.
    km::game_object& s = object("BirdEffect");
    s.set_tag("enemy_effect_controller");
    effect_ = s.add_component<enemy_effect_controller>();
    fade_object_ = &object("Fade");
    fade_ = fade_object_->add_component<bird_test_fade>();
    fade_object_->set_active(false);
    effect_->fade_in_object = fade_object_;
  }
  km::game_object& bird(km::vec3 at) {
    return *km::instantiate(content_template("templates/birds/bird.json"), at, km::identity());
  }
  // Dereferences the lookup at once, so it may be used only on an object that still carries the
  // component, not on a bird that has been shot and removed.
  static bird_movement_1& mv(km::game_object& b) { return *b.get_component<bird_movement_1>(); }

  bird_player_record* heard_ = nullptr;
  km::game_object* camera_ = nullptr;
  enemy_effect_controller* effect_ = nullptr;
  km::game_object* fade_object_ = nullptr;
  bird_test_fade* fade_ = nullptr;
};

TEST_F(bird_test, it_flies_among_the_points_below_its_container_never_to_the_container_nor_twice_running) {
  km::game_object& c = container(3);
  km::game_object& b = bird(km::vec3(0, 12, 10));
  bird_movement_1& m = mv(b);
  frames(1);
  // Three points make four entries, because the container itself takes slot 0. That is why the
  // loop below insists that index 0 is never chosen as a goal.
  ASSERT_EQ(m.way_points.size(), 4u);
  EXPECT_EQ(m.way_points[0].get(), &c);
  EXPECT_FLOAT_EQ(m.speed, 4.5f);
  EXPECT_FLOAT_EQ(m.chasing_speed, 12.0f);
  // The expected value is the clip's length divided by 1.5: 1.2 / 1.5 = 0.8 s. The dive test
  // relies on the same 0.8 s when it times the death.
  EXPECT_NEAR(m.kill_duration, 1.2f / 1.5f, 1e-5f) << "the kill clip lasts 1.2 s";
  EXPECT_TRUE(m.is_moving);
  std::set<int> visited;
  int changes = 0;
  int last = m.current_index;
  // Watches frame by frame, so no change of goal is missed. It stops after eight changes and gives
  // up after 90 seconds' worth of frames, so a bird that never arrives fails the count below
  // instead of hanging the test.
  for (int f = 0; f < 90 * second && changes < 8; ++f) {
    frames(1);
    if (m.current_index == last) continue;
    ++changes;
    EXPECT_NE(m.current_index, 0);
    last = m.current_index;
    visited.insert(last);
  }
  EXPECT_GE(changes, 8) << "it reaches point after point";
  EXPECT_GE(visited.size(), 2u);
  EXPECT_TRUE(b.get_component<km::animation_player>()->is_playing("bird_flap"));
}

TEST_F(bird_test, without_a_level_record_or_a_container_it_says_so_and_hovers) {
  // Without its tag the level record can't be found by a tag lookup. The bird then flies at 4.0
  // rather than the record's 4.5, and with no container built its list of way points stays empty.
  env_->set_tag("Untagged");
  km::game_object& b = bird(km::vec3(0, 12, 10));
  frames(2);
  EXPECT_TRUE(logged("Bird_Movement_1 ::: Not able to get env"));
  EXPECT_TRUE(logged("Birds Flying Container Could not found"));
  EXPECT_FLOAT_EQ(mv(b).speed, 4.0f);
  EXPECT_TRUE(mv(b).way_points.empty());
}

TEST_F(bird_test, with_one_point_below_its_container_it_keeps_that_point_instead_of_drawing_for_ever) {
  container(1);
  km::game_object& b = bird(km::vec3(0, 12, 10));
  frames(1);
  // The list holds the container at 0 and the single point at 1. As 0 is barred, 1 is the only
  // goal left, and a draw that insisted on a different index would never finish.
  EXPECT_EQ(mv(b).current_index, 1);
  seconds(10.0f);
  EXPECT_EQ(mv(b).current_index, 1);
}

TEST_F(bird_test, the_dive_slows_time_turns_the_view_and_ends_in_the_players_death_after_the_kill_clip) {
  container(3);
  stage();
  km::game_object& b = bird(km::vec3(0, 8, -10));
  bird_movement_1& m = mv(b);
  frames(2);
  b.send_message("start_shooting");
  EXPECT_TRUE(m.attack_mode);
  EXPECT_FALSE(m.is_moving);
  // The target is the camera's position at the moment of the alarm, stored as a point and not
  // followed afterwards; the camera is moved next to show this.
  EXPECT_EQ(m.final_target, camera_->tf().position());
  // A second alarm while diving changes nothing, even with the camera moved.
  camera_->tf().set_position(camera_->tf().position() + km::vec3(3, 0, 0));
  b.send_message("start_shooting");
  // The camera now stands 3 units to the side. Had the second alarm been acted on, the target
  // would have been taken again and would match the camera's new place.
  EXPECT_NE(m.final_target, camera_->tf().position());
  frames(2);
  EXPECT_TRUE(b.get_component<km::animation_player>()->is_playing("bird_dive"));

  ASSERT_TRUE(frames_until([&] { return m.is_effect_called; }, 10 * second));
  // The effect is due within 2 units of the target. At 12 units a second the bird covers 0.2 units
  // a frame, so the allowance of five frames adds 1 unit and the bound is 3.
  EXPECT_LT(km::distance(b.tf().position(), m.final_target), 2.0f + 12.0f * 5.0f / 60.0f);
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.2f);
  EXPECT_TRUE(fade_object_->active_self());
  const km::vec3 to_bird = km::normalized(b.tf().position() - player_->tf().position());
  EXPECT_GT(km::dot(player_->tf().forward(), to_bird), 0.99f) << "the view turns to the bird";
  // At this point the dive has only slowed time, shown the fade and turned the view; neither the
  // hidden rifle nor the kill may have been reported yet.
  EXPECT_TRUE(heard_->heard.empty());

  // The fade runs 0.5 s of slowed game time; then the kill takes the clip's 0.8 s.
  ASSERT_TRUE(frames_until([&] { return m.kill_the_player; }, 10 * second));
  // Taken in game time, the same clock that stamps kill_times, so the difference measured below
  // doesn't depend on the time scale.
  const double kill_from = e().time().time;
  EXPECT_GE(fade_->incrementStep, 1.0f);
  EXPECT_GE(heard_->count("hide_gun"), 1) << "each of the dive's two effect calls hides the rifle";
  ASSERT_TRUE(frames_until([&] { return m.player_killed; }, 20 * second));
  ASSERT_EQ(heard_->kill_times.size(), 1u);
  // The tolerance of 0.05 s equals three frames at full pace, which covers the rounding of the
  // start and of the end to whole frames.
  EXPECT_NEAR(heard_->kill_times[0] - kill_from, 0.8, 0.05);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_LT(km::distance(b.tf().position(), m.final_target), 1e-3f);
  EXPECT_TRUE(b.get_component<km::animation_player>()->is_playing("bird_recover"));

  // After the kill it flies again, but no longer changes point by distance.
  ASSERT_TRUE(frames_until([&] { return m.is_moving; }, 3 * second));
  // Sampled only once the bird is moving again, so a choice made while it recovers is not mistaken
  // for a change of point during the 20 seconds that follow.
  const int index = m.current_index;
  seconds(20.0f);
  EXPECT_EQ(m.current_index, index);
  EXPECT_EQ(heard_->count("kill_the_player"), 1);
}

TEST_F(bird_test, a_bird_shot_after_its_attack_slowed_the_game_gives_the_game_its_pace_back) {
  container(3);
  stage();
  km::game_object& b = bird(km::vec3(0, 8, -10));
  bird_movement_1& m = mv(b);
  frames(2);
  b.send_message("start_shooting");
  ASSERT_TRUE(frames_until([&] { return m.is_effect_called; }, 10 * second));
  EXPECT_FLOAT_EQ(e().time().time_scale, 0.2f);
  // Hits the bird in the middle of the slow motion, when the bird itself can no longer run the
  // rest of its attack. The time scale must still go back from 0.2 to 1.
  b.send_message("damage_is", 150.0f);
  frames(2);
  EXPECT_EQ(count_named("Bird(Clone)"), 0u);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  // Leaves time for any delayed step of the attack to show itself: a late effect call would slow
  // the game again or put a message in the player's record.
  seconds(3.0f);
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_TRUE(heard_->heard.empty()) << "no kill and no hidden rifle without the bird";
}

TEST_F(bird_test, while_the_kill_cam_runs_the_bird_freezes_in_place_animation_included) {
  container(3);
  km::game_object& b = bird(km::vec3(0, 12, 10));
  seconds(1.0f);
  kill_cam(true);
  // One frame passes under the kill cam before the position and the clip's time are read, so both
  // samples belong to the frozen state.
  frames(1);
  const km::vec3 at = b.tf().position();
  auto* anim = b.get_component<km::animation_player>();
  const float t = anim->state("bird_flap").time();
  // Sent while frozen: the bird must neither move on it now nor lose it. Once the kill cam ends,
  // the dive clip shows that the alarm was kept.
  b.send_message("start_shooting");
  seconds(2.0f);
  EXPECT_EQ(b.tf().position(), at);
  EXPECT_FLOAT_EQ(anim->state("bird_flap").time(), t);
  kill_cam(false);
  seconds(0.5f);
  EXPECT_NE(b.tf().position(), at);
  EXPECT_TRUE(anim->is_playing("bird_dive")) << "the alarm heard during the kill cam is acted on after it";
}

TEST_F(bird_test, a_rifle_shot_brings_the_bird_down) {
  container(3);
  km::game_object& b = bird(km::vec3(0, 12, 10));
  frames(1);
  EXPECT_TRUE(b.compare_tag("enemy_soldier")) << "the rifle's alarm reaches it";
  b.send_message("damage_is", 150.0f);
  frames(1);
  EXPECT_EQ(count_named("Bird(Clone)"), 0u);
}

// The content check: a level's environment with a bird must give it room to fly.
struct room_case {
  const char* name;
  const char* container;  // the environment's way-point object, "" none
  std::vector<std::string> findings;
};

class bird_room_test : public opponents_test, public ::testing::WithParamInterface<room_case> {
 protected:
  bird_room_test() {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/km_bird_rules_XXXXXX";
    folder_ = mkdtemp(pattern);
    // The project file names the scene, and the scene names the level, which gives the check a
    // complete small project to walk through.
    std::ofstream(folder_ / "project.json") << R"({"scenes": [{"name": "1", "file": "scenes/level.json"}]})";
  }
  ~bird_room_test() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_P(bird_room_test, a_bird_needs_two_way_points_below_its_container) {
  std::filesystem::create_directories(folder_ / "levels");
  std::filesystem::create_directories(folder_ / "scenes");
  const std::string container = GetParam().container;
  // The doubled braces are format escapes for single ones. An empty container also drops the
  // comma, so the JSON stays valid. The temporary stream closes at the end of the statement, so
  // the file is complete before the check reads it.
  std::ofstream(folder_ / "levels" / "birds.json") << fmt::format(
      R"({{"kestrelmoor": "template", "object": {{"name": "Env", "tag": "env", "children": [
          {{"name": "Bird", "components": [{{"type": "bird_movement_1"}}]}}{}{}]}}}})",
      container.empty() ? "" : ", ", container);
  // The same level is listed twice, yet each failing row expects its path only once.
  std::ofstream(folder_ / "scenes" / "level.json") << R"({"kestrelmoor": "scene", "objects": [
      {"name": "Starter", "components": [{"type": "game_starter", "fields": {
        "env_array": ["levels/birds.json", "levels/birds.json"]}}]}]})";
  km::content::content_system cs(e(), folder_);
  std::vector<std::string> found;
  for (const auto& err : km::content::check_all_content(cs)) {
    // The level scene also reports the environment it could not load; the finding is the file's own.
    if (err.message.find("bird") == std::string::npos || err.file.find("levels/birds.json") == std::string::npos)
      continue;
    // Only the path is compared, so a message may be reworded as long as it still contains "bird",
    // which the filter above needs.
    found.push_back(err.path);
  }
  EXPECT_EQ(found, GetParam().findings);
}

// Nested points count like direct ones: A with B below it makes two. With one point the finding
// names the container; without a container there is nothing else to name, so it falls on the
// bird's component. Each row's name becomes part of its test's name.
INSTANTIATE_TEST_SUITE_P(
    rows, bird_room_test,
    ::testing::Values(room_case{"two_points",
                                R"({"name": "Points", "tag": "bird_moving_container",
                  "children": [{"name": "A"}, {"name": "B"}]})",
                                {}},
                      room_case{"nested_points_count",
                                R"({"name": "Points", "tag": "bird_moving_container",
                  "children": [{"name": "A", "children": [{"name": "B"}]}]})",
                                {}},
                      room_case{"one_point",
                                R"({"name": "Points", "tag": "bird_moving_container", "children": [{"name": "A"}]})",
                                {"/objects/Env/Points"}},
                      room_case{"no_container", "", {"/objects/Env/Bird/components/bird_movement_1"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
