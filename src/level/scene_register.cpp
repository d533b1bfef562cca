// The environment set-up and the small scene components' registration table: their authored
// and run-time fields by their content names, and the operations buttons and messages reach.
#include "level/content_markers.h"
#include "level/env_content_rules.h"
#include "level/env_start_meta.h"
#include "level/level_briefing.h"
#include "level/object_lifetime.h"
#include "level/register.h"
#include "level/spin.h"
#include "level/ui_selectors.h"
#include "platform/core/registration.h"

namespace kestrelmoor {

namespace {

// Gives env_start_meta and its two enums their content names. Each pair ties a text to an
// enumerator, so an enumerator can be renamed in C++ while the text has to stay as the content
// spells it.
void register_env_start_meta() {
  km::register_enum<start_effects>("start_effects", {{"random", start_effects::random},
                                                     {"random_after", start_effects::random_after},
                                                     {"public_seq", start_effects::public_seq},
                                                     {"seq", start_effects::seq}});
  km::register_enum<fog_checker>("fog_checker", {{"use_fog", fog_checker::use_fog}, {"no_fog", fog_checker::no_fog}});
  using E = env_start_meta;
  // chosen_sky goes in through internal because it is run-time state, while the fields before it
  // are authored; a new member has to be sorted the same way. fog_settings is a message, which
  // lets a sender reach it by name.
  km::type_builder<E>()
      .field<&E::skyboxes>("skyboxes")
      .field<&E::ambient_color>("ambient_color")
      .field<&E::public_seq_array>("public_seq_array")
      .field<&E::random_after_no>("random_after_no")
      .field<&E::start_effects_type>("start_effects_type")
      .field<&E::fog_value>("fog_value")
      .field<&E::dir_light>("dir_light")
      .internal<&E::chosen_sky>("chosen_sky")
      .message<&E::fog_settings>("fog_settings");
}

void register_markers() {
  // "Metall" and "Folliage" are content names like the rest, so these exact spellings have to
  // survive a renaming of the enumerators.
  km::register_enum<MaterialTypeEnum>("MaterialTypeEnum", {{"Plaster", MaterialTypeEnum::Plaster},
                                                           {"Metall", MaterialTypeEnum::Metall},
                                                           {"Folliage", MaterialTypeEnum::Folliage},
                                                           {"Rock", MaterialTypeEnum::Rock},
                                                           {"Wood", MaterialTypeEnum::Wood},
                                                           {"Brick", MaterialTypeEnum::Brick},
                                                           {"Concrete", MaterialTypeEnum::Concrete},
                                                           {"Dirt", MaterialTypeEnum::Dirt},
                                                           {"Glass", MaterialTypeEnum::Glass},
                                                           {"Water", MaterialTypeEnum::Water}});
  km::type_builder<MaterialType>().field<&MaterialType::TypeOfMaterial>("TypeOfMaterial");
  km::type_builder<draw_gizmos>().field<&draw_gizmos::radius>("radius").field<&draw_gizmos::color>("color");
  km::type_builder<WaveComeCount>().field<&WaveComeCount::wave_come_count>("wave_come_count");
  km::type_builder<ThisPositionPoints>().field<&ThisPositionPoints::positionPoints>("positionPoints");
  // No field is registered for this type, just the operation a sender names as "damage".
  km::type_builder<test_enemy_script>().message<&test_enemy_script::damage>("damage");
}

}  // namespace

void register_scene_component_types() {
  // Runs inside the level table's fill, which guards against a second run and takes it back.
  register_env_start_meta();
  // The texts and labels are authored; shown_level is kept apart as run-time state.
  km::type_builder<level_briefing>()
      .field<&level_briefing::titles>("titles")
      .field<&level_briefing::lines>("lines")
      .field<&level_briefing::kicker_label>("kicker_label")
      .field<&level_briefing::title_label>("title_label")
      .field<&level_briefing::line_label>("line_label")
      .internal<&level_briefing::shown_level>("shown_level");
  // `rotate` and `Rotate` are two types whose names differ only in case, so their entries must not
  // be merged. This one has a named axis to author; the next has just a speed, since its axis is
  // fixed to z.
  km::type_builder<rotate>().field<&rotate::rotate_along>("rotate_along").field<&rotate::speed>("speed");
  km::type_builder<Rotate>().field<&Rotate::speed>("speed");
  // A bare builder is the whole entry for a type with no named field or message: the type itself
  // still becomes known.
  km::type_builder<remove_parent>();
  km::type_builder<disbale_parent>();
  // The type and its field are spelt differently, diable_after against disable_after; each text
  // has to be kept as it stands.
  km::type_builder<diable_after>().field<&diable_after::disable_after>("disable_after");
  km::type_builder<SelfDestruct>().field<&SelfDestruct::selfdestruct_in>("selfdestruct_in");
  km::type_builder<props_shower>()
      .field<&props_shower::objs>("objs")
      .field<&props_shower::parent>("parent")
      .field<&props_shower::my_obj>("my_obj")
      .message<&props_shower::disable_objs>("disable_objs");
  km::type_builder<texture_no>().field<&texture_no::obj>("obj").message<&texture_no::texture_is>("texture_is");
  km::type_builder<env_component_toner>();
  register_markers();
  // Installed last, when the types registered in this function are already known, so a rule that
  // looks one of them up can find it.
  install_environment_content_rules();
}

}  // namespace kestrelmoor
