#include "opponents/tvx_destroyable.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "opponents/tvx_enemy.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace Tavix {

void TVXDestroyable::ChangeHealth(int changeValue) {
  if (healthMax == -1.0f) healthMax = health;
  health += static_cast<float>(changeValue);
  if (km::game_object* bar = healthBar.get()) {
    km::transform* full = bar->tf().find("Empty/Full");
    km::ui::image* fill = full != nullptr ? full->owner().get_component<km::ui::image>() : nullptr;
    if (fill == nullptr) {
      km::log::error("{}: its health bar \"{}\" needs a child \"Empty/Full\" with an image", owner().path(),
                     bar->path());
    } else {
      // A ceiling of 0 (first changed when already at 0) shows an empty bar.
      fill->set_fill_amount(healthMax > 0.0f ? health / healthMax : 0.0f);
    }
    // A world-space canvas shows its face along -Z, so facing the camera means pointing +Z away from it.
    if (km::camera* cam = km::camera::main()) {
      const km::vec3 away = bar->tf().position() - cam->tf().position();
      if (km::sqr_magnitude(away) > 1e-12f) bar->tf().set_rotation(km::look_rotation(away));
    }
  }
  if (health <= 0.0f) Die();
}

void TVXDestroyable::Die() {
  if (isDead) return;
  isDead = true;
  km::engine& e = km::eng();

  if (deathEffect) {
    km::game_object* fx = currentDeathEffect.get();
    if (fx == nullptr) {
      fx = km::instantiate(deathEffect, tf().position(), tf().rotation());
      currentDeathEffect = fx;
    } else {
      fx->set_active(true);
    }
    if (fx != nullptr) {
      if (km::animator* a = fx->get_component_in_children<km::animator>()) a->play("Dead");
      // A different fall each time: turned about the world's vertical by -180..179 degrees.
      fx->tf().rotate(km::vec3(0.0f, static_cast<float>(e.random().range(-180, 180)), 0.0f), true);
    }
  }

  if (!itemDrops.empty()) {
    const float u = e.random().range(0.0f, 1.0f);
    if (u <= dropChance) {
      const auto pick = static_cast<std::size_t>(e.random().range(0, static_cast<int>(itemDrops.size())));
      const km::vec3 at = tf().position() + km::vec3(0.0f, dropOffset, 0.0f);
      if (km::game_object* drop = km::instantiate(itemDrops[pick], at, tf().rotation())) drop->set_active(true);
    }
  }

  if (TVXPlayer* p = hitByPlayer.get()) p->ChangeScore(bonus * bonusMultiplier);

  // Rail enemies count themselves off the level; their component may also be this one.
  if (auto* enemy = owner().get_component<TVXEnemy>()) enemy->EnemyDead();

  owner().set_active(false);
}

void TVXDestroyable::SetBonusMultiplier(int setValue) { bonusMultiplier = setValue; }

}  // namespace Tavix
