/*
 * Chooses which rifle of the rig is live and passes the HUD's requests on to it. At start the
 * rifle list is settled, each rifle is given the rig's camera and unzoomed field of view, and the
 * stored weapon number picks the one to activate. SwitchGun(int) is the one place here that sets
 * CurrentGun. The forwarding calls act through that reference and do nothing while it is null.
 */
#include "sniper/gun_handdle.h"

#include "frontend/game_data.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/motor/camera_motor.h"
#include "platform/render/camera.h"
#include "sniper/gun.h"

namespace kestrelmoor {

void GunHanddle::on_start() {
  if (Guns.empty()) {
    for (Gun* g : owner().get_components_in_children<Gun>(true)) Guns.emplace_back(g);
  }
  km::camera* cam = FPScamera.get();
  for (const km::ref<Gun>& g : Guns) {
    Gun* gun = g.get();
    if (gun == nullptr) continue;
    gun->NormalCamera = FPScamera;
    if (cam != nullptr) gun->fovTemp = cam->field_of_view();
  }
  const game_data* data = game_data::Instance();
  int n = data != nullptr ? data->ist_weapon_no() : 1;
  const bool usable = n >= 0 && n < static_cast<int>(Guns.size()) && Guns[static_cast<std::size_t>(n)];
  if (!usable) {
    // A stored weapon this rig does not carry would leave the player with no rifle at all.
    int first = -1;
    // Stops at the first filled entry; with none, first stays -1 and SwitchGun(-1) activates
    // nothing.
    for (std::size_t i = 0; i < Guns.size() && first < 0; ++i)
      if (Guns[i]) first = static_cast<int>(i);
    km::log::info("GunHanddle on \"{}\": weapon {} is not in the rig; weapon {} is used", owner().path(), n, first);
    n = first;
  }
  SwitchGun(n);
}

Gun* GunHanddle::selected_gun() const {
  // Until a switch succeeds, CurrentGun is null and the lookup below repeats the choice on_start
  // makes, including weapon 1 when there is no game data.
  if (Gun* g = CurrentGun.get()) return g;
  if (Guns.empty()) return owner().get_component_in_children<Gun>(true);
  const game_data* data = game_data::Instance();
  const int n = data != nullptr ? data->ist_weapon_no() : 1;
  if (n >= 0 && n < static_cast<int>(Guns.size()))
    if (Gun* g = Guns[static_cast<std::size_t>(n)].get()) return g;
  for (const km::ref<Gun>& g : Guns)
    if (g) return g.get();
  return nullptr;
}

void GunHanddle::SwitchGun(int index) {
  km::camera* cam = FPScamera.get();
  // Tested before any rifle is deactivated, so a missing or disabled camera leaves the current
  // rifle as it was.
  if (cam == nullptr || !cam->is_active_and_enabled()) return;
  for (const km::ref<Gun>& g : Guns)
    if (Gun* gun = g.get()) gun->SetActive(false);
  if (index < 0 || index >= static_cast<int>(Guns.size())) return;
  Gun* chosen = Guns[static_cast<std::size_t>(index)].get();
  if (chosen == nullptr) return;
  GunIndex = index;
  CurrentGun = km::ref<Gun>(chosen);
  chosen->SetActive(true);
}

void GunHanddle::SwitchGun() {
  const int next = GunIndex + 1;
  SwitchGun(next >= static_cast<int>(Guns.size()) ? 0 : next);
}

void GunHanddle::Shoot() {
  if (Gun* g = CurrentGun.get()) g->Shoot();
}

void GunHanddle::Zoom() {
  if (Gun* g = CurrentGun.get()) g->Zoom();
}

void GunHanddle::Reload() {
  if (Gun* g = CurrentGun.get()) g->Reload();
}

void GunHanddle::ZoomAdjust(int delta) {
  if (Gun* g = CurrentGun.get()) g->ZoomDelta(delta);
}

void GunHanddle::HoldBreath(int noiseMult) {
  Gun* g = CurrentGun.get();
  km::camera_motor* motor = g != nullptr ? g->FPSmotor.get() : nullptr;
  if (motor != nullptr) motor->breath_hold = static_cast<float>(noiseMult);
}

void GunHanddle::hide_gun() {
  // Zooming is shared by all rifles, so it is cleared even when none is current.
  Gun::Zooming = false;
  if (Gun* g = CurrentGun.get()) g->owner().set_active(false);
}

}  // namespace kestrelmoor
