/*
 * Chooses one sky index when the component starts and uses it for the sky, the ambient light and
 * the fog colour in the shared render settings. A random index is drawn first and the table may
 * then replace it, so a missing or unusable entry leaves the random sky standing. Colours are
 * looked up separately and may be absent, in which case the setting concerned keeps its value.
 */
#include "level/env_start_meta.h"

#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "level/lookups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kestrelmoor {

// Returns the raw entry, which may be -1 or name no sky; the caller has to judge it. With 4
// entries, level 3 is the last that gets an answer.
std::optional<int> env_start_meta::table_entry(int level) const {
  if (level < 0 || level >= static_cast<int>(public_seq_array.size())) return std::nullopt;
  return public_seq_array[static_cast<std::size_t>(level)];
}

const km::color* env_start_meta::colour_of(int a) {
  if (a >= 0 && a < static_cast<int>(ambient_color.size())) return &ambient_color[static_cast<std::size_t>(a)];
  km::log::error("env_start_meta on \"{}\": sky {} has no ambient_color entry; the light and fog stay as they are",
                 owner().name(), a);
  return nullptr;
}

void env_start_meta::apply_sky(int a) {
  // The index must already be valid, by valid_sky() or by the draw in on_start(), because skyboxes
  // is read below without a range check.
  chosen_sky = a;
  km::render_settings& look = km::render::settings();
  if (const auto& sky = skyboxes[static_cast<std::size_t>(a)]) look.skybox = sky.shared();
  if (const km::color* c = colour_of(a)) look.ambient_light = *c;
}

void env_start_meta::fog_step(int a, bool honour_no_fog_record) {
  if (fog_value != fog_checker::use_fog) return;
  km::render_settings& look = km::render::settings();
  if (const km::color* c = colour_of(a)) look.fog_color = *c;
  look.fog_density = km::eng().random().range(fog_min, fog_max);
  if (!honour_no_fog_record) return;
  if (const km::game_object* env = km::eng().find_with_tag(tags::env)) {
    // The record does not turn fog off: it replaces the density just drawn with fog_min, the
    // thinnest of the range.
    if (const auto* record = env->get_component<array_start_pos>(); record && record->should_not_fog)
      look.fog_density = fog_min;
  }
}

void env_start_meta::on_start() {
  if (start_effects_type == start_effects::seq) return;
  if (skyboxes.empty()) {
    km::log::error("env_start_meta on \"{}\": no skyboxes to choose from; the scene keeps its own sky", owner().name());
    return;
  }
  const int level = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  int a = km::eng().random().range(0, static_cast<int>(skyboxes.size()));
  switch (start_effects_type) {
    case start_effects::public_seq: {
      const std::optional<int> entry = table_entry(level);
      // An entry of -1 keeps the random sky silently, while any other unusable value is logged:
      // with 3 skies, 2 is taken and 3 is reported.
      if (entry && *entry != -1) {
        if (valid_sky(*entry))
          a = *entry;
        else
          km::log::error("env_start_meta on \"{}\": public_seq_array[{}] is {}, not a sky; a random sky is used",
                         owner().name(), level, *entry);
      }
      apply_sky(a);
      // The per-level table is authored per level: the level record's no-fog flag is not asked.
      fog_step(a, false);
      return;
    }
    case start_effects::random_after: {
      // With random_after_no 10, level 10 still reads the table and level 11 keeps the draw. A
      // level past the table's end keeps it too, without a log line.
      if (level <= random_after_no) {
        // The table is read without a -1 test here, so an entry that names no sky would index
        // past the list: it keeps the random sky instead.
        if (const std::optional<int> entry = table_entry(level)) {
          if (valid_sky(*entry))
            a = *entry;
          else
            km::log::error("env_start_meta on \"{}\": public_seq_array[{}] is {}, not a sky; a random sky is used",
                           owner().name(), level, *entry);
        }
      }
      apply_sky(a);
      if (km::light* sun = dir_light.get()) {
        if (const km::color* c = colour_of(a)) sun->tint = *c;
      }
      fog_step(a, true);
      return;
    }
    case start_effects::random:
      apply_sky(a);
      fog_step(a, true);
      return;
    case start_effects::seq:
      return;
  }
}

// Changes the density alone; the sky, the light and the fog colour stay as chosen at start.
void env_start_meta::fog_settings() {
  if (fog_value == fog_checker::use_fog)
    km::render::settings().fog_density = km::eng().random().range(fog_min, fog_max);
}

}  // namespace kestrelmoor
