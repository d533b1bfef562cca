// Shared by the wave-level tests: a small wave level built in code on the game's content. A
// flat 80 m square of ground tagged "sand" with a navigation mesh baked from it, the player at
// the south edge, the HUD (InGameGUI and GameManager), the voice object recording its cues, the
// level record on "env" with soldier start points in the north, and the point lists by their
// tags: wandering points, firing points (blockers and a pillar), car and helicopter start and
// end points.
#pragma once

#include <string>
#include <vector>

#include "level/array_start_pos.h"
#include "opponents/class_of_trans.h"
#include "opponents/dest_positions.h"
#include "opponents/position_distributor.h"
#include "opponents/target_properties.h"
#include "opponents_fixture.h"
#include "platform/animation/animation.h"
#include "platform/core/static_fields.h"
#include "platform/navigation/navigation.h"

namespace km_test {

inline constexpr int second = 60;  // frames

// The wave cues the voice object and the main camera hear.
class wave_cue_record : public message_recorder {
  KM_COMPONENT(wave_cue_record, message_recorder)
 public:
  void play_wave_sound() { note("play_wave_sound"); }
  void heli_destroy_sound_func() { note("heli_destroy_sound_func"); }
  void play_fire_sound() { note("play_fire_sound"); }
  void play_enemy_die_sound() { note("play_enemy_die_sound"); }
  void play_under_heavy_fire() { note("play_under_heavy_fire"); }
  void play_mission_accomplished() { note("play_mission_accomplished"); }

  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<wave_cue_record>()
        .message<&wave_cue_record::play_wave_sound>("play_wave_sound")
        .message<&wave_cue_record::heli_destroy_sound_func>("heli_destroy_sound_func")
        .message<&wave_cue_record::play_fire_sound>("play_fire_sound")
        .message<&wave_cue_record::play_enemy_die_sound>("play_enemy_die_sound")
        .message<&wave_cue_record::play_under_heavy_fire>("play_under_heavy_fire")
        .message<&wave_cue_record::play_mission_accomplished>("play_mission_accomplished");
  }
};

class wave_test : public opponents_test {
 protected:
  static constexpr float half = 40.0f;  // m from the centre to each edge of the ground

  wave_test() {
    kestrelmoor::GameManager::level_no = 1;
    kestrelmoor::GameManager::humvee_destroyed = 0;
    kestrelmoor::GameManager::waves_completed = false;
    wave_cue_record::register_type();
    ground_ = &object("Ground", nullptr, km::vec3(0, -0.5f, 0));
    ground_->set_tag("sand");
    ground_->add_component<km::physics::box_collider>()->set_size(km::vec3(2 * half, 1, 2 * half));
    ground_->add_component<km::nav::nav_mesh_source>();
    player_ = &player_body(km::vec3(0, 1.6f, -30));
    hud_object_ = &object("HUD");
    hud_object_->set_tag("ingamegui");
    hud_ = hud_object_->add_component<kestrelmoor::InGameGUI>();
    hud_->enemies_killed_count = object("Kills", hud_object_).add_component<km::ui::text_label>();
    game_manager_ = hud_object_->add_component<kestrelmoor::GameManager>();
    km::game_object& v = object("Voice");
    v.set_tag("interactive_sound");
    voice_ = v.add_component<wave_cue_record>();
    env_ = &object("Env");
    env_->set_tag("env");
    record_ = env_->add_component<kestrelmoor::array_start_pos>();
  }
  ~wave_test() override {
    if (golden_registered_) km::static_fields::instance().remove("golden_effect_controller.is_golden_bullet");
  }

  // A scene point named `name` at `at`.
  km::game_object& point(const std::string& name, km::vec3 at) { return object(name, nullptr, at); }

  // `n` points in a row from `first`, `step` apart.
  std::vector<km::ref<km::game_object>> row(const std::string& prefix, int n, km::vec3 first, km::vec3 step) {
    std::vector<km::ref<km::game_object>> out;
    for (int i = 0; i < n; ++i)
      out.emplace_back(&point(fmt::format("{}{}", prefix, i), first + step * static_cast<float>(i)));
    return out;
  }

  // The soldiers' start points in the level record.
  void start_points(int n) { record_->array_enemy_pos = row("Start", n, km::vec3(-10, 0, 25), km::vec3(3, 0, 0)); }

  // A point list on a new object tagged `tag`.
  kestrelmoor::class_of_trans& list(std::string_view tag, std::vector<km::ref<km::game_object>> points) {
    km::game_object& o = object(std::string(tag));
    o.set_tag(tag);
    auto* l = o.add_component<kestrelmoor::class_of_trans>();
    l->trasn = std::move(points);
    return *l;
  }

  kestrelmoor::position_distributor& wandering(int n, km::vec3 first = km::vec3(-12, 0, 5),
                                               km::vec3 step = km::vec3(6, 0, 0)) {
    km::game_object& o = object("Wander");
    o.set_tag("dest_wand");
    auto* d = o.add_component<kestrelmoor::position_distributor>();
    d->wandering_pos = row("W", n, first, step);
    distributor_ = d;
    return *d;
  }

  // Firing points: `blockers` low covers, then `pillars` pillars with their step-out point 3 m east.
  kestrelmoor::dest_positions& firing(int blockers, int pillars = 0) {
    km::game_object& o = object("Firing");
    o.set_tag("dest_pos");
    auto* d = o.add_component<kestrelmoor::dest_positions>();
    for (int i = 0; i < blockers + pillars; ++i) {
      km::game_object& p = point(fmt::format("F{}", i), km::vec3(-15.0f + 6.0f * static_cast<float>(i), 0, -5));
      auto* props = p.add_component<kestrelmoor::target_properties>();
      if (i < blockers) {
        props->is_blocker = true;
      } else {
        props->is_pillar = true;
        props->pillar_new_destination = &point(fmt::format("F{}out", i), p.tf().position() + km::vec3(3, 0, 0));
      }
      d->dest_pos.emplace_back(&p);
    }
    return *d;
  }

  // The kill cam's class-wide flag, as the kill cam registers it.
  void kill_cam(bool on) {
    golden_ = on;
    if (!golden_registered_) km::static_fields::instance().add("golden_effect_controller.is_golden_bullet", &golden_);
    golden_registered_ = true;
  }

  int wandering_count_free() { return distributor_ != nullptr ? distributor_->wandering().free_count() : -1; }

  km::animator* anim_of(km::game_object& o) { return o.get_component<km::animator>(); }
  std::string state_of(km::game_object& o) {
    km::animator* a = anim_of(o);
    return a != nullptr ? std::string(a->current_state_info(0).name) : "";
  }
  // Frames until `done` holds, at most `limit`; false when it never did.
  template <typename Fn>
  bool frames_until(Fn done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  float flat_distance(const km::game_object& a, km::vec3 b) const {
    km::vec3 d = a.tf().position() - b;
    d.y = 0;
    return km::magnitude(d);
  }

  km::game_object* ground_ = nullptr;
  km::game_object* player_ = nullptr;
  km::game_object* hud_object_ = nullptr;
  kestrelmoor::InGameGUI* hud_ = nullptr;
  kestrelmoor::GameManager* game_manager_ = nullptr;
  wave_cue_record* voice_ = nullptr;
  km::game_object* env_ = nullptr;
  kestrelmoor::array_start_pos* record_ = nullptr;
  kestrelmoor::position_distributor* distributor_ = nullptr;
  bool golden_ = false;
  bool golden_registered_ = false;
};

}  // namespace km_test
