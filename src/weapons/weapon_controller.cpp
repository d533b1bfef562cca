/*
 * Runs a set of two weapons frame by frame: on_update stops while the HUD is in another mode or
 * forbids fire, then refreshes the crosshair colour and turns keys into a shot or a switch.
 * CurrentWeapon indexes both weapon_models and WeaponLists, so the two lists must keep the same
 * order. Whether a shot really leaves is decided by the WeaponLauncher on the selected object.
 */
#include "weapons/weapon_controller.h"

#include "level/lookups.h"
#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"
#include "weapons/struck_object.h"
#include "weapons/weapon_launcher.h"

namespace kestrelmoor {

namespace {
constexpr int weapon_count = 2;
constexpr int launcher = 1;  // the weapon whose crosshair the HUD shows
}  // namespace

void WeaponController::on_start() {
  CurrentWeapon = launcher;
  for (int i = 0; i < static_cast<int>(weapon_models.size()); ++i) show_model(i, i == launcher);
  play_anim = false;
  if (km::game_object* hud = km::eng().find_with_tag(tags::ingamegui)) gui_script = hud->get_component<InGameGUI>();
  if (InGameGUI* g = gui_script.get()) g->should_show_crosshair = true;
  const km::platform_info* screen = km::service<km::platform_info>();
  screen_centre_x = screen != nullptr ? screen->screen_width / 2 : 0;
  screen_centre_y = screen != nullptr ? screen->screen_height / 2 : 0;
}

void WeaponController::on_update() {
  // Without a HUD this test lets the frame go on, so the weapons still work.
  if (const InGameGUI* g = gui_script.get(); g != nullptr && (g->Mode != 0 || !g->can_fire)) return;
  if (CurrentWeapon == launcher) crosshair_step();
  const auto* in = km::service<km::input::input_system>();
  if (in == nullptr) return;
  // A held F asks for a shot in each frame and the launcher's fire interval thins them out; G
  // counts on the press, and not while F is down.
  if (in->get_key("f"))
    LaunchWeapon();
  else if (in->get_key_down("g"))
    switch_weapon();
}

void WeaponController::crosshair_step() {
  InGameGUI* g = gui_script.get();
  if (g == nullptr) return;
  // Starting from false clears the red when there is no camera or the ray meets nothing.
  bool on_enemy = false;
  if (km::camera* cam = km::camera::main()) {
    const km::ray r = cam->screen_point_to_ray(
        km::vec3(static_cast<float>(screen_centre_x), static_cast<float>(screen_centre_y), 0.0f));
    km::ray_hit hit;
    if (km::physics::raycast(r.origin, r.direction, hit, crosshair_reach)) {
      // A helicopter's colliders sit on its hull and a soldier's on his limbs: the vehicle or
      // soldier they belong to counts as well.
      for (km::game_object* o : {hit.object.get(), struck_object(hit)}) {
        if (o == nullptr) continue;
        // The tag may sit on the object or on the top of its hierarchy; either one is enough.
        const km::game_object& top = o->tf().root().owner();
        for (const km::game_object* t : {static_cast<const km::game_object*>(o), &top})
          on_enemy = on_enemy || t->compare_tag(tags::enemy) || t->compare_tag(tags::enemy_soldier);
      }
    }
  }
  g->red_cross_hair = on_enemy;
}

void WeaponController::switch_weapon() {
  show_model(CurrentWeapon, false);
  // Wraps round: with two weapons, 0 goes to 1 and 1 back to 0.
  CurrentWeapon = CurrentWeapon + 1 < weapon_count ? CurrentWeapon + 1 : 0;
  show_model(CurrentWeapon, true);
  if (InGameGUI* g = gui_script.get()) g->should_show_crosshair = CurrentWeapon == launcher;
}

void WeaponController::LaunchWeapon() {
  if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return;
  km::game_object* w = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].get();
  if (w == nullptr) return;
  if (auto* l = w->get_component<WeaponLauncher>()) l->Shoot();
}

void WeaponController::LaunchWeapon(int index) {
  CurrentWeapon = index;
  LaunchWeapon();
}

void WeaponController::show_model(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(weapon_models.size())) return;
  if (km::game_object* m = weapon_models[static_cast<std::size_t>(index)].get()) m->set_active(on);
}

}  // namespace kestrelmoor
