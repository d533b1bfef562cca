// The one per-scene holder of the kill-cam rule: the shot at the last soldier standing becomes
// the golden bullet. It also keeps the golden bullet's damage capacity and sound switch.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace kestrelmoor {

class bullet_manager : public km::component {
  KM_COMPONENT(bullet_manager, km::component)
 public:
  float bullet_damage_capacity = 100.0f;
  bool is_sound_on = true;
  std::string enemy_tag = "enemy_soldier";

  // The scene's manager, or null when it has none.
  static bullet_manager* instance();

  // True exactly when one object tagged `enemy_tag` is left.
  bool should_golden_bullet() const;
  void set_enemy_tag(std::string_view tag);  // the empty text is ignored
  void set_bullet_damage_capacity(float capacity);

  void on_create() override;
  void on_destroy() override;
};

}  // namespace kestrelmoor
