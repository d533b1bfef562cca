// The rate prompt's stored answer and where the rate button leads, and the share prompt.
#include "outreach/links.h"
#include "outreach/rate_us.h"
#include "outreach_fixture.h"
#include "platform/ui/selectable.h"

namespace km_test {
namespace {

// Checks where the rate button leads for each stored answer, and what the share prompt sends. Each
// test writes the profile first, then builds the object and presses or calls it. The results are
// read back from the recording services, which keep the opened addresses and the shared messages
// as lists.
class OutreachRate : public outreach_test {
 protected:
  kestrelmoor::rate_us_check& rate_button() {
    km::game_object& b = make("RateButton");
    // The button stays inactive until the icon and both sprites are assigned, so the component
    // first becomes active with its fields complete.
    b.set_active(false);
    auto* button = b.add_component<km::ui::button>();
    // Added before the component, so the flag shows whether this earlier action still runs on a
    // press.
    button->on_click.add_listener([this] { old_action_ran = true; });
    km::game_object& icon = make("Icon", "Untagged", &b);
    auto* r = b.add_component<kestrelmoor::rate_us_check>();
    r->icon = km::ref<km::ui::image>(icon.add_component<km::ui::image>());
    r->rate_us = sprite("rate");
    r->more_Games = sprite("more");
    b.set_active(true);
    return *r;
  }
  // Both sprites have the same 2 by 2 picture, so the path is what tells them apart in the tests.
  km::asset_ref<km::ui::sprite> sprite(const char* name) {
    auto s =
        std::make_shared<km::ui::sprite>(std::make_shared<km::ui::picture>(2, 2), km::rect{0, 0, 2, 2}, km::vec4(0.0f));
    s->set_path(name);
    return km::asset_ref<km::ui::sprite>(std::shared_ptr<const km::ui::sprite>(s));
  }
  bool old_action_ran = false;
};

TEST_F(OutreachRate, AfterANoTheRateButtonShowsMoreGamesAndOpensTheMakersPage) {
  prefs().set_int("yes_no_rate_us", 0);
  kestrelmoor::rate_us_check& r = rate_button();
  EXPECT_EQ(r.icon->source->path(), "more");
  ASSERT_TRUE(r.owner().get_component<km::ui::button>()->press());
  EXPECT_FALSE(old_action_ran) << "the button's own action replaces every other";
  EXPECT_EQ(recording_.opener.opened(), std::vector<std::string>{"https://play.example/dev?id=Kestrelmoor"});
}

TEST_F(OutreachRate, NotAskedOrAgreedTheRateButtonOpensTheGamesOwnPage) {
  for (int answer : {-1, 1}) {
    // The expectation compares the whole list, so without this the second round would still hold
    // the first round's address.
    recording_.opener.clear();
    prefs().set_int("yes_no_rate_us", answer);
    kestrelmoor::rate_us_check& r = rate_button();
    EXPECT_EQ(r.icon->source->path(), "rate");
    r.rate_or_more_games();
    EXPECT_EQ(recording_.opener.opened(), std::vector<std::string>{std::string(store_prefix) + own_id});
  }
}

TEST_F(OutreachRate, TheInLevelRateButtonIsRemembered) {
  km::game_object& p = make("RatePanel");
  p.add_component<kestrelmoor::rate_us_panel>()->rate_us_ingame_pressed();
  EXPECT_EQ(prefs().get_int("rate_us_pressed"), 1);
  EXPECT_FALSE(p.active_self());
}

TEST_F(OutreachRate, ShareSendsTheGamesMessageWithItsStorePage) {
  km::game_object& s = make("Share");
  s.add_component<kestrelmoor::Share>()->share_game();
  // An assertion rather than an expectation, because the lines below index the first entry.
  ASSERT_EQ(recording_.share.shared().size(), 1u);
  EXPECT_EQ(recording_.share.shared()[0].headline, "Kestrelmoor");
  EXPECT_EQ(recording_.share.shared()[0].subject, "Real awesome game");
  EXPECT_EQ(recording_.share.shared()[0].message, "Try this game as a challenge " + std::string(store_prefix) + own_id);
}

}  // namespace
}  // namespace km_test
