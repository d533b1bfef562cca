#include "weapons/damage_manager.h"

#include "platform/core/engine.h"

namespace kestrelmoor {

void DamageManager::on_start() { parent = km::eng().find_by_name("parent"); }

void DamageManager::ApplyDamage(int damage) {
  if (HP < 0 || dead) return;
  if (!HitSound.empty()) {
    const int pick = km::eng().random().range(0, static_cast<int>(HitSound.size()));
    km::audio::play_clip_at_point(HitSound[static_cast<std::size_t>(pick)], tf().position());
  }
  HP -= damage;
  if (HP <= 0) Dead();
}

void DamageManager::Dead() {
  // Two warheads in one frame must not leave two wrecks: removal waits for the frame's end.
  if (dead) return;
  dead = true;
  if (Effect) {
    if (km::game_object* fx = km::instantiate(Effect, tf().position(), tf().rotation())) {
      if (km::game_object* p = parent.get()) fx->tf().set_parent(&p->tf());
    }
  }
  km::eng().destroy(owner());
}

}  // namespace kestrelmoor
