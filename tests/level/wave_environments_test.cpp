// The wave levels' environments as built, loaded through the level scene: each level gets the
// sky, light and fog its table gives it, the point lists the spawner and the soldiers look up
// are there and usable (every start reaches its destinations on the navigation mesh, every
// helicopter comes down on sand, every firing point shows from the post), and the player on the
// post takes damage to 100 and loses the level, and is healed by the medic kit.
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../game_test.h"
#include "frontend/game_manager1.h"
#include "level/array_start_pos.h"
#include "level/env_start_meta.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "level/lookups.h"
#include "opponents/enemy_spawner.h"
#include "platform/content/scene_loader.h"
#include "platform/core/service.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "sniper/fps_input_controller.h"
#include "sniper/gun.h"
#include "sniper/in_game_gui.h"
#include "sniper/interactive_sound.h"
#include "sniper/lookups.h"
#include "sniper/mouse_look.h"
#include "sniper/play_fx.h"
#include "sniper/player_damage_controller.h"

namespace km_test {
namespace {

namespace tags = kestrelmoor::tags;
using kestrelmoor::env_start_meta;
using kestrelmoor::GameManager;

struct wave_level {
  const char* name;
  int level;
  const char* root;  // the environment's root object, cloned
  const char* sky;   // the sky the level is dressed in
  bool sun_tinted;   // the mixed mode also colours the sun
};
void PrintTo(const wave_level& w, std::ostream* os) { *os << w.name; }

class WaveEnvironment : public game_test, public ::testing::WithParamInterface<wave_level> {
 protected:
  WaveEnvironment() : game_test(5), saved_look_(km::render::settings()) {
    GameManager::level_no = GetParam().level;
    prefs().set_float("sound_value", 1.0f);
    EXPECT_TRUE(session_->scenes()->load_now("1"));
    frames(2);
    env_ = e().find_with_tag(tags::env);
  }
  ~WaveEnvironment() override { km::render::settings() = saved_look_; }

  km::game_object& tagged(std::string_view tag) {
    km::game_object* o = e().find_with_tag(tag);
    EXPECT_NE(o, nullptr) << tag;
    return o != nullptr ? *o : *env_;
  }
  std::vector<km::vec3> points_of(std::string_view tag) {
    std::vector<km::vec3> out;
    for (km::transform* t : tagged(tag).tf().children()) out.push_back(t->position());
    return out;
  }
  void start_the_level() {
    auto starters = e().find_objects_of_type<kestrelmoor::game_starter>();
    ASSERT_EQ(starters.size(), 1u);
    starters[0]->start_the_game();
    frames(1);
  }

  km::game_object* env_ = nullptr;

 private:
  km::render_settings saved_look_;
};

std::string at(const km::vec3& p) { return fmt::format("({:.0f}, {:.0f}, {:.0f})", p.x, p.y, p.z); }

TEST_P(WaveEnvironment, IsDressedInItsLevelsSkyLightAndFog) {
  const wave_level& w = GetParam();
  ASSERT_NE(env_, nullptr);
  EXPECT_EQ(env_->name(), std::string(w.root) + "(Clone)");
  const auto* meta = env_->get_component<env_start_meta>();
  ASSERT_NE(meta, nullptr);
  ASSERT_GE(meta->chosen_sky, 0);
  const auto& sky = meta->skyboxes[static_cast<std::size_t>(meta->chosen_sky)];
  EXPECT_EQ(sky.path(), fmt::format("levels/skies/{}.json", w.sky));
  const km::render_settings& look = km::render::settings();
  EXPECT_EQ(look.skybox, sky.shared());
  const km::color& c = meta->ambient_color[static_cast<std::size_t>(meta->chosen_sky)];
  EXPECT_FLOAT_EQ(look.ambient_light.r, c.r);
  EXPECT_FLOAT_EQ(look.fog_color.g, c.g);
  EXPECT_GE(look.fog_density, env_start_meta::fog_min);
  EXPECT_LE(look.fog_density, env_start_meta::fog_max);
  // The environment's own sun lights the level, not the level scene's default one.
  km::light* sun = km::light::sun();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun, meta->dir_light.get());
  if (w.sun_tinted) {
    EXPECT_FLOAT_EQ(sun->tint.b, c.b);
  }
  EXPECT_TRUE(errors().empty()) << fmt::format("{}", fmt::join(errors(), "\n"));
}

TEST_P(WaveEnvironment, HasEveryPointListTheWavesNeed) {
  ASSERT_NE(env_, nullptr);
  const struct {
    std::string_view tag;
    std::size_t at_least;
  } lists[] = {{tags::humvee_spawn_pos, 2}, {tags::humvee_end_pos, 3}, {tags::heli_spawn_pos, 2},
               {tags::heli_dest_pos, 3},    {tags::dest_wand, 12},     {tags::dest_pos, 12}};
  for (const auto& l : lists) EXPECT_GE(points_of(l.tag).size(), l.at_least) << l.tag;
  const auto* record = env_->get_component<kestrelmoor::array_start_pos>();
  ASSERT_NE(record, nullptr);
  EXPECT_GE(record->array_enemy_pos.size(), 8u);
  for (const auto& p : record->array_enemy_pos) EXPECT_TRUE(p) << "a soldier start that is not set";
  EXPECT_GT(record->rot_x_limits.x, record->rot_x_limits.y) << "the look's yaw limits";
}

// A helicopter shot down falls about straight down from where it hovers.
TEST_P(WaveEnvironment, HelicoptersComeDownOnSand) {
  for (const km::vec3& hover : points_of(tags::heli_dest_pos)) {
    for (const km::vec3& drift : {km::vec3(0), km::vec3(6, 0, 0), km::vec3(-6, 0, 4), km::vec3(0, 0, -6)}) {
      km::ray_hit hit;
      ASSERT_TRUE(km::physics::raycast(hover + drift, km::vec3(0, -1, 0), hit, 100.0f)) << at(hover + drift);
      ASSERT_TRUE(hit.object);
      EXPECT_EQ(hit.object->tag(), tags::sand) << at(hover + drift) << " lands on " << hit.object->name();
    }
  }
}

// Shot down on its way in, anywhere between where it appears and where it hovers, a helicopter
// lands on something the physics meets (and is counted): beyond the post's ground it would
// otherwise fall for ever and the level could not be won.
TEST_P(WaveEnvironment, HelicoptersShotOnTheirWayInLandOnSomething) {
  for (const km::vec3& from : points_of(tags::heli_spawn_pos)) {
    for (const km::vec3& to : points_of(tags::heli_dest_pos)) {
      for (int i = 0; i <= 10; ++i) {
        const km::vec3 p = from + (to - from) * (static_cast<float>(i) / 10.0f);
        km::ray_hit hit;
        EXPECT_TRUE(km::physics::raycast(p, km::vec3(0, -1, 0), hit, 500.0f) && hit.object)
            << "nothing under " << at(p) << " on the way from " << at(from) << " to " << at(to);
      }
    }
  }
}

// Soldiers walk from their starts to every wandering and firing point, cars drive from every
// start to every stop.
TEST_P(WaveEnvironment, TheNavigationMeshLinksStartsToDestinations) {
  ASSERT_NE(env_, nullptr);
  km::nav::nav_system* nav = km::service<km::nav::nav_system>();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->ensure_mesh());
  std::vector<std::string> cut_off;
  auto check = [&](const km::vec3& from, const km::vec3& to, const char* what) {
    km::nav::nav_path path;
    if (!nav->calculate_path(from, to, path) || !path.complete)
      cut_off.push_back(fmt::format("{} {} -> {}", what, at(from), at(to)));
  };
  std::vector<km::vec3> starts;
  for (const auto& p : env_->get_component<kestrelmoor::array_start_pos>()->array_enemy_pos)
    if (p) starts.push_back(p->tf().position());
  for (const km::vec3& s : starts) {
    for (const km::vec3& d : points_of(tags::dest_pos)) check(s, d, "soldier");
    for (const km::vec3& d : points_of(tags::dest_wand)) check(s, d, "patrol");
  }
  for (const km::vec3& s : points_of(tags::humvee_spawn_pos))
    for (const km::vec3& d : points_of(tags::humvee_end_pos)) check(s, d, "car");
  EXPECT_TRUE(cut_off.empty()) << fmt::format("{}", fmt::join(cut_off, "\n"));
}

// A soldier standing up to fire from his firing point shows over his cover from the post.
TEST_P(WaveEnvironment, EveryFiringPointShowsFromThePost) {
  km::camera* cam = km::camera::main();
  ASSERT_NE(cam, nullptr);
  const km::vec3 eye = cam->owner().tf().position();
  std::vector<std::string> hidden;
  for (const km::vec3& p : points_of(tags::dest_pos)) {
    const km::vec3 chest = p + km::vec3(0, 1.4f, 0);
    km::ray_hit hit;
    if (km::physics::linecast(eye, chest, hit) && hit.object)
      hidden.push_back(fmt::format("{} behind {}", at(p), hit.object->name()));
  }
  EXPECT_TRUE(hidden.empty()) << fmt::format("{}", fmt::join(hidden, "\n"));
}

TEST_P(WaveEnvironment, ThePlayerOnThePostLosesTheLevelAtAHundredDamage) {
  start_the_level();
  km::game_object& player = tagged(tags::player);
  auto* damage = player.get_component<kestrelmoor::player_damage_controller>();
  ASSERT_NE(damage, nullptr);
  ASSERT_TRUE(damage->damage_shower_texture);
  EXPECT_FALSE(damage->damage_shower_texture->enabled());
  kestrelmoor::InGameGUI* hud = kestrelmoor::find_hud(e());
  ASSERT_NE(hud, nullptr);
  for (float hit : {60.0f, 30.0f}) {
    player.send_message("make_damage", hit);
    seconds(1.3f);
  }
  EXPECT_EQ(hud->player_health, 10);
  player.send_message("use_medic_kit");
  EXPECT_EQ(hud->player_health, 100);
  for (float hit : {60.0f, 40.0f}) {
    player.send_message("make_damage", hit);
    seconds(1.3f);
  }
  EXPECT_TRUE(damage->is_player_dead);
  seconds(2.0f);
  EXPECT_TRUE(hud->is_game_ended);
  EXPECT_FALSE(hud->game_status) << "lost";
  EXPECT_TRUE(hud->level_fail_panel->active_self());
}

// Every cue a wave level sends has a sound in this level (the first wave cue of a level is
// silent by design, so it is sent twice).
TEST_P(WaveEnvironment, TheWaveCuesPlayRealSounds) {
  start_the_level();
  kestrelmoor::interactive_sound_player* voice = kestrelmoor::find_voice();
  ASSERT_NE(voice, nullptr);
  ASSERT_FALSE(voice->wave_sounds.empty());
  for (const auto& c : voice->wave_sounds) EXPECT_TRUE(c && c->length() > 0.3f) << "a wave line";
  for (const char* cue : {"play_wave_sound", "heli_destroy_sound_func", "play_fire_sound", "play_dont_waste_bulet",
                          "play_head_shot", "barrel_shot_sound", "play_golden_shot", "play_enemy_die_sound"}) {
    voice->audio_player->stop();
    voice->owner().send_message(cue);
    if (std::string_view(cue) == "play_wave_sound") voice->owner().send_message(cue);
    EXPECT_TRUE(voice->audio_player->is_playing()) << cue;
  }
  km::camera* cam = km::camera::main();
  ASSERT_NE(cam, nullptr);
  auto* fx = cam->owner().get_component<kestrelmoor::play_fxx>();
  ASSERT_NE(fx, nullptr);
  auto* source = cam->owner().get_component<km::audio_source>();
  ASSERT_NE(source, nullptr);
  for (const char* cue : {"play_under_heavy_fire", "play_request_air_strike", "play_click_sound"}) {
    source->stop();
    cam->owner().send_message(cue);
    EXPECT_TRUE(source->is_playing()) << cue;
  }
  EXPECT_TRUE(errors().empty()) << fmt::format("{}", fmt::join(errors(), "\n"));
}

// Helpers of the shooting test: the first transform named `name` under `t`, depth first.
km::transform* descendant(km::transform& t, std::string_view name) {
  for (km::transform* c : t.children()) {
    if (c->owner().name() == name) return c;
    if (km::transform* d = descendant(*c, name)) return d;
  }
  return nullptr;
}

// The rig, the soldiers and the spawner together: the view turned onto each soldier of the first
// wave in turn (as a drag would, through the look's asked-for yaw and pitch) and the rig's fire
// control pressed shoots him down; with the wave down the spawner sends the second, and the
// player has taken fire meanwhile (his trigger reaches his damage account).
TEST_P(WaveEnvironment, TheRigsFireControlShootsTheFirstWaveDown) {
  start_the_level();
  seconds(2.0f);  // the opening swing
  km::game_object& player = tagged(tags::player);
  auto* input = player.get_component<kestrelmoor::FPSInputController>();
  ASSERT_NE(input, nullptr);
  km::transform* head_t = player.tf().find("Head");
  ASSERT_NE(head_t, nullptr);
  auto* look = head_t->owner().get_component<kestrelmoor::MouseLook>();
  ASSERT_NE(look, nullptr);
  auto* spawner = env_->get_component<kestrelmoor::enemy_spawner>();
  ASSERT_NE(spawner, nullptr);
  const int wave = spawner->max_of_wave;
  ASSERT_GT(wave, 0);
  for (int i = 0; i < 120 && static_cast<int>(e().count_with_tag(tags::enemy_soldier)) < wave; ++i) frames(1);
  ASSERT_EQ(static_cast<int>(e().count_with_tag(tags::enemy_soldier)), wave);
  seconds(20.0f);  // at their firing points
  const int killed_before = GameManager::soldier_killed;
  int shots = 0;
  for (int attempt = 0; attempt < 80 && spawner->current_wave == 1 && e().count_with_tag(tags::enemy_soldier) > 0;
       ++attempt) {
    // Each soldier in turn: one crouched behind his cover now is tried again when he stands.
    const std::vector<km::game_object*> alive = e().find_all_with_tag(tags::enemy_soldier);
    ASSERT_FALSE(alive.empty());
    km::game_object* soldier = alive[static_cast<std::size_t>(attempt) % alive.size()];
    // Wait for the bolt and the cooldown, keeping the view on the soldier (he may move).
    kestrelmoor::Gun* gun = nullptr;
    for (kestrelmoor::Gun* g : e().find_objects_of_type<kestrelmoor::Gun>()) gun = g;
    ASSERT_NE(gun, nullptr);
    for (int i = 0; i < 600; ++i) {
      km::transform* aim = descendant(soldier->tf(), "Head");
      if (aim == nullptr) aim = descendant(soldier->tf(), "Spine");
      const km::vec3 target = aim != nullptr ? aim->position() : soldier->tf().position() + km::vec3(0, 1.1f, 0);
      const km::vec3 d = target - head_t->position();
      const float yaw = glm::degrees(std::atan2(d.x, d.z)) - player.tf().local_euler_angles().y;
      const float pitch = glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
      look->rotationX = look->rotationXtemp = yaw;
      look->rotationY = look->rotationYtemp = pitch;
      head_t->set_local_rotation(km::euler(-pitch, yaw, 0.0f));
      if (gun->gunState == kestrelmoor::Gun::ready && i > 20) break;
      frames(1);
    }
    input->shoot_pressed();
    ++shots;
    frames(3);
  }
  EXPECT_GE(GameManager::soldier_killed - killed_before, wave) << shots << " shots";
  for (int i = 0; i < 120 && spawner->current_wave < 2; ++i) frames(1);
  EXPECT_EQ(spawner->current_wave, 2) << "the second wave is sent once the first is down";
  auto* damage = player.get_component<kestrelmoor::player_damage_controller>();
  ASSERT_NE(damage, nullptr);
  EXPECT_GT(damage->overall_damage, 0.0f) << "the soldiers' fire reaches the player";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WaveEnvironment,
    ::testing::Values(wave_level{"level_1_desert_noon", 1, "WaveDesert", "desert_noon", true},
                      wave_level{"level_2_village_morning", 2, "WaveVillage", "village_morning", false},
                      wave_level{"level_4_desert_dusk", 4, "WaveDesert", "desert_dusk", true},
                      wave_level{"level_5_yard_moonlit", 5, "WaveYardDrop", "yard_moonlit", false},
                      wave_level{"level_7_yard_dawn_mist", 7, "WaveYardCrows", "yard_dawn_mist", false},
                      wave_level{"level_8_yard_sodium", 8, "WaveYardFuel", "yard_sodium", false}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km_test
