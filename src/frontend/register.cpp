#include "frontend/register.h"

#include "frontend/game_data.h"
#include "frontend/game_manager1.h"
#include "frontend/loading_text.h"
#include "frontend/overlay_store.h"
#include "frontend/settings.h"
#include "frontend/show_values.h"
#include "frontend/store_selection.h"
#include "frontend/upgrades.h"
#include "frontend/weapon_cards.h"
#include "frontend/weapon_selection.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"
#include "platform/ui/ui.h"

namespace kestrelmoor {

namespace {

template <typename T>
void register_settings_slider() {
  km::type_builder<T>()
      .template field<&T::sen_slider>("sen_slider")
      .template message<&T::set_value>("set_value")
      .template message<&T::on_slider_change>("on_slider_change");
}

}  // namespace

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

  register_shop_types();
  GameManager1::register_statics();
}

void register_shop_types() {
  using W = weapon_selection;
  km::type_builder<W>()
      .field<&W::loading_panel>("loading_panel")
      .field<&W::main_menu>("main_menu")
      .field<&W::total_weapons>("total_weapons")
      .internal<&W::current_weapon>("current_weapon")
      .field<&W::guns>("guns")
      .field<&W::not_enough_coinobj>("not_enough_coinobj")
      .field<&W::character_upgrade_panel>("character_upgrade_panel")
      .internal<&W::ads_obj>("ads_obj")
      .message<&W::show_total_coins>("show_total_coins")
      .message<&W::activate_weapon>("activate_weapon")
      .message<&W::set_game_data_values>("set_game_data_values")
      .message<&W::disable_all>("disable_all")
      .message<&W::select_btn>("select_btn")
      .message<&W::next_weapon_btn_click>("next_weapon_btn_click")
      .message<&W::next_weapon_btn_click_2>("next_weapon_btn_click_2")
      .message<&W::prev_weapon_btn_click>("prev_weapon_btn_click")
      .message<&W::buy_weapon>("buy_weapon")
      .message<&W::next_pressed>("next_pressed")
      .message<&W::back_pressed>("back_pressed")
      .message<&W::rate_us_pressed>("rate_us_pressed")
      .message<&W::upgrade_character>("upgrade_character");

  km::type_builder<guns>()
      .field<&guns::this_weapon_no>("this_weapon_no")
      .field<&guns::locked_obj>("locked_obj")
      .field<&guns::unlocked_obj>("unlocked_obj")
      .internal<&guns::weapon_string>("weapon_string");

  using E = equip_weapon_buttons;
  km::type_builder<E>()
      .field<&E::equip_btn_obj>("equip_btn_obj")
      .field<&E::equiped_btn_obj>("equiped_btn_obj")
      .internal<&E::my_weapon_no>("my_weapon_no")
      .internal<&E::weapon_no>("weapon_no")
      .message<&E::btn_equip>("btn_equip");

  using U = weapons_upgrade;
  km::type_builder<U>()
      .internal<&U::current_weapon>("current_weapon")
      .field<&U::guns>("guns")
      .field<&U::weapons_selection_panel>("weapons_selection_panel")
      .message<&U::show_total_coins>("show_total_coins")
      .message<&U::activate_weapon>("activate_weapon")
      .message<&U::disable_all>("disable_all")
      .message<&U::back_pressed>("back_pressed");

  using I = inventory;
  km::type_builder<I>()
      .field<&I::inventory_name>("inventory_name")
      .field<&I::weapon_number>("weapon_number")
      .field<&I::initial_value>("initial_value")
      .field<&I::final_value>("final_value")
      .field<&I::upgrade_price_text>("upgrade_price_text")
      .field<&I::upgrade_btn>("upgrade_btn")
      .field<&I::not_enough_coinobj>("not_enough_coinobj")
      .field<&I::weapon_upgrade>("weapon_upgrade")
      .field<&I::bar_image>("bar_image")
      .field<&I::upgrade_prices>("upgrade_prices")
      .internal<&I::weapon_name>("weapon_name")
      .internal<&I::next_invent_no>("next_invent_no")
      .message<&I::fill_bar>("fill_bar")
      .message<&I::upgrade_pressed>("upgrade_pressed");

  using C = clip_size_controller;
  km::type_builder<C>()
      .field<&C::weapon_number>("weapon_number")
      .field<&C::initial_value>("initial_value")
      .field<&C::final_value>("final_value")
      .field<&C::upgrade_price_text>("upgrade_price_text")
      .field<&C::upgrade_btn>("upgrade_btn")
      .field<&C::blips>("blips")
      .field<&C::upgrade_prices>("upgrade_prices")
      .internal<&C::weapon_name>("weapon_name");

  km::type_builder<test>().field<&test::zoom_level_text>("zoom_level_text");
  km::type_builder<test_weapon_selection>().field<&test_weapon_selection::weapon_sel_menu>("weapon_sel_menu");

  using S = store_selection;
  km::type_builder<S>()
      .field<&S::nec_panel>("nec_panel")
      .internal<&S::is_game_play>("is_game_play")
      .internal<&S::total_coins>("total_coins")
      .internal<&S::total_medi_pack>("total_medi_pack")
      .internal<&S::total_air_strike_pack>("total_air_strike_pack")
      .internal<&S::total_rocket_pack>("total_rocket_pack")
      .internal<&S::ads_obj>("ads_obj")
      .internal<&S::prev_panel>("prev_panel")
      .field<&S::store_item>("store_item")
      .field<&S::store_item_button>("store_item_button")
      .field<&S::panel_to_activate>("panel_to_activate")
      .message<&S::buy_medic_pack>("buy_medic_pack")
      .message<&S::buy_air_strike_pack>("buy_air_strike_pack")
      .message<&S::buy_rocket_pack>("buy_rocket_pack")
      .message<&S::back_pressed>("back_pressed")
      .message<&S::get_count_of_items>("get_count_of_items")
      .message<&S::show_values_function>("show_values_function")
      .message<&S::set_prev_panel>("set_prev_panel")
      .message<&S::prev_panel_store>("prev_panel_store")
      .message<&S::button_item_clicked>("button_item_clicked")
      .message<&S::open_store_panel_no>("open_store_panel_no");

  using P = purchase_meta;
  km::type_builder<P>()
      .field<&P::text_label>("text_label")
      .field<&P::number_of_items>("number_of_items")
      .field<&P::price>("price");

  using N = nec_selection;
  km::type_builder<N>()
      .internal<&N::prev_panel>("prev_panel")
      .internal<&N::ads_obj>("ads_obj")
      .field<&N::main_menu_panel>("main_menu_panel")
      .message<&N::set_prev_panel>("set_prev_panel")
      .message<&N::ok_pressed>("ok_pressed");

  using O = store_item_open;
  km::type_builder<O>()
      .field<&O::items>("items")
      .field<&O::items_upgrade>("items_upgrade")
      .message<&O::item_clicked>("item_clicked");

  // store1 inherits every field and message.
  km::type_builder<store>()
      .field<&store::native_width>("native_width")
      .field<&store::native_height>("native_height")
      .field<&store::is_store_selected>("is_store_selected")
      .internal<&store::show_not_enough_propmt>("show_not_enough_propmt")
      .field<&store::medi_prices>("medi_prices")
      .field<&store::medi_pack_deal>("medi_pack_deal")
      .field<&store::air_strike_prices>("air_strike_prices")
      .field<&store::air_strike_pack_deal>("air_strike_pack_deal")
      .field<&store::armour_price>("armour_price")
      .message<&store::buy_medic>("buy_medic")
      .message<&store::buy_air_strike>("buy_air_strike")
      .message<&store::buy_armour>("buy_armour")
      .message<&store::play>("play");
  register_settings_slider<sensitivity_value>();
  register_settings_slider<sound_senstivity_value>();
  register_settings_slider<music_senstivity_value>();

  km::type_builder<slider_sound>().message<&slider_sound::on_slider_change>("on_slider_change");

  km::type_builder<sprite_switch>()
      .field<&sprite_switch::is_music>("is_music")
      .field<&sprite_switch::image_1>("image_1")
      .field<&sprite_switch::image_2>("image_2")
      .internal<&sprite_switch::image_com>("image_com")
      .message<&sprite_switch::sprite_swap>("sprite_swap")
      .message<&sprite_switch::sprite_swap2>("sprite_swap2");
}

}  // namespace kestrelmoor
