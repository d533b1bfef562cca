#include "opponents/on_barrel_explode.h"

#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/math/math.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

namespace {
constexpr float wound_damage = 50.0f;
}

void on_barrel_explode::explode_barrel() {
  // A barrel blows up once: a second shot in the frame it is exploding would show a second wreck
  // and wound every soldier in reach twice.
  if (exploded) return;
  exploded = true;
  if (wreck) km::instantiate(wreck, tf().position(), tf().rotation());
  if (fire_particles) km::instantiate(fire_particles, tf().position(), km::identity());
  start_routine("check_and_strike", check_and_strike());
}

km::routine on_barrel_explode::check_and_strike() {
  co_await km::next_frame{};
  km::engine& e = km::eng();
  const km::vec3 at = tf().position();
  for (km::game_object* s : e.find_all_with_tag(tags::enemy_soldier)) {
    const float d = km::distance(s->tf().position(), at);
    if (d < min_explode_distance)
      s->send_message("die_with_barrel_explosion", {}, km::send_options::dont_require_receiver);
    else if (d < max_explode_distance)
      s->send_message("damage_is", wound_damage, km::send_options::dont_require_receiver);
  }
  if (km::game_object* voice = find_voice_object()) voice->send_message("barrel_shot_sound");
  e.destroy(owner());
}

}  // namespace kestrelmoor
