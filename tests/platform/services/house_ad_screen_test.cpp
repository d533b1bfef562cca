// The house ad's screen: what it shows, when its close button works, what closing and "learn
// more" report, and that the game stands still under it while pointers reach only the ad.
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/inspect.h"
#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/services/address_opener.h"
#include "platform/services/house_ad_network.h"
#include "platform/services/house_ad_screen.h"
#include "platform/ui/ui.h"
#include "services_test.h"

namespace km::services {
namespace {

using calls = std::vector<std::string>;

constexpr float dt = 1.0f / 60.0f;
constexpr const char* harbour_link = "https://play.google.com/store/apps/details?id=com.kestrelmoor.harbourwatch";

// Counts the frames the game plays.
class update_counter : public behaviour {
  KM_COMPONENT(update_counter, behaviour)
 public:
  int updates = 0;
  void on_update() override { ++updates; }
};

picture solid_picture(int w, int h) {
  picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<std::size_t>(w * h * 4), 200);
  return p;
}

// An engine with the UI layer and the house ads on their screen, wired as the service host
// wires them: the network and its screen advance at the start of each frame, before the UI
// takes the frame's pointers.
class ServicesHouseAdScreen : public ::testing::Test {
 protected:
  ServicesHouseAdScreen() {
    ui::register_types();
    service<platform_info>()->screen_width = 1280;
    service<platform_info>()->screen_height = 720;
    e.add_hook(frame_hook::input, [this] {
      ads.tick(e.time().unscaled_delta_time);
      if (screen) screen->update();
    });
    ui_ = std::make_unique<ui::ui_system>(e, nullptr);
    ad_screen_settings s;
    s.title = "Kestrelmoor";
    s.tagline = "One breath. One shot.";
    screen = std::make_unique<house_ad_screen>(e, ads, opener, s, true);
    ads.initialise("g", true, &listener);
  }
  ~ServicesHouseAdScreen() override {
    screen.reset();
    ui_.reset();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }
  void seconds(double s) { frames(static_cast<int>(std::ceil(s / dt - 1e-9))); }

  // Loads and shows `placement`, and runs the frame that brings the screen up.
  void show(const std::string& placement) {
    ads.load(placement);
    seconds(0.6);
    ASSERT_TRUE(ads.is_ready(placement));
    ads.show(placement);
    frames(1);
    listener.take();
  }

  // Inactive objects included, as scripts see them.
  game_object& at(std::string_view path) {
    std::string why;
    game_object* o = content::find_by_path(e, path, &why);
    EXPECT_TRUE(o) << why;
    return o ? *o : e.create_object("missing");
  }
  std::string text_at(std::string_view path) { return at(path).get_component<ui::text_label>()->shown_text(); }
  bool close_usable() { return at("HouseAd/Close").get_component<ui::button>()->interactable; }

  vec2 centre_of(std::string_view path) {
    ui_->layout();
    return vec2(at(path).get_component<ui::rect_transform>()->world_center());
  }
  // A finger's tap: down on one frame, up on the next.
  void tap(const vec2& p) {
    ui_->inject({0, p, ui::pointer_phase::began});
    frames(1);
    ui_->inject({0, p, ui::pointer_phase::ended});
    frames(1);
  }
  void tap(std::string_view path) { tap(centre_of(path)); }

  engine e;
  house_ad_network ads{test_ad_settings(0.5)};
  recording_address_opener opener;
  listener_log listener;
  std::unique_ptr<ui::ui_system> ui_;
  std::unique_ptr<house_ad_screen> screen;
};

struct close_case {
  const char* name;
  const char* placement;
  double watched;         // seconds on screen before the close button is tapped
  bool usable;            // the close button takes the tap
  const char* countdown;  // what the countdown shows then
  calls heard;            // what the listener hears after the tap
};

const close_case close_cases[] = {
    {"interstitial_before_its_delay", "video", 3.0, false, "Close in 2", {}},
    {"interstitial_after_its_delay", "video", 5.1, true, "", {"complete video completed", "finished video finished"}},
    {"rewarded_closed_early",
     "rewardedVideo",
     4.0,
     true,
     "Reward in 11",
     {"complete rewardedVideo skipped", "finished rewardedVideo skipped"}},
};

void PrintTo(const close_case& c, std::ostream* os) { *os << c.name; }

class ServicesHouseAdScreenClose : public ServicesHouseAdScreen, public ::testing::WithParamInterface<close_case> {};

TEST_P(ServicesHouseAdScreenClose, TheCloseButtonWorksWhenTheAdAllowsAndReportsHowTheShowEnded) {
  const close_case& c = GetParam();
  show(c.placement);
  seconds(c.watched);
  EXPECT_EQ(close_usable(), c.usable);
  EXPECT_EQ(text_at("HouseAd/Countdown"), c.countdown);
  tap("HouseAd/Close");
  frames(1);  // callbacks arrive at the next tick
  EXPECT_EQ(listener.take(), c.heard);
  EXPECT_EQ(screen->is_open(), !c.usable);
  EXPECT_EQ(at("HouseAd").active_self(), !c.usable);
  EXPECT_EQ(e.game_suspended(), !c.usable);
}

INSTANTIATE_TEST_SUITE_P(Services, ServicesHouseAdScreenClose, ::testing::ValuesIn(close_cases),
                         services_test::by_name{});

TEST_F(ServicesHouseAdScreen, ARewardedVideoWatchedToTheEndCompletesAndClosesItself) {
  show("rewardedVideo");
  seconds(14.9);
  EXPECT_TRUE(screen->is_open());
  EXPECT_EQ(text_at("HouseAd/Countdown"), "Reward in 1");
  // The bar has run most of the way.
  EXPECT_GT(at("HouseAd/Progress/Fill").get_component<ui::rect_transform>()->anchor_max().x, 0.95f);
  seconds(0.2);
  EXPECT_FALSE(screen->is_open());
  EXPECT_EQ(listener.take(), (calls{"complete rewardedVideo completed", "finished rewardedVideo finished"}));
  frames(1);
  EXPECT_FALSE(e.game_suspended());
}

struct learn_more_case {
  const char* name;
  bool with_campaign;
  const char* shown_name;  // the footer's name
  calls opened;
};

const learn_more_case learn_more_cases[] = {
    {"campaign_game_opens_its_link", true, "Harbour Watch", {harbour_link}},
    {"own_screen_only_reports_the_click", false, "Kestrelmoor", {}},
};

void PrintTo(const learn_more_case& c, std::ostream* os) { *os << c.name; }

class ServicesHouseAdScreenLearnMore : public ServicesHouseAdScreen,
                                       public ::testing::WithParamInterface<learn_more_case> {};

TEST_P(ServicesHouseAdScreenLearnMore, LearnMoreReportsAClickOpensTheGamesLinkAndKeepsShowing) {
  const learn_more_case& c = GetParam();
  if (c.with_campaign) {
    ASSERT_TRUE(screen->add_creative({"Harbour Watch", harbour_link, solid_picture(32, 18)}));
  }
  show("video");
  EXPECT_EQ(text_at("HouseAd/Footer/Name"), c.shown_name);
  EXPECT_EQ(at("HouseAd/Picture").active_self(), c.with_campaign);
  EXPECT_EQ(at("HouseAd/Themed").active_self(), !c.with_campaign);
  tap("HouseAd/Footer/LearnMore");
  frames(1);
  EXPECT_EQ(listener.take(), calls{"click video"});
  EXPECT_EQ(opener.opened(), c.opened);
  EXPECT_TRUE(screen->is_open());
}

INSTANTIATE_TEST_SUITE_P(Services, ServicesHouseAdScreenLearnMore, ::testing::ValuesIn(learn_more_cases),
                         services_test::by_name{});

TEST_F(ServicesHouseAdScreen, TheGameStandsStillUnderTheAdWhileItsCountdownRunsOnRealTime) {
  static const bool registered = (type_builder<update_counter>(), true);
  (void)registered;
  auto* game = e.create_object("game").add_component<update_counter>();
  e.set_time_scale(0.5f);
  frames(3);
  show("video");
  const int updates = game->updates;
  const double game_time = e.time().time;
  EXPECT_TRUE(e.game_suspended());
  EXPECT_EQ(text_at("HouseAd/Countdown"), "Close in 5");
  seconds(2.0);
  EXPECT_EQ(text_at("HouseAd/Countdown"), "Close in 3");
  EXPECT_EQ(game->updates, updates);
  EXPECT_EQ(e.time().time, game_time);
  seconds(3.1);
  tap("HouseAd/Close");
  frames(1);
  EXPECT_FALSE(e.game_suspended());
  EXPECT_EQ(game->updates, updates + 1);
  EXPECT_NEAR(e.time().time - game_time, 0.5 * dt, 1e-6);
  EXPECT_EQ(e.time().time_scale, 0.5f);
}

TEST_F(ServicesHouseAdScreen, PointersReachOnlyTheAdWhileItShows) {
  // The game's own screen with a button under where the ad's backdrop will be.
  game_object& hud = e.create_object("Hud");
  hud.add_component<ui::rect_transform>();
  hud.add_component<ui::canvas>()->sort_order = 30000;
  game_object& fire = e.create_object("Fire");
  fire.tf().set_parent(&hud.tf(), false);
  auto* rt = fire.add_component<ui::rect_transform>();
  rt->set_size_delta(vec2(200.0f, 200.0f));
  fire.add_component<ui::image>();
  auto* button = fire.add_component<ui::button>();
  int clicks = 0;
  button->on_click.add_listener([&] { ++clicks; });
  ads.load("video");
  seconds(0.6);
  const vec2 middle = centre_of("Hud/Fire");
  // A thumb already on the button when the ad comes up is let go without a click.
  ui_->inject({0, middle, ui::pointer_phase::began});
  frames(1);
  ASSERT_TRUE(button->is_held());
  ads.show("video");
  frames(1);
  EXPECT_FALSE(button->is_held());
  ui_->inject({0, middle, ui::pointer_phase::ended});
  frames(1);
  tap(middle);
  EXPECT_EQ(clicks, 0);
  // The ad draws over every canvas.
  ASSERT_FALSE(ui_->frame_draw_list().canvases.empty());
  EXPECT_EQ(ui_->frame_draw_list().canvases.back().name, "HouseAd");
  seconds(5.1);
  tap("HouseAd/Close");
  frames(1);
  tap(middle);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ServicesHouseAdScreen, ShowsTakeTheCampaignsGamesInTurn) {
  ASSERT_TRUE(screen->add_creative({"Harbour Watch", harbour_link, solid_picture(320, 180)}));
  ASSERT_TRUE(screen->add_creative({"Fenland Falconer", "", solid_picture(180, 320)}));
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    show("rewardedVideo");
    shown.push_back(screen->shown_game() ? *screen->shown_game() : "none");
    // A picture taller than the screen is cropped top and bottom, never stretched.
    const rect uv = at("HouseAd/Picture").get_component<ui::raw_image>()->uv_rect;
    if (shown.back() == "Fenland Falconer") {
      EXPECT_FLOAT_EQ(uv.width, 1.0f);
      EXPECT_NEAR(uv.height, (180.0f / 320.0f) / (1280.0f / 720.0f), 1e-5);
    }
    tap("HouseAd/Close");
  }
  EXPECT_EQ(shown, (calls{"Harbour Watch", "Fenland Falconer", "Harbour Watch"}));
}

TEST_F(ServicesHouseAdScreen, WithoutCampaignPicturesTheGamesOwnScreenShows) {
  ad_screen_settings s;
  s.title = "Kestrelmoor";
  s.campaign_pictures = false;
  screen = std::make_unique<house_ad_screen>(e, ads, opener, s, false);
  ASSERT_TRUE(screen->add_creative({"Harbour Watch", harbour_link, solid_picture(32, 18)}));
  show("video");
  EXPECT_EQ(screen->shown_game(), nullptr);
  EXPECT_TRUE(at("HouseAd/Themed").active_self());
  EXPECT_EQ(text_at("HouseAd/Themed/Card/Title"), "Kestrelmoor");
  EXPECT_EQ(text_at("HouseAd/Badge/Text"), "Ad");
}

TEST_F(ServicesHouseAdScreen, APictureWhoseBytesDoNotMatchItsSizeIsLeftOut) {
  log_watch logs;
  picture short_one = solid_picture(8, 8);
  short_one.rgba.resize(10);
  EXPECT_FALSE(screen->add_creative({"Broken", "", short_one}));
  EXPECT_FALSE(screen->add_creative({"Empty", "", picture{}}));
  EXPECT_EQ(screen->creative_count(), 0u);
  EXPECT_EQ(logs.errors().size(), 2u);
}

TEST_F(ServicesHouseAdScreen, GoingAwayWhileAnAdShowsLetsTheGameRunAgain) {
  show("video");
  EXPECT_TRUE(e.suspend_requested());
  screen.reset();
  EXPECT_FALSE(e.suspend_requested());
  EXPECT_EQ(e.find_by_name("HouseAd"), nullptr);
  frames(1);
  EXPECT_FALSE(e.game_suspended());
}

}  // namespace
}  // namespace km::services
