// On level_fixture's game session (physics, input, UI), a small rail level built in code: the
// player with his head, main camera (with its focus aid) and scope camera, his HUD canvas with
// the scope overlays, target marker, crosshair, hide button and one more HUD control, a first
// waypoint with soldiers (and optionally a civilian and a cover), a second waypoint, and a wall
// in front for the scope's centre line to land on. Fingers, keys and frames are driven by hand.
#pragma once

#include <string>
#include <string_view>

#include "frontend/game_manager1.h"
#include "level/array_start_pos.h"
#include "level/focus_on_enemy.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_waypoint.h"
#include "level_fixture.h"
#include "opponents/civilian.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_damage.h"
#include "opponents/tvx_hittable.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "sniper/interactive_sound.h"

namespace km_test {

struct rig_options {
  bool wall = true;                           // a wall 10 units ahead: the scope's centre line lands on it
  bool cover = false;                         // the first waypoint names a hiding object
  km::vec3 cover_offset{0.3f, -0.95f, 0.4f};  // where it stands from the waypoint
  bool auto_hide = false;
  bool civilian = false;  // the first waypoint lists a civilian, hidden far ahead
  int soldiers = 1;
  bool look_at_enemies = true;
  float free_look = 0.0f;
  float yaw = 0.0f;  // of the first waypoint
  float start_delay = 0.0f;
  float move_delay = 0.0f;     // of the first waypoint
  bool scope_picture = false;  // the scope camera draws into a picture of its own, as in the game
};

class rail_rig : public level_fixture {
 protected:
  static constexpr int zoom_mask = 0x0F;
  static constexpr int unzoom_mask = 0x01;

  rail_rig() : level_fixture(7) { kestrelmoor::GameManager1::sound_volume = 1.0f; }

  km::input::input_system& in() { return *session_->input(); }

  km::game_object& element(std::string_view name, km::game_object& parent, km::vec2 size, km::vec2 at = km::vec2(0.0f),
                           km::vec2 anchor = km::vec2(0.5f)) {
    km::game_object& o = child(name, parent);
    o.set_layer(5);
    auto* rt = o.add_component<km::ui::rect_transform>();
    rt->set_anchors(anchor, anchor);
    rt->set_size_delta(size);
    rt->set_anchored_position(at);
    return o;
  }

  void set_sensitivity_pref(float v) { session_->prefs().set_float("sen_value", v); }

  // Builds the level and starts the controller (its first frame included).
  Tavix::TVXGameController& build(const rig_options& opt = {}) {
    opt_ = opt;
    km::game_object& hud = object("HUD");
    hud.set_tag("ingamegui");
    hud.add_component<kestrelmoor::GameManager>();
    km::game_object& voice = object("Voice");
    voice_source_ = voice.add_component<km::audio_source>();
    voice_source_->play_on_awake = false;
    voice_ = voice.add_component<kestrelmoor::interactive_sound_player>();
    km::content::error_list errors;
    cue_ = session_->content()->load_as<km::audio_clip>("sounds/voice/play_dont_waste_bulet.ogg", errors);  // 1.4 s
    EXPECT_TRUE(errors.empty());

    soldier_ = soldier_template();
    env_ = &object("Env");
    env_->set_tag("env");
    env_->add_component<kestrelmoor::array_start_pos>()->enemy_prefab = {soldier_};

    km::game_object& p = child("Player", *env_);
    p.set_tag("Player");
    player_ = p.add_component<Tavix::TVXPlayer>();
    head_ = &child("Head", p, km::vec3(0, 1.6f, 0));
    km::game_object& main = child("MainCamera", *head_);
    main.set_tag("MainCamera");
    main_camera_ = main.add_component<km::camera>();
    focus_ = main.add_component<Tavix::FocusOnEnemy>();
    focus_->player = km::ref<km::game_object>(head_);
    km::game_object& scope = child("ScopeCamera", *head_);
    scope_camera_ = scope.add_component<km::camera>();
    if (opt.scope_picture) scope_camera_->set_target_texture(std::make_shared<km::render_texture>(96, 64));

    canvas_ = &object("GameCanvas");
    canvas_->set_layer(5);
    canvas_->add_component<km::ui::rect_transform>();
    canvas_->add_component<km::ui::canvas>();
    scope_parent_ = &element("ScopeParent", *canvas_, km::vec2(10.0f));
    scope_panel_ = &element("Scope", *scope_parent_, km::vec2(640.0f));
    element("View", *scope_panel_, km::vec2(640.0f)).add_component<km::ui::raw_image>()->raycast_target = false;
    scope_panel_->set_active(false);
    unscope_panel_ = &element("Unscope", *scope_parent_, km::vec2(72.0f));
    unscope_panel_->add_component<km::ui::image>()->raycast_target = false;
    targeter_ = &element("Targeter", *canvas_, km::vec2(40.0f));
    targeter_->add_component<km::ui::image>()->raycast_target = false;
    targeter_->set_active(false);
    crosshair_ = &element("Crosshair", *canvas_, km::vec2(56.0f));
    crosshair_->add_component<km::ui::image>()->raycast_target = false;
    hide_ = &element("ButtonHide", *canvas_, km::vec2(200.0f), km::vec2(100.0f), km::vec2(0.0f));
    hide_->add_component<km::ui::image>()->raycast_target = true;
    hide_button_ = hide_->add_component<km::ui::button>();
    hide_->set_active(false);
    // Another HUD control a thumb may rest on, bottom right.
    element("Pad", *canvas_, km::vec2(200.0f), km::vec2(-100.0f, 100.0f), km::vec2(1.0f, 0.0f))
        .add_component<km::ui::image>()
        ->raycast_target = true;

    player_->playerHead = km::ref<km::game_object>(head_);
    player_->gameCanvas = km::ref<km::game_object>(canvas_);
    player_->scopeCamera = km::ref<km::game_object>(&scope);
    player_->scope = km::ref<km::game_object>(scope_panel_);
    player_->unscope = km::ref<km::game_object>(unscope_panel_);
    player_->targeter = km::ref<km::game_object>(targeter_);
    player_->crosshair = km::ref<km::game_object>(crosshair_);
    player_->zoom = zoom_mask;
    player_->unzoom = unzoom_mask;
    player_->autoHide = opt.auto_hide;

    w1_ = &waypoint("W1", km::vec3(0.0f), opt.yaw);
    w2_ = &waypoint("W2", km::vec3(0, 0, 5), 0.0f);
    w1_->nextWaypoint = {km::ref<Tavix::TVXWaypoint>(w2_)};
    w1_->lookAtEnemies = opt.look_at_enemies;
    w1_->freeLook = opt.free_look;
    w1_->moveDelay = opt.move_delay;
    for (int i = 0; i < opt.soldiers; ++i) {
      km::game_object& m = object("Marker" + std::to_string(i), nullptr, km::vec3(-2.0f + 2.0f * i, 0, 8));
      child("Cover" + std::to_string(i), m, km::vec3(0, 0, -1));
      w1_->enemies.push_back(km::ref<km::game_object>(&m));
    }
    // The next group waits behind the second waypoint, so clearing the first one moves on.
    km::game_object& next = object("MarkerNext", nullptr, km::vec3(0, 0, 14));
    child("CoverNext", next, km::vec3(0, 0, -1));
    w2_->enemies = {km::ref<km::game_object>(&next)};
    if (opt.civilian) {
      km::game_object& c = object("Civilian", nullptr, km::vec3(0, 0, 40));
      civilian_ = c.add_component<kestrelmoor::Civilian>();
      w1_->civilians = {km::ref<km::game_object>(&c)};
    }
    if (opt.cover) {
      cover_ = &object("CoverCrate", nullptr, opt.cover_offset);
      w1_->hidingObject = km::ref<Tavix::TVXHittable>(cover_->add_component<Tavix::TVXHittable>());
    }
    if (opt.wall) {
      km::game_object& wall = object("Wall", nullptr, km::vec3(0, 1.6f, 10));
      wall.add_component<km::physics::box_collider>()->set_size(km::vec3(400, 400, 1));
    }

    controller_ = env_->add_component<Tavix::TVXGameController>();
    controller_->currentWaypoint = km::ref<Tavix::TVXWaypoint>(w1_);
    controller_->waypoints = {km::ref<km::game_object>(&w1_->owner()), km::ref<km::game_object>(&w2_->owner())};
    controller_->startDelay = opt.start_delay;
    frames(2);
    voice_->pointer = cue_;
    return *controller_;
  }

  // A soldier with the parts the focus aid and the marker look at.
  km::asset_ref<km::prefab> soldier_template() {
    return make_template("Soldier", [this](km::game_object& proto) {
      proto.set_tag("enemy_soldier");
      proto.add_component<kestrelmoor::enemy_damage>();
      auto* ai = proto.add_component<kestrelmoor::enemy_attacking_1>();
      ai->objToFocusOn = km::ref<km::game_object>(&template_part("Chest", proto, km::vec3(0, 1.3f, 0)));
      ai->objToTarget = km::ref<km::game_object>(&template_part("Head", proto, km::vec3(0, 1.7f, 0)));
    });
  }

  // [input] Game finger ids are the lowest free ones; `device` names the finger for its moves.
  void finger(km::input::event::kind k, int device, km::vec2 at) {
    km::input::event ev;
    ev.type = k;
    ev.finger = device;
    ev.position = at;
    in().inject(ev);
  }
  void down(int device, km::vec2 at) {
    finger(km::input::event::kind::finger_down, device, at);
    frames(2);
  }
  void up(int device, km::vec2 at) {
    finger(km::input::event::kind::finger_up, device, at);
    frames(2);
  }
  // Moves a finger that is down from `from` by `by` pixels in `steps` frames.
  void move(int device, km::vec2 from, km::vec2 by, int steps = 20) {
    for (int i = 1; i <= steps; ++i) {
      finger(km::input::event::kind::finger_move, device,
             from + by * (static_cast<float>(i) / static_cast<float>(steps)));
      frames(1);
    }
    frames(2);
  }
  void drag(km::vec2 from, km::vec2 by, int steps = 20) {
    down(9, from);
    move(9, from, by, steps);
    up(9, from + by);
  }
  void key(std::string_view name, bool is_down) {
    km::input::event ev;
    ev.type = is_down ? km::input::event::kind::key_down : km::input::event::kind::key_up;
    ev.key = std::string(name);
    in().inject(ev);
    frames(1);
  }

  rig_options opt_;
  km::asset_ref<km::prefab> soldier_;
  km::asset_ref<km::audio_clip> cue_;
  kestrelmoor::interactive_sound_player* voice_ = nullptr;
  km::audio_source* voice_source_ = nullptr;
  km::game_object* env_ = nullptr;
  Tavix::TVXPlayer* player_ = nullptr;
  km::game_object* head_ = nullptr;
  km::camera* main_camera_ = nullptr;
  km::camera* scope_camera_ = nullptr;
  Tavix::FocusOnEnemy* focus_ = nullptr;
  km::game_object* canvas_ = nullptr;
  km::game_object* scope_parent_ = nullptr;
  km::game_object* scope_panel_ = nullptr;
  km::game_object* unscope_panel_ = nullptr;
  km::game_object* targeter_ = nullptr;
  km::game_object* crosshair_ = nullptr;
  km::game_object* hide_ = nullptr;
  km::ui::button* hide_button_ = nullptr;
  km::game_object* cover_ = nullptr;
  kestrelmoor::Civilian* civilian_ = nullptr;
  Tavix::TVXWaypoint* w1_ = nullptr;
  Tavix::TVXWaypoint* w2_ = nullptr;
  Tavix::TVXGameController* controller_ = nullptr;
};

}  // namespace km_test
