#include "sniper/clip_size_manager.h"

#include "frontend/game_data.h"
#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"

namespace kestrelmoor {

void clip_size_manager::on_start() {
  // The strip shows the magazine the rig's rifle loads (which the rifle works out from the
  // weapon data and its own first magazine); without a rig, the weapon data's, at least 1.
  int magazine = 0;
  if (km::game_object* p = km::eng().find_with_tag(tags::player)) {
    if (const auto* holder = p->get_component<GunHanddle>())
      if (const Gun* gun = holder->selected_gun()) magazine = gun->start_magazine();
  }
  if (magazine < 1) {
    const game_data* data = game_data::Instance();
    magazine = data != nullptr && data->ist_clip_size >= 1 ? data->ist_clip_size : 1;
  }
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
