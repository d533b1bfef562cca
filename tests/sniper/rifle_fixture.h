// The rifle rig's scene tests: a rig built in code (the player with the rifle holder, the look
// pivot, the main camera with its motor, one rifle with its clips, the scope and crosshair
// panels, the zoom slider and the cartridge strip), the HUD and voice objects as recorders,
// and small targets carrying the tags a shot tells apart. Every target, HUD and player object
// writes down the messages it receives.
#pragma once

#include <memory>
#include <string>

#include <fmt/format.h>

#include "../game_test.h"
#include "frontend/game_data.h"
#include "level/game_manager.h"
#include "platform/animation/animation.h"
#include "platform/effects/effects.h"
#include "platform/motor/camera_motor.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "sniper/bullet_manager.h"
#include "sniper/clip_size_manager.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"

namespace km_test {

// Every message the rifle sends, written down with its argument.
class rifle_record : public message_recorder {
  KM_COMPONENT(rifle_record, message_recorder)
 public:
  void damage_is(float v) { note(fmt::format("damage_is({})", v)); }
  void start_shooting() { note("start_shooting"); }
  void turn_hudd_off() { note("turn_hudd_off"); }
  void golden_shot_stop_navmesh_agent() { note("golden_shot_stop_navmesh_agent"); }
  void explode_barrel() { note("explode_barrel"); }
  void make_damage(float v) { note(fmt::format("make_damage({})", v)); }
  void bullet_count_update(int v) { note(fmt::format("bullet_count_update({})", v)); }
  void play_dont_waste_bulet() { note("play_dont_waste_bulet"); }
  void play_head_shot() { note("play_head_shot"); }
  void zoom_pressed() { note("zoom_pressed"); }

  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    using R = rifle_record;
    km::type_builder<R>()
        .message<&R::damage_is>("damage_is")
        .message<&R::start_shooting>("start_shooting")
        .message<&R::turn_hudd_off>("turn_hudd_off")
        .message<&R::golden_shot_stop_navmesh_agent>("golden_shot_stop_navmesh_agent")
        .message<&R::explode_barrel>("explode_barrel")
        .message<&R::make_damage>("make_damage")
        .message<&R::bullet_count_update>("bullet_count_update")
        .message<&R::play_dont_waste_bulet>("play_dont_waste_bulet")
        .message<&R::play_head_shot>("play_head_shot")
        .message<&R::zoom_pressed>("zoom_pressed");
  }
};

class rifle_test : public game_test {
 protected:
  struct options {
    int magazine = 5;
    int zoom_level = 1;
    int level = 4;
  };

  rifle_test() : game_test(7) {
    rifle_record::register_type();
    kestrelmoor::Gun::Zooming = false;
    kestrelmoor::Gun::IndexZoom = 0;
    kestrelmoor::Gun::flag_alarmed = false;
  }
  ~rifle_test() override {
    kestrelmoor::Gun::Zooming = false;
    kestrelmoor::Gun::IndexZoom = 0;
    kestrelmoor::Gun::flag_alarmed = false;
  }

  // [rig]
  void build_rig() { build_rig(options{}); }
  void build_rig(options o) {
    kestrelmoor::GameManager::level_no = o.level;
    kestrelmoor::GameManager::headshot_count = 0;
    kestrelmoor::game_data* data = kestrelmoor::game_data::Instance();
    data->ist_clip_size = o.magazine;
    data->zoom = o.zoom_level;
    data->set_ist_weapon_no(1);

    hud_ = &make("HUD", "ingamegui");
    hud_rec_ = hud_->add_component<rifle_record>();
    voice_ = &make("Voice", "interactive_sound");
    voice_rec_ = voice_->add_component<rifle_record>();

    player_ = &make("Player", "Player");
    player_rec_ = player_->add_component<rifle_record>();
    handdle_ = player_->add_component<kestrelmoor::GunHanddle>();
    head_ = &child("Head", *player_, km::vec3(0, 1.6f, 0));
    km::game_object& cam_obj = child("Main Camera", *head_);
    cam_obj.set_tag("MainCamera");
    camera_ = cam_obj.add_component<km::camera>();
    shake_ = cam_obj.add_component<km::camera_shake>();
    shake_->set_enabled(false);
    cam_rec_ = cam_obj.add_component<rifle_record>();
    motor_ = cam_obj.add_component<km::camera_motor>();
    // The aim of these tests is the shot's line: no kick or sway moves the view off it.
    motor_->kick_degrees = 0.0f;
    motor_->noise_degrees = 0.0f;
    handdle_->FPScamera = km::ref<km::camera>(camera_);

    zoom_panel_ = &make("Scope");
    crosshair_ = &make("Crosshair");
    crosshair_image_ = crosshair_->add_component<km::ui::image>();
    slider_ = make("ZoomSlider").add_component<km::ui::slider>();
    strip_ = &make("ClipStrip");
    auto* strip = strip_->add_component<kestrelmoor::clip_size_manager>();
    for (int i = 0; i <= 8; ++i) strip->bullets.emplace_back(&child(fmt::format("Icon{}", i), *strip_));
    badge_ = &make("HeadshotBadge");
    badge_->set_active(false);

    shell_ = make_template("Shell", [](km::game_object&) {});
    rifle_obj_ = &child("Rifle", cam_obj, km::vec3(0.2f, -0.2f, 0.4f));
    rifle_obj_->set_tag("gun");
    auto* anim = rifle_obj_->add_component<km::animation_player>();
    anim->play_automatically = false;
    add_clip(*anim, "Idle", 1.0f, km::clip_wrap::loop);
    add_clip(*anim, "Shoot", 0.3f, km::clip_wrap::once);
    add_clip(*anim, "Bolt", 1.0f, km::clip_wrap::once);
    add_clip(*anim, "Reload", 1.5f, km::clip_wrap::once);
    km::game_object& shell_spawn = child("ShellSpawn", *rifle_obj_);
    motor_->model_root = km::ref<km::game_object>(rifle_obj_);
    gun_ = rifle_obj_->add_component<kestrelmoor::Gun>();
    gun_->zoom_panel = km::ref<km::game_object>(zoom_panel_);
    gun_->non_zoom_panel = km::ref<km::game_object>(crosshair_);
    gun_->zoom_slider = km::ref<km::ui::slider>(slider_);
    gun_->clip_size_panel = km::ref<km::game_object>(strip_);
    gun_->head_shot_obj = km::ref<km::game_object>(badge_);
    gun_->Shell = shell_;
    gun_->ShellSpawn = km::ref<km::game_object>(&shell_spawn);
    gun_->ZoomFOVLists = {30.0f, 20.0f, 10.0f, 5.0f};
    // Weapon numbers count from 1: entry 0 is no weapon.
    handdle_->Guns = {km::ref<kestrelmoor::Gun>(), km::ref<kestrelmoor::Gun>(gun_)};

    manager_ = make("BulletManager").add_component<kestrelmoor::bullet_manager>();
    frames(2);
  }

  void add_clip(km::animation_player& a, const std::string& name, float length, km::clip_wrap wrap) {
    auto clip = std::make_shared<km::animation_clip>(name, length, wrap);
    a.add_clip(km::asset_ref<km::animation_clip>(clip), name);
  }

  // Turns the look pivot so the screen centre looks at `point`.
  void aim_at(km::vec3 point) {
    const km::vec3 from = head_->tf().position();
    head_->tf().set_rotation(km::look_rotation(point - from));
    frames(1);
  }

  // Waits out the cooldown (and a bolt, if one started) so the next shot is taken.
  void until_ready(float limit_seconds = 5.0f) {
    for (int i = 0; i < static_cast<int>(limit_seconds * 60.0f) && gun_->gunState != kestrelmoor::Gun::ready; ++i)
      frames(1);
    frames(14);  // past FireRate too
  }

  void shoot() {
    gun_->Shoot();
    frames(1);
  }

  // [targets] Objects of one tag with one box collider, `at` their centre.
  km::game_object& target(std::string_view name, std::string_view tag, km::vec3 at, km::vec3 size = km::vec3(1.0f)) {
    km::game_object& o = make(name, tag);
    o.tf().set_position(at);
    o.add_component<km::physics::box_collider>()->set_size(size);
    o.add_component<rifle_record>();
    return o;
  }
  // A soldier as the opponents build one: the tagged root, an untagged body and a head tagged
  // "head" below it. Its head's centre is at `at` + (0, 1.7, 0), its body's at `at` + (0, 1, 0).
  km::game_object& soldier(std::string_view name, km::vec3 at) {
    km::game_object& root = make(name, "enemy_soldier");
    root.tf().set_position(at);
    root.add_component<rifle_record>();
    km::game_object& body = child("Body", root, km::vec3(0, 1.0f, 0));
    body.add_component<km::physics::box_collider>()->set_size(km::vec3(0.6f, 1.0f, 0.4f));
    km::game_object& head = child("Head", root, km::vec3(0, 1.7f, 0));
    head.set_tag("head");
    head.add_component<km::physics::box_collider>()->set_size(km::vec3(0.3f));
    return root;
  }
  static rifle_record& rec(const km::game_object& o) { return *o.get_component<rifle_record>(); }

  int shown_icons() const {
    int n = 0;
    for (std::size_t i = 1; i < strip_->tf().child_count(); ++i)
      if (strip_->tf().child(i)->owner().active_self()) ++n;
    return n;
  }

  km::game_object* hud_ = nullptr;
  km::game_object* voice_ = nullptr;
  km::game_object* player_ = nullptr;
  km::game_object* head_ = nullptr;
  km::game_object* zoom_panel_ = nullptr;
  km::game_object* crosshair_ = nullptr;
  km::game_object* strip_ = nullptr;
  km::game_object* badge_ = nullptr;
  km::game_object* rifle_obj_ = nullptr;
  rifle_record* hud_rec_ = nullptr;
  rifle_record* voice_rec_ = nullptr;
  rifle_record* player_rec_ = nullptr;
  rifle_record* cam_rec_ = nullptr;
  km::camera* camera_ = nullptr;
  km::camera_shake* shake_ = nullptr;
  km::camera_motor* motor_ = nullptr;
  km::ui::image* crosshair_image_ = nullptr;
  km::ui::slider* slider_ = nullptr;
  kestrelmoor::GunHanddle* handdle_ = nullptr;
  kestrelmoor::Gun* gun_ = nullptr;
  kestrelmoor::bullet_manager* manager_ = nullptr;
  km::asset_ref<km::prefab> shell_;
};

}  // namespace km_test
