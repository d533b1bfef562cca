/*
 * Tells the engine's registry which component types the menus use and binds C++ members to the
 * text names they are registered under. register_frontend_types is the entry: it opens a filling
 * on types_table, returns at once if the types are in already, then registers the shared types
 * itself and calls register_shop_types and register_boot_and_menu_types for the others, ending
 * with the static members of three classes. Each type is one builder chain of fields, internals
 * and messages. The member pointers are checked by the compiler but the strings beside them are
 * not, so a wrong string still builds.
 */
#include "frontend/register.h"

#include "frontend/game_data.h"
#include "frontend/game_manager1.h"
#include "frontend/level_catalogue.h"
#include "frontend/level_locking.h"
#include "frontend/loading_text.h"
#include "frontend/main_menu_1.h"
#include "frontend/menu_scrolling.h"
#include "frontend/overlay_store.h"
#include "frontend/panel_animation.h"
#include "frontend/preloadingscene.h"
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

// Binds the members that the three settings sliders have in common. Every T must have sen_slider,
// set_value and on_slider_change, since their addresses are template arguments; a type without one
// of them fails to compile here instead of failing when the name is looked up.
template <typename T>
void register_settings_slider() {
  // type_builder<T> depends on T, so each chained call needs the word `template`; without it the
  // compiler would read the following < as a comparison.
  km::type_builder<T>()
      .template field<&T::sen_slider>("sen_slider")
      .template message<&T::set_value>("set_value")
      .template message<&T::on_slider_change>("on_slider_change");
}

// Opens no filling of its own: it is called from register_frontend_types while that function's
// filling is still alive, and should stay behind that check so that its types are not registered
// twice.
void register_boot_and_menu_types() {
  // can_ignour_country is internal because the build kind decides it on creation, unlike the
  // neighbouring debug switches, which are fields. Two members are left out of the chain:
  // asyncOperation, which holds a load in progress, and ignore_country, which is static and so
  // belongs to no instance.
  km::type_builder<preloadingscene>()
      .field<&preloadingscene::can_show_direct_rate_us>("can_show_direct_rate_us")
      .internal<&preloadingscene::can_ignour_country>("can_ignour_country")
      .field<&preloadingscene::doNotIncreaseCoins>("doNotIncreaseCoins")
      .field<&preloadingscene::doNotAlterDateChecker>("doNotAlterDateChecker")
      .field<&preloadingscene::ads_obj>("ads_obj")
      .field<&preloadingscene::loading_panel>("loading_panel")
      .field<&preloadingscene::dialog>("dialog")
      .field<&preloadingscene::date_checker>("date_checker")
      .internal<&preloadingscene::default_coins>("default_coins")
      .message<&preloadingscene::yes_consent>("yes_consent")
      .message<&preloadingscene::now_start>("now_start")
      .message<&preloadingscene::set_player_prefs>("set_player_prefs");

  // timeToLoad is a field because the content replaces the 10 seconds given in the class, while
  // canRun and originalTime are the bar's own running state. on_enable and on_update are overrides
  // of km::behaviour and are not listed as messages; AssignImage is, even though it ignores its
  // argument.
  km::type_builder<fake_loading>()
      .field<&fake_loading::timeToLoad>("timeToLoad")
      .field<&fake_loading::buttonToLoad>("buttonToLoad")
      .internal<&fake_loading::canRun>("canRun")
      .internal<&fake_loading::originalTime>("originalTime")
      .field<&fake_loading::preloadingscene_script>("preloadingscene_script")
      .message<&fake_loading::AssignImage>("AssignImage");

  using M = main_menu_1;
  // The strings repeat the C++ spellings exactly, play_btn_presssed and Weapon_upgarde included.
  // Renaming a member makes the compiler point at this chain, but changing only the string
  // compiles quietly and registers a different name, so anything that refers to the old one has to
  // change with it.
  km::type_builder<M>()
      .field<&M::want_to_rate>("want_to_rate")
      .field<&M::level_selection_play>("level_selection_play")
      .field<&M::nec_panel>("nec_panel")
      .field<&M::mstore>("mstore")
      .field<&M::level_selection_panel>("level_selection_panel")
      .field<&M::setting_menu_panel>("setting_menu_panel")
      .field<&M::main_menu_panel>("main_menu_panel")
      .field<&M::Weapon_Selection>("Weapon_Selection")
      .field<&M::Weapon_upgarde>("Weapon_upgarde")
      .field<&M::rate_us_panel>("rate_us_panel")
      .field<&M::languages_panel>("languages_panel")
      .field<&M::share_panel>("share_panel")
      .field<&M::reward_panel>("reward_panel")
      .field<&M::chosen_level_label>("chosen_level_label")
      .internal<&M::level_no>("level_no")
      .internal<&M::levels_unlocked>("levels_unlocked")
      .internal<&M::ads_obj>("ads_obj")
      .internal<&M::once>("once")
      .message<&M::play_btn_presssed>("play_btn_presssed")
      .message<&M::weapon_btn_presssed>("weapon_btn_presssed")
      .message<&M::setting_btn_pressed>("setting_btn_pressed")
      .message<&M::exit_rate>("exit_rate")
      .message<&M::yes_or_no>("yes_or_no")
      .message<&M::exit>("exit")
      .message<&M::rate_us_btn_pressed>("rate_us_btn_pressed")
      .message<&M::more_game_pressed>("more_game_pressed")
      .message<&M::open_more_games1>("open_more_games1")
      .message<&M::privacy_btn>("privacy_btn")
      .message<&M::fb_link>("fb_link")
      .message<&M::mission_btn_pressed>("mission_btn_pressed")
      .message<&M::level_btn_pressed>("level_btn_pressed")
      .message<&M::play_button_level_pressed>("play_button_level_pressed")
      .message<&M::back_of_level_selection_pressed>("back_of_level_selection_pressed")
      .message<&M::back_of_setting_pressed>("back_of_setting_pressed")
      .message<&M::language_change>("language_change")
      .message<&M::language_selection_panel>("language_selection_panel")
      .message<&M::share_game>("share_game")
      .message<&M::close_main_menu_pressed>("close_main_menu_pressed")
      .message<&M::close_reward_panel>("close_reward_panel")
      .message<&M::open_nec_panel>("open_nec_panel")
      .message<&M::open_store_panel>("open_store_panel")
      .message<&M::show_ad_with_date_checker>("show_ad_with_date_checker")
      .message<&M::show_ad_without_date_checker>("show_ad_without_date_checker")
      .message<&M::set_player_prefs>("set_player_prefs");

  // The one registered member is the built_levels field; there are no internals and no messages.
  km::type_builder<level_catalogue>().field<&level_catalogue::built_levels>("built_levels");

  // Both members are fields, so the locked and the unlocked side are registered separately, not as
  // one list with a state.
  km::type_builder<mission_sel_locking>()
      .field<&mission_sel_locking::mission_locked>("mission_locked")
      .field<&mission_sel_locking::mission_unlocked>("mission_unlocked");

  // Mind the two similar names: unlocked_levels is a field that sits beside locked_levels and
  // unbuilt_levels, while levels_unlocked is an internal value. Swapping them in this chain would
  // still compile if the strings were swapped along with the members.
  km::type_builder<level_selection_locking>()
      .field<&level_selection_locking::unlocked_levels>("unlocked_levels")
      .field<&level_selection_locking::locked_levels>("locked_levels")
      .field<&level_selection_locking::unbuilt_levels>("unbuilt_levels")
      .field<&level_selection_locking::mission_label>("mission_label")
      .field<&level_selection_locking::number_labels>("number_labels")
      .internal<&level_selection_locking::mission_selected>("mission_selected")
      .internal<&level_selection_locking::levels_unlocked>("levels_unlocked");

  // Fields only: with no message in the chain, nothing can be called on this type by a name
  // registered here.
  km::type_builder<Level_Bar_Filling>()
      .field<&Level_Bar_Filling::progress_bar>("progress_bar")
      .field<&Level_Bar_Filling::level>("level");

  // Shares the names panel, bttn, dragging, StartDrag and EndDrag with levelSelection_Scroll
  // below, yet each type binds its own members, so a change to one chain does not reach the other.
  km::type_builder<ScrollRectSnap_vertical>()
      .field<&ScrollRectSnap_vertical::panel>("panel")
      .field<&ScrollRectSnap_vertical::bttn>("bttn")
      .internal<&ScrollRectSnap_vertical::dragging>("dragging")
      .message<&ScrollRectSnap_vertical::StartDrag>("StartDrag")
      .message<&ScrollRectSnap_vertical::EndDrag>("EndDrag");

  // Pairs each text name with its enumerator, so reordering the enum leaves the names correct. A
  // new enumerator needs its own entry here before it has a name. The enum is registered ahead of
  // levelSelection_Scroll, which has a field of the same name.
  km::register_enum<Scroll_Type>("Scroll_Type",
                                 {{"HORIZONTAL", Scroll_Type::HORIZONTAL}, {"VERTICAL", Scroll_Type::VERTICAL}});
  using L = levelSelection_Scroll;
  // The C++ member is Scroll_Type_, with a trailing underscore that keeps it apart from the enum
  // type, but its registered name is "Scroll_Type". This is a place where the string and the
  // member differ on purpose, so do not make them match.
  km::type_builder<L>()
      .field<&L::Scroll_Type_>("Scroll_Type")
      .field<&L::mid_coll>("mid_coll")
      .field<&L::unlocked>("unlocked")
      .field<&L::panel>("panel")
      .field<&L::bttn>("bttn")
      .internal<&L::dragging>("dragging")
      .internal<&L::unlocked_level_number>("unlocked_level_number")
      .internal<&L::coll_size_x>("coll_size_x")
      .internal<&L::coll_size_y>("coll_size_y")
      .field<&L::speed>("speed")
      .internal<&L::start>("start")
      .message<&L::StartDrag>("StartDrag")
      .message<&L::EndDrag>("EndDrag");

  // incrementStep, first_time, once and sound_time are internal, apart from the curve, speed and
  // scale factors registered as fields. The chain has no messages.
  km::type_builder<popup_scaling>()
      .field<&popup_scaling::curve>("curve")
      .field<&popup_scaling::speed>("speed")
      .internal<&popup_scaling::incrementStep>("incrementStep")
      .field<&popup_scaling::QuickSlideOnEnable>("QuickSlideOnEnable")
      .internal<&popup_scaling::first_time>("first_time")
      .field<&popup_scaling::next_obj>("next_obj")
      .internal<&popup_scaling::once>("once")
      .field<&popup_scaling::initial_scale_factor>("initial_scale_factor")
      .field<&popup_scaling::final_scale_factor>("final_scale_factor")
      .field<&popup_scaling::is_sound_depended>("is_sound_depended")
      .field<&popup_scaling::hit_sound>("hit_sound")
      .internal<&popup_scaling::sound_time>("sound_time")
      .field<&popup_scaling::sound_end_effect>("sound_end_effect")
      .field<&popup_scaling::instantiate_z_pos>("instantiate_z_pos");

  // Several names recur from popup_scaling, such as curve, next_obj and once, but they are bound
  // again here because the two chains share nothing. set_defined_pos is the only message of the
  // two types.
  km::type_builder<curveMove>()
      .field<&curveMove::curve>("curve")
      .field<&curveMove::speed>("speed")
      .internal<&curveMove::targetToReach>("targetToReach")
      .internal<&curveMove::incrementStep>("incrementStep")
      .field<&curveMove::QuickSlideOnEnable>("QuickSlideOnEnable")
      .field<&curveMove::quickSlideDistance>("quickSlideDistance")
      .internal<&curveMove::first_time>("first_time")
      .field<&curveMove::next_obj>("next_obj")
      .internal<&curveMove::once>("once")
      .message<&curveMove::set_defined_pos>("set_defined_pos");

  // timer is internal, so this type registers no field at all.
  km::type_builder<BlinkingText>().internal<&BlinkingText::timer>("timer");
  // No member is bound: creating the builder and letting it go is the whole registration, so this
  // line must stay even though it looks like it has no effect.
  km::type_builder<MenuGUI>();
}

}  // namespace

// constinit makes the compiler refuse any initialiser that would have to run at start-up, so the
// table is ready before dynamic initialisation begins, whatever the order of the source files.
static constinit km::registration_table types_table;

// May be called more than once: the first call fills the table, and a later one made while the
// types are registered returns before it touches an enum, a type or a static.
void register_frontend_types() {
  // `fill` is a named local so that it lives until the function returns. It therefore spans the
  // two helper calls and the register_statics calls as well; a temporary would end on this line,
  // before anything had been registered.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // The names are lower case and written by hand, independent of the enumerators' order. "medic"
  // and "airstrike" also appear as internals of show_values below; those are members of that type,
  // not these enum values.
  km::register_enum<value_type>("value_type", {{"coins", value_type::coins},
                                               {"stars", value_type::stars},
                                               {"medic", value_type::medic},
                                               {"airstrike", value_type::airstrike}});

  // Three fields and nothing else; the two ist_ names are registered as they are spelled in the
  // class.
  km::type_builder<game_data>()
      .field<&game_data::ist_clip_size>("ist_clip_size")
      .field<&game_data::ist_damage>("ist_damage")
      .field<&game_data::zoom>("zoom");

  // type and text are fields, while the counts and total_str are internals. show and
  // show_all_values are separate messages, so both names have to be kept.
  km::type_builder<show_values>()
      .field<&show_values::type>("type")
      .field<&show_values::text>("text")
      .internal<&show_values::coins_count>("coins_count")
      .internal<&show_values::medic>("medic")
      .internal<&show_values::airstrike>("airstrike")
      .internal<&show_values::total_str>("total_str")
      .message<&show_values::show>("show")
      .message<&show_values::show_all_values>("show_all_values");

  // start_loading and start_loading_loaded are two distinct messages whose names differ only at
  // the end; check which one is meant before changing either.
  km::type_builder<loading_text>()
      .field<&loading_text::objs>("objs")
      .field<&loading_text::percentage_loaded>("percentage_loaded")
      .field<&loading_text::loading_bar>("loading_bar")
      .internal<&loading_text::loaded>("loaded")
      .internal<&loading_text::counter>("counter")
      .message<&loading_text::start_loading>("start_loading")
      .message<&loading_text::start_loading_loaded>("start_loading_loaded");

  // Defined further down, so this call relies on the declaration from an included header. It has
  // to run inside this scope, as the helper makes no check of its own for types already
  // registered.
  register_shop_types();
  register_boot_and_menu_types();
  // Static members have no instance and go through each class's own register_statics instead of a
  // builder chain. GameManager1 appears here only in this way: no builder in these functions
  // registers it as a type.
  GameManager1::register_statics();
  preloadingscene::register_statics();
  main_menu_1::register_statics();
}

// Works through the table and names no type, so a type added to the functions above needs no
// matching line here.
void unregister_frontend_types() { types_table.unregister_types(); }

// Covers the shop, upgrade, store and settings types. Unlike register_boot_and_menu_types it is
// outside the unnamed namespace, so code elsewhere can link to it, but it does not look at
// types_table itself.
void register_shop_types() {
  using W = weapon_selection;
  // Names need to be unique only within one type: show_total_coins, activate_weapon, disable_all
  // and back_pressed are registered again for weapons_upgrade. next_weapon_btn_click and
  // next_weapon_btn_click_2 are separate messages.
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

  // Here `guns` is the component type; weapon_selection and weapons_upgrade each have a member of
  // the same name, bound as a field in their own chains.
  km::type_builder<guns>()
      .field<&guns::this_weapon_no>("this_weapon_no")
      .field<&guns::locked_obj>("locked_obj")
      .field<&guns::unlocked_obj>("unlocked_obj")
      .internal<&guns::weapon_string>("weapon_string");

  using E = equip_weapon_buttons;
  // Both weapon numbers are internal, so neither is registered as a field; only the two button
  // objects are.
  km::type_builder<E>()
      .field<&E::equip_btn_obj>("equip_btn_obj")
      .field<&E::equiped_btn_obj>("equiped_btn_obj")
      .internal<&E::my_weapon_no>("my_weapon_no")
      .internal<&E::weapon_no>("weapon_no")
      .message<&E::btn_equip>("btn_equip");

  using U = weapons_upgrade;
  // Has no total_weapons field and no next or previous message, unlike weapon_selection, though
  // current_weapon is internal in both.
  km::type_builder<U>()
      .internal<&U::current_weapon>("current_weapon")
      .field<&U::guns>("guns")
      .field<&U::weapons_selection_panel>("weapons_selection_panel")
      .message<&U::show_total_coins>("show_total_coins")
      .message<&U::activate_weapon>("activate_weapon")
      .message<&U::disable_all>("disable_all")
      .message<&U::back_pressed>("back_pressed");

  using I = inventory;
  // weapon_number is a field and weapon_name an internal, the same split as in
  // clip_size_controller below. Prices, labels and the button are fields too, so they belong to
  // each instance.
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
  // Close to inventory but not interchangeable with it: it has blips where inventory has
  // bar_image, and it registers no message, so "upgrade_pressed" and "fill_bar" do not exist for
  // this type.
  km::type_builder<C>()
      .field<&C::weapon_number>("weapon_number")
      .field<&C::initial_value>("initial_value")
      .field<&C::final_value>("final_value")
      .field<&C::upgrade_price_text>("upgrade_price_text")
      .field<&C::upgrade_btn>("upgrade_btn")
      .field<&C::blips>("blips")
      .field<&C::upgrade_prices>("upgrade_prices")
      .internal<&C::weapon_name>("weapon_name");

  // The type really is called `test`, and it is registered along with the others under that C++
  // name.
  km::type_builder<test>().field<&test::zoom_level_text>("zoom_level_text");
  km::type_builder<test_weapon_selection>().field<&test_weapon_selection::weapon_sel_menu>("weapon_sel_menu");

  using S = store_selection;
  // prev_panel is internal and comes with a set_prev_panel message, an arrangement repeated in
  // nec_selection. prev_panel_store is a message, not another panel member.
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
  // Plain data for one purchase: the label, the number of items and the price are all fields, with
  // no running state and no messages.
  km::type_builder<P>()
      .field<&P::text_label>("text_label")
      .field<&P::number_of_items>("number_of_items")
      .field<&P::price>("price");

  using N = nec_selection;
  // main_menu_panel is a field, whereas prev_panel is internal, so only the first is registered
  // the way the other panels are.
  km::type_builder<N>()
      .internal<&N::prev_panel>("prev_panel")
      .internal<&N::ads_obj>("ads_obj")
      .field<&N::main_menu_panel>("main_menu_panel")
      .message<&N::set_prev_panel>("set_prev_panel")
      .message<&N::ok_pressed>("ok_pressed");

  using O = store_item_open;
  // items and items_upgrade are two separate fields served by the single message item_clicked.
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
  // All three instantiations register the same three names, each for its own type. A member needed
  // by only one slider should not go into the shared template, since the other two would then stop
  // compiling.
  register_settings_slider<sensitivity_value>();
  register_settings_slider<sound_senstivity_value>();
  register_settings_slider<music_senstivity_value>();

  // Bound by itself because only on_slider_change is registered; the shared template would also
  // demand sen_slider and set_value.
  km::type_builder<slider_sound>().message<&slider_sound::on_slider_change>("on_slider_change");

  // key is a field and next_value the only message, so a row is identified by its data and not by
  // a message of its own.
  km::type_builder<comfort_row>()
      .field<&comfort_row::key>("key")
      .field<&comfort_row::value_label>("value_label")
      .message<&comfort_row::next_value>("next_value");
  // image_com is internal, unlike image_1 and image_2. sprite_swap and sprite_swap2 are both
  // registered, so removing either takes away a name that can be called.
  km::type_builder<sprite_switch>()
      .field<&sprite_switch::is_music>("is_music")
      .field<&sprite_switch::image_1>("image_1")
      .field<&sprite_switch::image_2>("image_2")
      .internal<&sprite_switch::image_com>("image_com")
      .message<&sprite_switch::sprite_swap>("sprite_swap")
      .message<&sprite_switch::sprite_swap2>("sprite_swap2");
}

}  // namespace kestrelmoor
