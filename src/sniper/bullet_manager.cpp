/*
 * Keeps a file-wide reference to the scene's manager and counts the enemies left. on_create fills
 * the reference, on_destroy empties it, and instance() searches the scene when it is empty. The
 * count is taken afresh on each should_golden_bullet call, so nothing has to track deaths.
 */
#include "sniper/bullet_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/service.h"

namespace kestrelmoor {

namespace {
km::ref<bullet_manager> current_manager;
}

bullet_manager* bullet_manager::instance() {
  if (bullet_manager* m = current_manager.get()) return m;
  // A manager made before this one was looked for (or after the last one went) is still found.
  if (!km::service<km::engine>()) return nullptr;
  bullet_manager* found = km::eng().find_object_of_type<bullet_manager>();
  current_manager = km::ref<bullet_manager>(found);
  return found;
}

void bullet_manager::on_create() {
  if (bullet_manager* other = current_manager.get(); other != nullptr && other != this)
    km::log::info("bullet_manager on \"{}\": the scene already has one on \"{}\"; this one takes over", owner().path(),
                  other->owner().path());
  current_manager = km::ref<bullet_manager>(this);
}

void bullet_manager::on_destroy() {
  // Only the current holder clears it: a manager that was taken over must not wipe out its
  // successor.
  if (current_manager.get() == this) current_manager = {};
}

bool bullet_manager::should_golden_bullet() const { return km::eng().count_with_tag(enemy_tag) == 1; }

void bullet_manager::set_enemy_tag(std::string_view tag) {
  if (!tag.empty()) enemy_tag = std::string(tag);
}

void bullet_manager::set_bullet_damage_capacity(float capacity) { bullet_damage_capacity = capacity; }

}  // namespace kestrelmoor
