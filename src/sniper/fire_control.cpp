/*
 * Polls the control on its own object and, while it is held and interactable, walks from the HUD
 * through the game controller and player to the current weapon, calling the HUD's DoShoot only
 * when that weapon has autoFire set.
 */
#include "sniper/fire_control.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "level/tvx_weapon.h"
#include "platform/core/engine.h"
#include "platform/ui/selectable.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

void fire_control::on_update() {
  const auto* control = owner().get_component<km::ui::selectable>();
  if (control == nullptr || !control->is_held() || !control->is_interactable()) return;
  if (!hud_) {
    hud_ = km::ref<InGameGUI>(find_hud());
    if (!hud_) return;
  }
  const Tavix::TVXGameController* c = hud_->gameControllerScript.get();
  const Tavix::TVXPlayer* player = c != nullptr ? c->playerObject.get() : nullptr;
  const Tavix::TVXWeapon* weapon = player != nullptr ? player->current_weapon() : nullptr;
  if (weapon != nullptr && weapon->autoFire) hud_->DoShoot();
}

}  // namespace kestrelmoor
