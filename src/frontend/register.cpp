/*
 * Describes the front end's types to the engine in one pass: the enum's names, then the fields and
 * messages of the two components, then the class-wide fields of GameManager1. Names are plain
 * strings, so renaming a member in C++ leaves its registered name unchanged.
 */
#include "frontend/register.h"

#include "frontend/game_data.h"
#include "frontend/game_manager1.h"
#include "frontend/show_values.h"
#include "platform/core/registration.h"

namespace kestrelmoor {

void register_frontend_types() {
  // Set before the work starts, so a second call returns at once and registers nothing twice.
  static bool done = false;
  if (done) return;
  done = true;
  // A new enumerator needs a name here and a case in show_values::show().
  km::register_enum<value_type>("value_type", {{"coins", value_type::coins},
                                               {"stars", value_type::stars},
                                               {"medic", value_type::medic},
                                               {"airstrike", value_type::airstrike}});

  km::type_builder<game_data>()
      .field<&game_data::ist_clip_size>("ist_clip_size")
      .field<&game_data::ist_damage>("ist_damage")
      .field<&game_data::zoom>("zoom");

  km::type_builder<show_values>()
      .field<&show_values::type>("type")
      .field<&show_values::text>("text")
      .internal<&show_values::coins_count>("coins_count")
      .internal<&show_values::medic>("medic")
      .internal<&show_values::airstrike>("airstrike")
      .internal<&show_values::total_str>("total_str")
      .message<&show_values::show>("show")
      .message<&show_values::show_all_values>("show_all_values");

  GameManager1::register_statics();
}

}  // namespace kestrelmoor
