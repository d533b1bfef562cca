#include "frontend/register.h"

#include "frontend/game_data.h"
#include "frontend/game_manager1.h"
#include "frontend/level_catalogue.h"
#include "frontend/level_locking.h"
#include "frontend/loading_text.h"
#include "frontend/main_menu_1.h"
#include "frontend/menu_scrolling.h"
#include "frontend/panel_animation.h"
#include "frontend/preloadingscene.h"
#include "frontend/show_values.h"
#include "platform/core/registration.h"

namespace kestrelmoor {

namespace {

void register_boot_and_menu_types() {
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

  km::type_builder<fake_loading>()
      .field<&fake_loading::timeToLoad>("timeToLoad")
      .field<&fake_loading::buttonToLoad>("buttonToLoad")
      .internal<&fake_loading::canRun>("canRun")
      .internal<&fake_loading::originalTime>("originalTime")
      .field<&fake_loading::preloadingscene_script>("preloadingscene_script")
      .message<&fake_loading::AssignImage>("AssignImage");

  using M = main_menu_1;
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

  km::type_builder<level_catalogue>().field<&level_catalogue::built_levels>("built_levels");

  km::type_builder<mission_sel_locking>()
      .field<&mission_sel_locking::mission_locked>("mission_locked")
      .field<&mission_sel_locking::mission_unlocked>("mission_unlocked");

  km::type_builder<level_selection_locking>()
      .field<&level_selection_locking::unlocked_levels>("unlocked_levels")
      .field<&level_selection_locking::locked_levels>("locked_levels")
      .field<&level_selection_locking::unbuilt_levels>("unbuilt_levels")
      .field<&level_selection_locking::mission_label>("mission_label")
      .field<&level_selection_locking::number_labels>("number_labels")
      .internal<&level_selection_locking::mission_selected>("mission_selected")
      .internal<&level_selection_locking::levels_unlocked>("levels_unlocked");

  km::type_builder<Level_Bar_Filling>()
      .field<&Level_Bar_Filling::progress_bar>("progress_bar")
      .field<&Level_Bar_Filling::level>("level");

  km::type_builder<ScrollRectSnap_vertical>()
      .field<&ScrollRectSnap_vertical::panel>("panel")
      .field<&ScrollRectSnap_vertical::bttn>("bttn")
      .internal<&ScrollRectSnap_vertical::dragging>("dragging")
      .message<&ScrollRectSnap_vertical::StartDrag>("StartDrag")
      .message<&ScrollRectSnap_vertical::EndDrag>("EndDrag");

  km::register_enum<Scroll_Type>("Scroll_Type",
                                 {{"HORIZONTAL", Scroll_Type::HORIZONTAL}, {"VERTICAL", Scroll_Type::VERTICAL}});
  using L = levelSelection_Scroll;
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

  km::type_builder<BlinkingText>().internal<&BlinkingText::timer>("timer");
  km::type_builder<MenuGUI>();
}

}  // namespace

void register_frontend_types() {
  static bool done = false;
  if (done) return;
  done = true;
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

  register_boot_and_menu_types();
  GameManager1::register_statics();
  preloadingscene::register_statics();
  main_menu_1::register_statics();
}

}  // namespace kestrelmoor
