/*
 * Keeps a rail player's health, weapons, items and score and mirrors them in the interface.
 * on_start finds the ammo grid before it selects weapon 0, because SetWeapon and Reload both draw
 * into that grid. A weapon change runs SetWeapon, which lays out a full magazine, then Reload,
 * which trims the icons to the rounds left; Reload in turn calls NextWeapon when an extra weapon
 * is empty. Health that reaches zero ends in Die, which reports to the controller. Interface
 * objects that cannot be found are skipped.
 */
#include "level/tvx_player.h"

#include <algorithm>
#include <cmath>

#include "level/clip_playback.h"

#include "frontend/game_data.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_pickup.h"
#include "level/tvx_weapon.h"
#include "opponents/tvx_destroyable.h"
#include "opponents/tvx_hittable.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "sniper/lookups.h"

namespace Tavix {

namespace {

km::game_object* child_at(const km::ref<km::game_object>& parent, std::string_view path) {
  const km::game_object* p = parent.get();
  if (p == nullptr) return nullptr;
  km::transform* t = p->tf().find(path);
  return t != nullptr ? &t->owner() : nullptr;
}

km::game_object* nth_child(const km::game_object* parent, std::size_t i) {
  if (parent == nullptr) return nullptr;
  km::transform* t = parent->tf().child(i);
  return t != nullptr ? &t->owner() : nullptr;
}

// A copy of `original` under the same parent with the original's local placement and scale:
// the grids hold one authored icon and grow by copies of it.
void clone_into_parent(km::game_object& original) {
  km::transform* parent = original.tf().parent();
  km::game_object& copy = km::eng().instantiate(original, parent);
  copy.tf().set_local_position(original.tf().local_position());
  copy.tf().set_local_scale(original.tf().local_scale());
}

void set_picture(km::game_object* obj, const km::asset_ref<km::ui::sprite>& pic) {
  if (obj == nullptr) return;
  if (km::ui::image* img = obj->get_component<km::ui::image>()) img->source = pic;
}

}  // namespace

km::game_object* TVXPlayer::interface_child(std::string_view path) const { return child_at(playerInterface, path); }

// Null when the index is out of range or its slot is empty, so callers must test the result.
TVXWeapon* TVXPlayer::current_weapon() const {
  if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weapons.size())) return nullptr;
  return weapons[static_cast<std::size_t>(weaponIndex)].get();
}

// The count starts full, so wounds sent by message are ignored until the first hurtTime seconds
// have run down.
void TVXPlayer::on_create() { hurtTimeCount = hurtTime; }

void TVXPlayer::on_start() {
  if (!gameController) gameController = km::ref<TVXGameController>(km::eng().find_object_of_type<TVXGameController>());
  TVXGameController* c = gameController.get();
  if (!playerInterface && c != nullptr) {
    if (km::game_object* pi = child_at(c->gameCanvas, "PlayerInterface"))
      playerInterface = km::ref<km::game_object>(pi);
  }
  if (!crosshair) {
    if (km::game_object* ch = interface_child("Crosshair")) crosshair = km::ref<km::game_object>(ch);
  }
  const int clip_bonus = kestrelmoor::game_data::Instance()->ist_clip_size;
  for (const auto& slot : weapons) {
    if (TVXWeapon* w = slot.get()) {
      // Raised before SetWeapon makes its private copies, so that they inherit the bonus: a
      // magazine of 5 with a bonus of 2 holds 7.
      w->ammo = clip_bonus + w->ammo;
      w->ammoCount = w->ammo;
    }
  }
  if (!reloadObject) {
    if (km::game_object* r = interface_child("ButtonReload"))
      reloadObject = km::ref<km::ui::button>(r->get_component<km::ui::button>());
  }
  reload_listener_once();
  if (!ammoGrid) {
    if (km::game_object* g = interface_child("AmmoGrid")) ammoGrid = km::ref<km::game_object>(g);
  }
  if (!weapons.empty() && weapons[0]) {
    weaponIndex = 0;
    SetWeapon(0);
    Reload(true);
  } else {
    km::log::info(
        "No default weapon assigned. Please assign at least one weapon in the weapons list or you won't be able to "
        "shoot");
  }
  NextItem();
  // The starting health becomes the ceiling. It must be set before SetHealth, which sizes the grid
  // by it.
  healthMax = health;
  if (!healthGrid) {
    if (km::game_object* g = interface_child("HealthGrid")) healthGrid = km::ref<km::game_object>(g);
  }
  if (healthGrid) SetHealth();
  if (!deadMessage) {
    if (km::game_object* d = interface_child("DeadMessage")) {
      deadMessage = km::ref<km::game_object>(d);
      d->set_active(false);
    }
  }
}

// The flag keeps repeated calls from adding a second listener, which would reload twice per click.
// It stays unset while no button is known, so a later call can still attach.
void TVXPlayer::reload_listener_once() {
  km::ui::button* b = reloadObject.get();
  if (b == nullptr || reload_listener_added_) return;
  reload_listener_added_ = true;
  km::ref<TVXPlayer> self(this);
  b->on_click.add_listener([self] {
    if (TVXPlayer* p = self.get()) p->Reload(true);
  });
}

void TVXPlayer::on_update() {
  if (hurtTimeCount > 0.0f) hurtTimeCount -= km::eng().time().delta_time;
}

// Call once per grid: the authored icon counts as the first, so a maximum of 5 adds 4 copies, and
// a second call would add 4 more.
void TVXPlayer::SetHealth() {
  km::game_object* grid = healthGrid.get();
  km::game_object* icon = child_at(healthGrid, "Health");
  if (grid == nullptr || icon == nullptr) return;
  for (int i = 1; i < healthMax; ++i) clone_into_parent(*icon);
}

void TVXPlayer::ChangeHealth(int changeValue) {
  if (changeValue > 0 && health < healthMax) {
    // Runs before health changes, since the old value marks the first icon to refill. Health 2 of
    // 5 with a gain of 2 plays slots 2 and 3; a gain of 9 stops at slot 4.
    for (int k = health; k < health + changeValue && k < healthMax; ++k) {
      km::game_object* slot = nth_child(healthGrid.get(), static_cast<std::size_t>(k));
      if (slot == nullptr) continue;
      km::transform* icon = slot->tf().find("HealthIcon");
      if (icon == nullptr) continue;
      if (km::animation_player* a = icon->owner().get_component<km::animation_player>()) a->play("HealthGain");
    }
  }
  const int before = health;
  // The inner max keeps the upper bound from falling below 0, because std::clamp is undefined when
  // its bounds are reversed.
  health = std::clamp(health + changeValue, 0, std::max(healthMax, 0));
  // The HUD's health bar reads this health only when it is told to; without this a rail
  // enemy's hit or a health pack would show only at the next kill.
  if (health != before) {
    const TVXGameController* c = gameController.get();
    km::game_object* hud = c != nullptr ? c->ingamegui_obj.get() : nullptr;
    if (hud == nullptr) hud = kestrelmoor::find_hud_object(km::eng());
    if (hud != nullptr) hud->send_message("health_changes", 0, km::send_options::dont_require_receiver);
  }
  // Only the flash waits for the count here; the health is already taken. Restarting the count
  // also opens the pause in which ChangeHealthByMessage drops further wounds.
  if (changeValue < 0 && hurtTimeCount <= 0.0f) {
    hurtTimeCount = hurtTime;
    if (TVXGameController* c = gameController.get()) c->HurtEffect(hurtEffect);
  }
  if (health <= 0) Die();
}

// Turns a float from a message into whole health points. Non-finite values are dropped and large
// ones capped, because converting a float that does not fit an int is undefined. Gains round down,
// so 0.5 gives nothing, while a wound costs at least one point: -0.4 costs 1 and -2.7 costs 2.
void TVXPlayer::ChangeHealthByMessage(float changeValue) {
  if (!std::isfinite(changeValue)) return;
  constexpr float most = 1e6f;  // far beyond any health, and inside an int
  if (changeValue >= 0.0f) {
    ChangeHealth(static_cast<int>(std::min(changeValue, most)));
    return;
  }
  const int wound = std::max(1, static_cast<int>(std::min(-changeValue, most)));
  // Cover is tested before the hurt pause, so it takes wounds even while the player could not.
  // Cover that is not destroyable absorbs them without effect.
  if (TVXHittable* cover = hidingObject.get()) {
    if (auto* destroyable = dynamic_cast<TVXDestroyable*>(cover)) destroyable->ChangeHealth(-wound);
    return;
  }
  if (hurtTimeCount > 0.0f) return;
  ChangeHealth(-wound);
}

// Takes health without the flash, the hurt pause or the message to the HUD that ChangeHealth
// brings.
void TVXPlayer::ChangeHealthHostageCasualty(int value) {
  health = std::clamp(health + value, 0, std::max(healthMax, 0));
  if (health <= 0) Die();
}

// Runs its body once, however often health is found at zero. The second player only swaps his
// panel for the dead message; any other player is thrown by physics and ends the game.
void TVXPlayer::Die() {
  if (isDead) return;
  isDead = true;
  TVXGameController* c = gameController.get();
  if (c != nullptr) c->PlayerLost();
  if (c != nullptr && c->player2Object.get() == this) {
    if (km::game_object* msg = deadMessage.get()) {
      msg->set_active(true);
      // The message may sit inside the panel that is hidden next, so it moves up to the panel's
      // parent to stay visible.
      if (km::game_object* pi = playerInterface.get()) msg->tf().set_parent(pi->tf().parent());
    }
    if (km::game_object* pi = playerInterface.get()) pi->set_active(false);
    return;
  }
  if (km::physics::rigid_body* body = owner().get_component<km::physics::rigid_body>()) {
    // A kinematic body ignores forces, so this must come before the explosion.
    body->set_is_kinematic(false);
    body->add_explosion_force(100.0f, tf().position() + km::vec3(0.0f, 0.0f, 1.0f), 1.0f, 1.0f);
  }
  if (km::physics::collider* col = owner().get_component<km::physics::collider>()) col->set_enabled(true);
  if (km::animation_player* a = owner().get_component<km::animation_player>()) a->stop();
  if (c != nullptr) {
    if (km::game_object* canvas = c->gameCanvas.get()) canvas->set_active(false);
    c->owner().send_message("GameOver", 2.0f);
  }
}

void TVXPlayer::ChangeScore(int changeValue) {
  score += changeValue;
  if (km::ui::text_label* t = scoreText.get()) {
    t->set_text(std::to_string(score));
    if (km::animation_player* a = t->owner().get_component<km::animation_player>()) {
      // Stopping first makes the animation start over when points arrive while it is still
      // playing.
      a->stop();
      a->play();
    }
  }
}

// Looks from the next slot to the end for a weapon with rounds and otherwise falls back to slot 0,
// which qualifies even when empty because it alone can be reloaded. With three slots, slot 1 held
// and slot 2 empty, slot 0 is chosen. If the choice is the weapon already held, nothing is
// redrawn.
void TVXPlayer::NextWeapon() {
  const int old = weaponIndex;
  const int count = static_cast<int>(weapons.size());
  if (count == 0) return;
  int start = old + 1;
  if (start >= count) start = 0;
  int chosen = 0;
  for (int i = start; i < count; ++i) {
    const TVXWeapon* w = weapons[static_cast<std::size_t>(i)].get();
    if (w != nullptr && (i == 0 || w->ammoCount > 0)) {
      chosen = i;
      break;
    }
  }
  weaponIndex = chosen;
  if (chosen != old) {
    SetWeapon(chosen);
    Reload(false);
  }
}

// Selects a slot and lays out its full magazine; callers follow with Reload to match the icons to
// the rounds left. The index changes even when the slot proves empty, and current_weapon then
// returns null.
void TVXPlayer::SetWeapon(int setValue) {
  weaponIndex = setValue;
  if (setValue < 0 || setValue >= static_cast<int>(weapons.size()) || !weapons[static_cast<std::size_t>(setValue)]) {
    km::log::error("TVXPlayer on \"{}\": weapon slot {} is empty", owner().name(), setValue);
    return;
  }
  auto& slot = weapons[static_cast<std::size_t>(setValue)];
  // A slot first holds the authored weapon; the level changes a private copy of it.
  if (slot->owner().name().find("(Clone)") == std::string::npos) {
    // The name tells a copy from the authored weapon, so copying and filling happen on first
    // selection only, and a weapon selected again keeps its remaining rounds.
    km::game_object& copy = km::eng().instantiate(slot->owner(), slot->owner().tf().parent());
    slot = km::ref<TVXWeapon>(copy.get_component<TVXWeapon>());
    slot->ammoCount = slot->ammo;
  }
  TVXWeapon& w = *slot;
  w.fireRateCount = 0.0f;
  km::game_object* grid = ammoGrid.get();
  if (grid != nullptr) {
    // Everything is hidden first, so going from 8 rounds to 5 leaves no stale icons behind.
    for (std::size_t i = 0; i < grid->tf().child_count(); ++i) grid->tf().child(i)->owner().set_active(false);
    if (km::ui::grid_layout* layout = grid->get_component<km::ui::grid_layout>(); layout != nullptr && w.ammoIcon)
      layout->cell_size = km::vec2(w.ammoIcon->width(), w.ammoIcon->height());
  }
  if (km::game_object* ch = crosshair.get()) {
    if (ch->get_component<km::ui::image>() != nullptr) set_picture(ch, w.crosshair);
  }
  km::game_object* ammo_template = child_at(ammoGrid, "Ammo");
  // Existing children are reused before new ones are made. With one child and a magazine of 5, the
  // first pass dresses that child and the next four copy the template, which by then is active and
  // carries this weapon's icon.
  for (int c = 0; c < w.ammo && grid != nullptr; ++c) {
    if (static_cast<int>(grid->tf().child_count()) > c) {
      km::game_object& slot_obj = grid->tf().child(static_cast<std::size_t>(c))->owner();
      slot_obj.set_active(true);
      if (km::transform* icon = slot_obj.tf().find("AmmoIcon")) set_picture(&icon->owner(), w.ammoIcon);
    } else if (ammo_template != nullptr) {
      clone_into_parent(*ammo_template);
    }
  }
  set_picture(interface_child("InventoryWeapons/Icon"), w.ammoIcon);
  set_picture(interface_child("Player2InventoryWeapons/Icon"), w.ammoIcon);
}

// With refillAmmo false this only brings the interface in line with the rounds left. The calls
// between Reload and NextWeapon end because NextWeapon picks either a weapon with rounds or slot
// 0, which skips the switch below.
void TVXPlayer::Reload(bool refillAmmo) {
  TVXWeapon* w = current_weapon();
  if (w == nullptr) return;
  // An extra weapon is never reloaded: an empty one gives way to the next usable weapon.
  if (weaponIndex != 0 && w->ammoCount < 1) {
    NextWeapon();
    return;
  }
  if (refillAmmo) w->ammoCount = w->ammo;
  TVXGameController* c = gameController.get();
  if (km::ui::button* r = reloadObject.get()) {
    const TVXWeapon* first = weapons.empty() ? nullptr : weapons[0].get();
    const bool show = weaponIndex == 0 && first != nullptr && first->ammoCount <= 0 && c != nullptr && c->gameCanvas;
    r->owner().set_active(show);
  }
  if (km::game_object* grid = ammoGrid.get()) {
    for (int i = 0; i < w->ammo && i < static_cast<int>(grid->tf().child_count()); ++i) {
      km::game_object& slot_obj = grid->tf().child(static_cast<std::size_t>(i))->owner();
      // With 4 rounds of 6, slots 4 and 5 are hidden and slots 0 to 3 replay their reload clip.
      if (i >= w->ammoCount) {
        slot_obj.set_active(false);
      } else if (w->ammoReloadAnimation) {
        slot_obj.set_active(true);
        if (km::transform* icon = slot_obj.tf().find("AmmoIcon")) restart_clip(&icon->owner(), w->ammoReloadAnimation);
      }
    }
  }
  if (c != nullptr && w->soundReload) {
    if (km::audio_source* s = c->soundSource.get()) {
      // Pitch follows the time scale, so the sound slows down together with the game.
      s->pitch = km::eng().time().time_scale;
      s->play_one_shot(w->soundReload);
    }
  }
}

// Refills a weapon already carried and switches to it. The match is by ammo icon because the slots
// hold copies, not the object passed in; without a match nothing changes.
void TVXPlayer::PickupWeapon(TVXWeapon* weapon) {
  if (weapon == nullptr) return;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    TVXWeapon* w = weapons[i].get();
    if (w == nullptr || !(w->ammoIcon == weapon->ammoIcon)) continue;
    // Must precede Reload, which would switch away from an extra weapon that is still empty.
    w->ammoCount = w->ammo;
    SetWeapon(static_cast<int>(i));
    Reload(true);
    return;
  }
}

bool TVXPlayer::PickupItem(TVXPickup* pickup) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]) continue;
    items[i] = km::ref<TVXPickup>(pickup);
    // One below the filled slot, because NextItem starts its search one above: for slot 2 the
    // index becomes 1 and the search begins at 2.
    itemIndex = static_cast<int>(i) - 1;
    NextItem();
    return true;
  }
  // An index past the end makes the caller's NextItem wrap to slot 0.
  itemIndex = static_cast<int>(items.size());
  return false;
}

void TVXPlayer::NextItem() {
  const int count = static_cast<int>(items.size());
  auto select = [this](int i) {
    itemIndex = i;
    if (km::game_object* icon = interface_child("InventoryItems/Icon")) {
      icon->set_active(true);
      set_picture(icon, items[static_cast<std::size_t>(i)]->itemIcon);
      if (km::game_object* label = interface_child("InventoryItems/ButtonNext/Text")) {
        if (auto* t = label->get_component<km::ui::text_label>()) t->set_text(std::to_string(i));
      }
    }
  };
  // The search runs from the next slot to the end, wrapping only when the current slot is the
  // last. If it finds nothing, slot 0 gets one more look, and -1 records that no item is selected.
  int start = itemIndex + 1;
  if (start >= count) start = 0;
  for (int i = start; i < count; ++i) {
    if (items[static_cast<std::size_t>(i)]) {
      select(i);
      return;
    }
  }
  if (itemIndex >= count) return;
  if (count > 0 && items[0])
    select(0);
  else
    itemIndex = -1;
}

void TVXPlayer::UseItem() {
  // Hidden up front; NextItem shows it again if it selects another item.
  if (km::game_object* icon = interface_child("InventoryItems/Icon")) icon->set_active(false);
  if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return;
  auto& slot = items[static_cast<std::size_t>(itemIndex)];
  if (!slot) return;
  TVXPickup& p = *slot;
  if (p.throwablePickup) km::instantiate(p.throwablePickup, tf().position(), tf().rotation());
  if (p.healthPickup != 0) ChangeHealth(p.healthPickup);
  // Cleared only after use, since p is reached through the slot, but before NextItem, which could
  // otherwise select the spent item again.
  slot = {};
  NextItem();
}

}  // namespace Tavix
