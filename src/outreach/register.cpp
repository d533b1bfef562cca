#include "outreach/register.h"

#include "outreach/ad_manager.h"
#include "outreach/analytics_counters.h"
#include "outreach/banner_handler_script.h"
#include "outreach/custom_banner_timer.h"
#include "outreach/custom_interstitial.h"
#include "outreach/get_data_from_server.h"
#include "outreach/links.h"
#include "outreach/native_icon_ad.h"
#include "outreach/ozmund_ads.h"
#include "outreach/rate_us.h"
#include "outreach/release_gate.h"
#include "outreach/reward_video_interface.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"
#include "platform/core/static_fields.h"
#include "sniper/in_game_gui.h"

namespace kestrelmoor {

namespace {

static constinit km::registration_table types_table;

void register_ad_types() {
  km::register_enum<BANNERTYPE>("BANNERTYPE", {{"LevelSelectionBanner", BANNERTYPE::LevelSelectionBanner},
                                               {"LevelLoadBanner", BANNERTYPE::LevelLoadBanner},
                                               {"PauseBanner", BANNERTYPE::PauseBanner},
                                               {"LevelEndBanner", BANNERTYPE::LevelEndBanner},
                                               {"SimpleBanner", BANNERTYPE::SimpleBanner},
                                               {"NoBanner", BANNERTYPE::NoBanner},
                                               {"DefaultBanner", BANNERTYPE::DefaultBanner},
                                               {"MainMenuBanner", BANNERTYPE::MainMenuBanner},
                                               {"InGameBanner", BANNERTYPE::InGameBanner}});
  km::register_enum<BANNERPOSITION>("BANNERPOSITION", {{"Default", BANNERPOSITION::Default},
                                                       {"TopFull", BANNERPOSITION::TopFull},
                                                       {"TopRight", BANNERPOSITION::TopRight},
                                                       {"TopLeft", BANNERPOSITION::TopLeft},
                                                       {"BottomFull", BANNERPOSITION::BottomFull},
                                                       {"BottomRight", BANNERPOSITION::BottomRight},
                                                       {"BottomLeft", BANNERPOSITION::BottomLeft}});
  km::register_enum<BANNEROPTION>("BANNEROPTION", {{"NoBanner", BANNEROPTION::NoBanner},
                                                   {"ShowBanner", BANNEROPTION::ShowBanner},
                                                   {"HideBanner", BANNEROPTION::HideBanner}});

  using A = AdManager;
  km::type_builder<A>()
      .field<&A::IsAdmobAvailable>("IsAdmobAvailable")
      .field<&A::MainMenuInitPriority>("MainMenuInitPriority")
      .field<&A::LevelLoadInitPriority>("LevelLoadInitPriority")
      .field<&A::LevelEndInitPriority>("LevelEndInitPriority")
      .field<&A::PauseInitPriority>("PauseInitPriority")
      .internal<&A::DoubleCoinsButtonObj>("DoubleCoinsButtonObj")
      .internal<&A::min_interval_seconds>("min_interval_seconds")
      .internal<&A::first_level_run>("first_level_run")
      .message<&A::InitializeAds>("InitializeAds")
      .message<&A::HideBanner>("HideBanner")
      .message<&A::ShowRewardVideoAd_Victory>("ShowRewardVideoAd_Victory")
      .message<&A::ShowRewardVideoAd_NotEnoughCoins>("ShowRewardVideoAd_NotEnoughCoins")
      .message<&A::SHOW_Init>("SHOW_Init")
      .message<&A::SHOW_Banner_Test>("SHOW_Banner_Test");
  km::static_fields::instance().add("AdManager.IsBannerOnScreen", &AdManager::IsBannerOnScreen);

  using O = OzmundAds;
  km::type_builder<O>()
      .internal<&O::TestingMode>("TestingMode")
      .field<&O::GameId>("GameId")
      .field<&O::InterstitialString>("InterstitialString")
      .internal<&O::InterstitialBool>("InterstitialBool")
      .field<&O::RewardVideoString>("RewardVideoString")
      .internal<&O::RewardVideoBool>("RewardVideoBool")
      .message<&O::InitializeOzmundAds>("InitializeOzmundAds");

  using B = BannerHandlerScript;
  km::type_builder<B>()
      .internal<&B::count>("count")
      .internal<&B::IsAdmob>("IsAdmob")
      .internal<&B::ads_obj>("ads_obj")
      .field<&B::CanDoCHeck>("CanDoCHeck")
      .field<&B::MyBannerOption>("MyBannerOption")
      .field<&B::MyBannerTypeToShow>("MyBannerTypeToShow")
      .field<&B::MyBannerPosition>("MyBannerPosition")
      .field<&B::banner_script>("banner_script");

  using R = reward_video_interface;
  km::type_builder<R>()
      .field<&R::num>("num")
      .field<&R::is_double_coins>("is_double_coins")
      .field<&R::is_any_panel_to_enable>("is_any_panel_to_enable")
      .field<&R::random_coins_or_not>("random_coins_or_not")
      .field<&R::how_much_coins_to_give>("how_much_coins_to_give")
      .field<&R::random_range_start>("random_range_start")
      .field<&R::random_range_end>("random_range_end")
      .field<&R::panel_to_enable_for_reward>("panel_to_enable_for_reward")
      .field<&R::coins_text>("coins_text")
      .internal<&R::ingameGUI_script>("ingameGUI_script")
      .internal<&R::Ads_Obj>("Ads_Obj")
      .field<&R::IsUnlockLevels>("IsUnlockLevels")
      .field<&R::IsUnlockCarsOrWeapons>("IsUnlockCarsOrWeapons")
      .field<&R::IsGetAmmoButton>("IsGetAmmoButton")
      .field<&R::PanelToOffAfterAd_GetAmmo>("PanelToOffAfterAd_GetAmmo")
      .field<&R::LevelSelection>("LevelSelection")
      .message<&R::double_coins_pressed>("double_coins_pressed")
      .message<&R::panel_close_button>("panel_close_button")
      .message<&R::Weaponpanel_close_button>("Weaponpanel_close_button")
      .message<&R::OffPanelIfAdGetAmmoNotAvailable>("OffPanelIfAdGetAmmoNotAvailable");
}

void register_promotion_types() {
  using G = Get_Data_From_Server;
  km::type_builder<G>()
      .internal<&G::native_links>("native_links")
      .internal<&G::native_names>("native_names")
      .internal<&G::Selected_inst_links>("Selected_inst_links")
      .internal<&G::LinksGot>("LinksGot")
      .field<&G::account_name_is>("account_name_is");
  km::static_fields::instance().add("Get_Data_From_Server.inst_random_no", &Get_Data_From_Server::inst_random_no);
  km::type_builder<ServerCalling>();

  using C = Custom_Interstitial;
  km::type_builder<C>()
      .internal<&C::IsInGame>("IsInGame")
      .field<&C::LevelStartPanel>("LevelStartPanel")
      .field<&C::PausePanel>("PausePanel")
      .field<&C::VictoryPanel>("VictoryPanel")
      .field<&C::FailPanel>("FailPanel")
      .field<&C::TimerImageObj>("TimerImageObj")
      .field<&C::inst_panel>("inst_panel")
      .field<&C::inst_bg>("inst_bg")
      .field<&C::inst_name>("inst_name")
      .internal<&C::links>("links")
      .internal<&C::SelectedLink>("SelectedLink")
      .message<&C::open_game>("open_game")
      .message<&C::UI_Close_btn>("UI_Close_btn")
      .message<&C::open_privacy>("open_privacy");
  Custom_Interstitial::register_statics();

  using T = custom_banner_timer;
  km::type_builder<T>()
      .field<&T::CanShowCustomBanner>("CanShowCustomBanner")
      .field<&T::banner_obj>("banner_obj")
      .field<&T::icon>("icon")
      .field<&T::game_name>("game_name")
      .internal<&T::game_names>("game_names")
      .internal<&T::games_links>("games_links")
      .internal<&T::rand>("rand")
      .message<&T::on_btn_banner>("on_btn_banner")
      .message<&T::close_btn_banner>("close_btn_banner")
      .message<&T::open_link>("open_link");

  using N = native_icon_ad;
  km::type_builder<N>()
      .field<&N::server_games_off>("server_games_off")
      .field<&N::icon>("icon")
      .field<&N::game_name>("game_name")
      .internal<&N::game_names>("game_names")
      .internal<&N::games_links>("games_links")
      .internal<&N::rand>("rand")
      .message<&N::open_link>("open_link")
      .message<&N::open_sponsored_link>("open_sponsored_link");

  km::register_enum<game_for>("game_for", {{"android", game_for::android}, {"amazon", game_for::amazon}});
  using L = links;
  km::type_builder<L>()
      .field<&L::plate_form>("plate_form")
      .field<&L::android_rate_link>("android_rate_link")
      .field<&L::android_more_games_link>("android_more_games_link")
      .field<&L::android_more_games_link1>("android_more_games_link1")
      .field<&L::amazon_rate_link>("amazon_rate_link")
      .field<&L::amazon_more_games_link>("amazon_more_games_link");
  links::register_statics();
  km::type_builder<open_adv_games>().message<&open_adv_games::open_link>("open_link");

  using D = read_date;
  km::type_builder<D>()
      .internal<&D::date>("date")
      .internal<&D::month>("month")
      .internal<&D::year>("year")
      .field<&D::expected_date>("expected_date")
      .field<&D::expected_month>("expected_month")
      .field<&D::expected_year>("expected_year")
      .internal<&D::IsHoliday>("IsHoliday");
  read_date::register_statics();
  using S = read_date_starter;
  km::type_builder<S>()
      .internal<&S::date>("date")
      .internal<&S::month>("month")
      .internal<&S::year>("year")
      .field<&S::expected_date>("expected_date")
      .field<&S::expected_month>("expected_month")
      .field<&S::expected_year>("expected_year");
  read_date_starter::register_statics();
  km::type_builder<can_enable>()
      .field<&can_enable::is_language_changer_button>("is_language_changer_button")
      .field<&can_enable::can_show_without_date>("can_show_without_date");
}

void register_counter_and_prompt_types() {
  km::type_builder<level_Start_analytics>();
  km::type_builder<level_complete_analytics>();
  km::type_builder<Level_Fail_Analytics>();
  km::type_builder<Ads_Count_Analytics>().message<&Ads_Count_Analytics::Push_Ad_Data>("Push_Ad_Data");

  km::type_builder<rate_us_check>()
      .internal<&rate_us_check::text>("text")
      .field<&rate_us_check::icon>("icon")
      .field<&rate_us_check::rate_us>("rate_us")
      .field<&rate_us_check::more_Games>("more_Games")
      .message<&rate_us_check::Do_Rate_Us_Things>("Do_Rate_Us_Things");
  using P = rate_us_panel;
  km::type_builder<P>()
      .message<&P::rate_us_pressed>("rate_us_pressed")
      .message<&P::rate_us_ingame_pressed>("rate_us_ingame_pressed")
      .message<&P::close_ingame_pressed>("close_ingame_pressed")
      .message<&P::close_main_menu_pressed>("close_main_menu_pressed");
  km::type_builder<Share>().field<&Share::title>("title").field<&Share::content>("content").message<&Share::share_game>(
      "share_game");
}

}  // namespace

void register_outreach_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  register_ad_types();
  register_promotion_types();
  register_counter_and_prompt_types();
}

void unregister_outreach_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
