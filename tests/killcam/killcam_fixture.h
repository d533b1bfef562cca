// The kill cam's scene tests: the game's golden-bullet templates fired at a soldier stand-in
// from a player stand-in, with the voice, the scope overlay and the rifle in hand as small
// objects; each records what it hears. A player's "zoom_pressed" toggles the scope as the rig's
// input would. Frame logs write down the time scale and the golden flag of every frame.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "../game_test.h"
#include "killcam/golden_effect_controller.h"
#include "platform/core/engine.h"
#include "platform/core/service.h"
#include "sniper/gun.h"

namespace km_test {

class killcam_record : public message_recorder {
  KM_COMPONENT(killcam_record, message_recorder)
 public:
  void damage_is(float v) { note(fmt::format("damage_is({})", v)); }
  void zoom_pressed() {
    kestrelmoor::Gun::Zooming = !kestrelmoor::Gun::Zooming;
    note("zoom_pressed");
  }
  void play_golden_shot() { note("play_golden_shot"); }
  void play_head_shot() { note("play_head_shot"); }
  void golden_shot_stop_navmesh_agent() { note("golden_shot_stop_navmesh_agent"); }

  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    using R = killcam_record;
    km::type_builder<R>()
        .message<&R::damage_is>("damage_is")
        .message<&R::zoom_pressed>("zoom_pressed")
        .message<&R::play_golden_shot>("play_golden_shot")
        .message<&R::play_head_shot>("play_head_shot")
        .message<&R::golden_shot_stop_navmesh_agent>("golden_shot_stop_navmesh_agent");
  }
};

inline constexpr const char* plain_bullet = "templates/killcam/golden_bullet.json";
inline constexpr const char* xray_bullet = "templates/killcam/golden_bullet_xray.json";

class killcam_test : public game_test {
 protected:
  killcam_test() : game_test(11) {
    killcam_record::register_type();
    reset_shared();
    player_ = &make("Player", "Player");
    player_rec_ = player_->add_component<killcam_record>();
    voice_rec_ = make("Voice", "interactive_sound").add_component<killcam_record>();
    soldier_ = &object("Soldier", nullptr, km::vec3(0, 0, 30));
    soldier_->set_tag("enemy_soldier");
    soldier_rec_ = soldier_->add_component<killcam_record>();
    soldier_rec_->copy_to = &soldier_heard_;  // a soldier may be removed mid-test
    scope_ = &make("ScopeOverlay", "zoom_panel");
    scope_->set_active(false);
  }
  ~killcam_test() override { reset_shared(); }

  static void reset_shared() {
    kestrelmoor::golden_effect_controller::is_golden_bullet = false;
    kestrelmoor::Gun::Zooming = false;
    kestrelmoor::Gun::flag_alarmed = false;
    if (km::engine* en = km::service<km::engine>()) en->set_time_scale(1.0f);
  }

  // The rifle's hand-over: the template at the muzzle, told its target point and object.
  km::game_object* fire(const char* path, km::game_object* target, km::vec3 point = km::vec3(0, 1.3f, 30)) {
    km::asset_ref<km::prefab> t = content_template(path);
    km::game_object* b = km::instantiate(t, muzzle, km::identity());
    if (b == nullptr) return nullptr;
    bullet_ = km::ref<km::game_object>(b);
    b->send_message("set_final_target", point);
    if (target != nullptr) b->send_message("set_final_gb", km::ref<km::game_object>(target));
    return b;
  }
  kestrelmoor::golden_effect_controller* flight() const {
    km::game_object* b = bullet_.get();
    return b != nullptr ? b->get_component<kestrelmoor::golden_effect_controller>() : nullptr;
  }

  struct frame_log {
    float time_scale;
    bool golden;
    bool bullet;   // the bullet is still there
    bool camera;   // the kill-cam camera is still there
    double flown;  // game seconds since the fire
  };
  // Frames until the bullet and its camera are both gone, at most `max_seconds` of frames.
  std::vector<frame_log> run_kill_cam(float max_seconds = 30.0f) {
    std::vector<frame_log> out;
    const double start = now();
    for (int i = 0; i < static_cast<int>(max_seconds * 60.0f); ++i) {
      frames(1);
      const bool cam = count_named("KillCam") > 0;
      out.push_back({e().time().time_scale, kestrelmoor::golden_effect_controller::is_golden_bullet,
                     static_cast<bool>(bullet_) && !bullet_->destroy_pending(), cam, now() - start});
      if (!out.back().bullet && !cam) break;
    }
    return out;
  }

  const km::vec3 muzzle{0, 1.6f, 1.0f};
  km::game_object* player_ = nullptr;
  km::game_object* soldier_ = nullptr;
  km::game_object* scope_ = nullptr;
  killcam_record* player_rec_ = nullptr;
  killcam_record* voice_rec_ = nullptr;
  killcam_record* soldier_rec_ = nullptr;
  km::ref<km::game_object> bullet_;
  std::vector<std::string> soldier_heard_;
  int soldier_heard(std::string_view what) const {
    return static_cast<int>(std::count_if(soldier_heard_.begin(), soldier_heard_.end(),
                                          [&](const std::string& s) { return s.rfind(what, 0) == 0; }));
  }
};

}  // namespace km_test
