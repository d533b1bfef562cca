#include "frontend/register.h"

#include "frontend/game_data.h"
#include "frontend/game_manager1.h"
#include "frontend/loading_text.h"
#include "frontend/show_values.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"

namespace kestrelmoor {

static constinit km::registration_table types_table;

void register_frontend_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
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

  km::type_builder<loading_text>()
      .field<&loading_text::objs>("objs")
      .field<&loading_text::percentage_loaded>("percentage_loaded")
      .field<&loading_text::loading_bar>("loading_bar")
      .internal<&loading_text::loaded>("loaded")
      .internal<&loading_text::counter>("counter")
      .message<&loading_text::start_loading>("start_loading")
      .message<&loading_text::start_loading_loaded>("start_loading_loaded");

  GameManager1::register_statics();
}

void unregister_frontend_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
