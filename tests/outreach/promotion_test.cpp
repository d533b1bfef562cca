// The promotion data and what shows it: the campaign list filled from index 1, a list that
// cannot be read keeping the previous one with one line, plain http links refused, the game's
// own entry never drawn (and a list of only the game itself drawing nothing, without looping),
// the in-house interstitial's picture and link, the banner's rotation and the panel policies.
#include "outreach/banner_handler_script.h"
#include "outreach/native_icon_ad.h"
#include "outreach/promo_draw.h"
#include "outreach_fixture.h"

namespace km_test {
namespace {

// Follows the promotion data from the served list into the arrays and on to what draws from them:
// the interstitial, the banner and the icon tiles. Most tests build the ad object, serve the
// three-game list and then look at the indices and links that were picked. In that list, 1 to 3
// are the other games and 4 is the game itself, so a pick of 4 or a link holding its id is a
// failure. Index 0 stays empty.
class OutreachPromotion : public outreach_test {};

TEST_F(OutreachPromotion, TheCampaignFillsTheArraysFromIndexOneWithItsPictures) {
  ad_parts& a = ads_object();
  serve_campaign(three_games);
  EXPECT_TRUE(a.server->LinksGot);
  EXPECT_EQ(a.server->native_names[0], "");
  EXPECT_EQ(a.server->native_names[1], "Harbour Watch");
  // The entry has no link of its own, so the address is made from the store prefix and the store
  // id.
  EXPECT_EQ(a.server->native_links[2], std::string(store_prefix) + "com.kestrelmoor.falconer");
  EXPECT_TRUE(a.server->native_images[3]);
  // The Selected arrays belong to the large pictures and the native ones to the icons. Tidewater
  // Rally has an icon only, so it is looked for at native index 3.
  EXPECT_EQ(a.server->Selected_inst_links[1], std::string(store_prefix) + "com.kestrelmoor.harbour");
  EXPECT_TRUE(a.server->Selected_Inst_images[2]);
}

TEST_F(OutreachPromotion, AListThatCannotBeReadKeepsThePreviousOneWithOneLine) {
  ad_parts& a = ads_object();
  serve_campaign(three_games);
  // Asks for the list again; without an open request the broken text could not be delivered.
  a.server->fetch();
  log_.reset();
  serve_campaign("{ not json");
  EXPECT_EQ(a.server->native_names[1], "Harbour Watch");
  int lines_said = 0;
  // Each matching line adds one, so the total shows that the failure was reported once and not
  // repeated.
  for (const std::string& l : lines(km::log::level::info))
    lines_said += l.find("could not be used") != std::string::npos;
  EXPECT_EQ(lines_said, 1);
  EXPECT_TRUE(logged("the previous list stays"));
}

TEST_F(OutreachPromotion, PlainHttpAndUnknownSchemesAreLeftOut) {
  ad_parts& a = ads_object();
  // The custom delimiter is needed because the script link contains a closing parenthesis followed
  // by a quote, which would end a plain raw string early.
  serve_campaign(R"json({"games": [
    {"name": "Plain", "store_id": "a.b", "link": "http://evil.example/a", "icon": "icons/a.png"},
    {"name": "Script", "store_id": "a.c", "link": "javascript:alert(1)", "icon": "icons/a.png"},
    {"name": "Good", "store_id": "a.d", "link": "market://details?id=a.d", "icon": "icons/a.png"}]})json");
  // Refused entries take no index: the third game in the list lands at 1, and nothing stands
  // behind it.
  EXPECT_EQ(a.server->native_names[1], "Good");
  EXPECT_EQ(a.server->native_names[2], "");
  EXPECT_TRUE(logged_error("plain http"));
}

TEST_F(OutreachPromotion, TheDrawNeverPicksTheGameItselfAndEndsWhenNothingElseIsLeft) {
  const std::string own = std::string(store_prefix) + own_id;
  const std::vector<std::string> links{"", own, "https://play.example/store?id=other", own};
  // The draw is random, so a single pick could miss the game's own entries at 1 and 3 by luck.
  // Fifty picks must all give 2.
  for (int i = 0; i < 50; ++i) {
    const auto pick = kestrelmoor::draw_promoted(
        links, 1, [](int) { return true; }, e().random());
    ASSERT_TRUE(pick);
    EXPECT_EQ(*pick, 2);
  }
  const std::vector<std::string> only_own{"", own, own};
  // With only its own entries to choose from, the draw has to come back empty; a draw that simply
  // tried again would never end.
  EXPECT_FALSE(kestrelmoor::draw_promoted(
      only_own, 1, [](int) { return true; }, e().random()));
}

TEST_F(OutreachPromotion, TheInHouseInterstitialShowsAPromotedGameAndOpensItsPage) {
  ads_object();
  serve_campaign(three_games);
  kestrelmoor::Custom_Interstitial& c = in_house_interstitial();
  kestrelmoor::AdManager::show_custom_inst();
  ASSERT_TRUE(c.inst_panel->active_self());
  EXPECT_TRUE(c.inst_bg->source);
  EXPECT_NE(c.SelectedLink.find("com.kestrelmoor."), std::string::npos);
  // The game's own id also begins with "com.kestrelmoor.", so the check above would accept it and
  // this one is needed to rule it out.
  EXPECT_EQ(c.SelectedLink.find(own_id), std::string::npos);
  // Copied before opening, so the comparison uses the link that was on show whatever open_game
  // does to the field.
  const std::string link = c.SelectedLink;
  c.open_game();
  EXPECT_EQ(recording_.opener.opened(), std::vector<std::string>{link});
  EXPECT_FALSE(c.inst_panel->active_self());
  EXPECT_FALSE(kestrelmoor::Custom_Interstitial::custom_ins_started);
}

TEST_F(OutreachPromotion, WithoutPicturesNoEmptyInterstitialShows) {
  ads_object();
  kestrelmoor::Custom_Interstitial& c = in_house_interstitial();
  // No campaign has been served, so there is no picture to draw. The started flag must stay false
  // too, or the game would believe an interstitial is up.
  kestrelmoor::AdManager::show_custom_inst();
  EXPECT_FALSE(c.inst_panel->active_self());
  EXPECT_FALSE(kestrelmoor::Custom_Interstitial::custom_ins_started);
}

TEST_F(OutreachPromotion, TheBannerRotatesEveryThreeSecondsThroughTheOtherGames) {
  ads_object();
  serve_campaign(three_games);
  kestrelmoor::custom_banner_timer& b = in_house_banner();
  std::set<int> shown;
  // Forty turns of three seconds give the random rotation room to reach all three other games;
  // index 4 must never turn up.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(b.showing());
    shown.insert(b.rand);
    seconds(3.0f);
  }
  EXPECT_EQ(shown, (std::set<int>{1, 2, 3}));
  b.open_link();
  ASSERT_EQ(recording_.opener.opened().size(), 1u);
  EXPECT_EQ(recording_.opener.opened()[0].find(own_id), std::string::npos);
}

TEST_F(OutreachPromotion, APanelWithoutABannerHidesItAndOneThatAllowsItBringsItBack) {
  ads_object().manager->IsAdmobAvailable = false;
  serve_campaign(three_games);
  kestrelmoor::custom_banner_timer& b = in_house_banner();
  ASSERT_TRUE(b.showing());
  km::game_object& play = make("PlayPanel");
  // Inactive until the option is set, so the panel already says NoBanner when it becomes active.
  play.set_active(false);
  play.add_component<kestrelmoor::BannerHandlerScript>()->MyBannerOption = kestrelmoor::BANNEROPTION::NoBanner;
  play.set_active(true);
  EXPECT_FALSE(b.showing());
  seconds(2.0f);
  EXPECT_FALSE(b.showing()) << "nothing brings it back over the play";
  // The play panel is still active here, so the newly opened panel's choice wins over its
  // NoBanner.
  km::game_object& pause = make("PausePanel");
  pause.add_component<kestrelmoor::BannerHandlerScript>()->MyBannerTypeToShow = kestrelmoor::BANNERTYPE::InGameBanner;
  EXPECT_TRUE(b.showing());
  pause.set_active(false);
  EXPECT_FALSE(b.showing()) << "the banner goes with the panel that allowed it";
}

TEST_F(OutreachPromotion, IconTilesShowOtherGamesAndHideOffline) {
  ads_object();
  serve_campaign(three_games);
  km::game_object& t = make("Tile");
  t.set_active(false);
  km::game_object& icon = make("Icon", "Untagged", &t);
  auto* tile = t.add_component<kestrelmoor::native_icon_ad>();
  tile->icon = km::ref<km::ui::image>(icon.add_component<km::ui::image>());
  t.set_active(true);
  // The bounds leave out the empty entry 0 and the game's own entry 4.
  EXPECT_GE(tile->rand, 1);
  EXPECT_LE(tile->rand, 3);
  EXPECT_TRUE(tile->icon->source);
  // The tile is switched off and on around the network failure, because it is on becoming active
  // that it finds itself offline and hides again.
  t.set_active(false);
  recording_.network.report_network_failure("test");
  t.set_active(true);
  EXPECT_FALSE(t.active_self());
}

}  // namespace
}  // namespace km_test
