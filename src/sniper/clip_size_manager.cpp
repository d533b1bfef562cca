#include "sniper/clip_size_manager.h"

#include "frontend/game_data.h"
#include "platform/core/game_object.h"

namespace kestrelmoor {

void clip_size_manager::on_start() {
  const game_data* data = game_data::Instance();
  // The rifle holds at least one cartridge whatever the weapon data says; so does the strip.
  const int magazine = data != nullptr && data->ist_clip_size >= 1 ? data->ist_clip_size : 1;
  set_bullet_active(magazine);
  last_time_bullets = magazine;
}

void clip_size_manager::set_bullet_active(int numbers) {
  if (numbers < last_time_bullets) {
    if (km::game_object* anim = fired_bullet_anim.get()) {
      // Shown again from hidden, so its pop-up or clip starts over for every cartridge.
      anim->set_active(false);
      anim->set_active(true);
    }
  }
  for (std::size_t i = 1; i < bullets.size(); ++i)
    if (km::game_object* icon = bullets[i].get()) icon->set_active(static_cast<int>(i) <= numbers);
}

}  // namespace kestrelmoor
