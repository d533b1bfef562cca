// Dresses a level's environment when it starts: a sky, the ambient light that goes with it, the
// fog's colour and density and, in the mixed mode, the sun's colour, chosen at random or from a
// per-level table. It sits on the environment and acts once, before the level's first frame.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/render.h"

namespace kestrelmoor {

// How the sky is chosen.
enum class start_effects : std::uint8_t {
  random = 0,        // any sky of the list
  random_after = 1,  // the table up to random_after_no, random after it; the sun is tinted
  public_seq = 2,    // the table; -1 or a level past its end draws at random
  seq = 3,           // the scene stays as authored
};

enum class fog_checker : std::uint8_t { use_fog = 0, no_fog = 1 };

class env_start_meta : public km::behaviour {
  KM_COMPONENT(env_start_meta, km::behaviour)
 public:
  // Fog densities per world unit the levels are drawn with.
  static constexpr float fog_min = 0.002f;
  static constexpr float fog_max = 0.003f;

  std::vector<km::asset_ref<km::material>> skyboxes;  // candidate skies, index i
  std::vector<km::color> ambient_color;               // the ambient, fog and sun colour of sky i
  std::vector<int> public_seq_array;                  // sky index by level number; -1 random
  int random_after_no = 0;
  start_effects start_effects_type = start_effects::random;
  fog_checker fog_value = fog_checker::use_fog;
  km::ref<km::light> dir_light;  // optional: the sun tinted in the mixed mode

  int chosen_sky = -1;  // run time: the sky index applied, -1 none

  void on_start() override;
  // A new fog density for the running level.
  void fog_settings();

 private:
  // Entry `level` of the table, when the table has one.
  std::optional<int> table_entry(int level) const;
  bool valid_sky(int a) const { return a >= 0 && a < static_cast<int>(skyboxes.size()); }
  void apply_sky(int a);
  void fog_step(int a, bool honour_no_fog_record);
  const km::color* colour_of(int a);
};

}  // namespace kestrelmoor
