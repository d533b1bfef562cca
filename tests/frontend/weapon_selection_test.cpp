// The weapon panel and its upgrades, driven through the shop's test scene: bad profile values
// shown and used clamped with one line and kept as stored; a locked card on display never goes
// into the level; a price label without a number buys nothing; equipping another owned rifle;
// an upgrade row at its last level.
#include "frontend/weapon_selection.h"

#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "frontend/upgrades.h"
#include "level/game_manager.h"
#include "platform/ui/graphic.h"
#include "shop_fixture.h"

namespace km_test {
namespace {

namespace keys = kestrelmoor::profile_keys;
using kestrelmoor::game_data;

// Cards count from 1, like the weapon numbers in the profile: card(2) is
// "ShopTest/Weapon_Selection/Cards/Card2".
std::string card(int n) { return under(weapons, "Cards/Card" + std::to_string(n)); }

struct bad_selection_case {
  const char* name;
  int stored;
  // Expected for one opening of the panel; the test opens it twice and expects double.
  int lines;  // "guns number is wrongly selected"
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failures instead of the struct's raw bytes.
void PrintTo(const bad_selection_case& c, std::ostream* os) { *os << c.name; }

class ShopBadSelection : public shop_scene_test, public ::testing::WithParamInterface<bad_selection_case> {};

// Each case stores a number that names no card, then checks three things in turn: what is shown,
// what is logged and what is stored. Only the Equip click at the end may replace the stored
// number.
TEST_P(ShopBadSelection, ShowsWeaponOneAndKeepsTheStoredNumberUntilThePlayerChooses) {
  const bad_selection_case& c = GetParam();
  prefs().set_int(keys::weapon_sel_1, c.stored);
  open_shop();
  click("ShopTest/Hub/Weapons");
  EXPECT_TRUE(active(card(1)));
  for (int n = 2; n <= 4; ++n) EXPECT_FALSE(active(card(n))) << n;
  EXPECT_EQ(count_info("guns number is wrongly selected"), c.lines);
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), c.stored) << "opening the panel is not a choice";
  EXPECT_EQ(game_data::Instance()->ist_clip_size, 3) << "weapon 1's levels are handed over meanwhile";
  // Opening it again says nothing new.
  click(under(weapons, "TopBar/Back"));
  click("ShopTest/Hub/Weapons");
  // The bad number is still stored, so the second opening reports it again: 2 lines for 9 and for
  // -3, none for 0.
  EXPECT_EQ(count_info("guns number is wrongly selected"), 2 * c.lines);
  // Equipping weapon 1 is a choice: it is stored.
  click(under(card(1), "Owned/Equip"));
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 1);
  EXPECT_TRUE(active(under(card(1), "Owned/Equipped")));
}

// With four cards, 9 lies past the end and -3 before the start, and both are logged. Zero also
// shows weapon 1 but without a line. The lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, ShopBadSelection,
                         ::testing::Values(bad_selection_case{"beyond_the_table", 9, 1},
                                           bad_selection_case{"negative", -3, 1}, bad_selection_case{"zero", 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

class ShopWeapons : public shop_scene_test {};

TEST_F(ShopWeapons, ANewProfileOwnsAndSelectsWeaponOneAtItsFirstLevels) {
  open_shop();
  click("ShopTest/Hub/Weapons");
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 1);
  EXPECT_EQ(prefs().get_int(keys::weapons_unlocked(1)), 1);
  EXPECT_FALSE(prefs().has_key(keys::weapons_unlocked(2))) << "a card never shown writes nothing";
  const game_data& d = *game_data::Instance();
  EXPECT_EQ(d.ist_clip_size, 3) << "the clip-size level is the rifle's magazine";
  EXPECT_EQ(d.ist_damage, 1);
  EXPECT_EQ(d.zoom, 1);
  EXPECT_EQ(text(under(weapons, "Scope/Value")), "10X");
  EXPECT_EQ(component<kestrelmoor::weapon_selection>(weapons).total_weapons, 4);
  click(under(weapons, "Next"));
  // The fallback of -1 tells a stored 0 from a missing key: if browsing had written nothing, this
  // would read -1.
  EXPECT_EQ(prefs().get_int(keys::weapons_unlocked(2), -1), 0) << "a card seen once writes its first value";
  EXPECT_TRUE(active(under(card(2), "Locked")));
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 1) << "browsing changes no selection";
}

TEST_F(ShopWeapons, ALockedCardOnDisplayNeverGoesIntoTheLevel) {
  prefs().set_int(keys::total_coins, 5000);
  open_shop();
  kestrelmoor::GameManager::level_no = 3;
  click("ShopTest/Hub/Weapons");
  // Two steps lead from card 1 past card 2 to card 3, which is locked in a new profile.
  click(under(weapons, "Next"));
  click(under(weapons, "Next"));
  ASSERT_TRUE(active(card(3)));
  ASSERT_TRUE(active(under(card(3), "Locked")));
  click(under(weapons, "Play"));
  // Play with card 3 on display must neither select nor unlock it, and the 5000 coins must stay
  // whole, so no purchase slips in on the way to the loading screen.
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 1) << "the selected, owned rifle goes instead";
  EXPECT_EQ(prefs().get_int(keys::weapons_unlocked(3)), 0);
  EXPECT_EQ(prefs().get_int(keys::total_coins), 5000);
  EXPECT_TRUE(active("ShopTest/Loading"));
}

TEST_F(ShopWeapons, APriceLabelWithoutAWholeNumberBuysNothingAndSaysSo) {
  prefs().set_int(keys::total_coins, 5000);
  open_shop();
  click("ShopTest/Hub/Weapons");
  click(under(weapons, "Next"));
  // The text is the digit 4 followed by two capital letters O, not zeros. A reader that stopped at
  // the first non-digit would sell the rifle for 4 coins.
  component<km::ui::text_label>(under(card(2), "Locked/Price")).set_text("4OO");
  click(under(card(2), "Locked/Buy"));
  EXPECT_EQ(prefs().get_int(keys::total_coins), 5000);
  EXPECT_EQ(prefs().get_int(keys::weapons_unlocked(2)), 0);
  // The balance is ample, so an unreadable price must not be passed off as a lack of coins.
  EXPECT_FALSE(active(nec));
  EXPECT_TRUE(logged_error("holds no whole number; nothing was bought"));
}

TEST_F(ShopWeapons, EquippingAnotherOwnedRifleSelectsItAndMovesTheMarker) {
  // Exactly the price of card 2, so the purchase leaves 0. Buying also selects the rifle:
  // weapon_sel_1 is already 2 before any Equip click.
  prefs().set_int(keys::total_coins, 400);
  open_shop();
  click("ShopTest/Hub/Weapons");
  click(under(weapons, "Next"));
  click(under(card(2), "Locked/Buy"));
  ASSERT_EQ(prefs().get_int(keys::weapon_sel_1), 2);
  EXPECT_EQ(prefs().get_int(keys::total_coins), 0);
  EXPECT_TRUE(active(under(card(2), "Owned/Equipped")));
  click(under(weapons, "Prev"));
  EXPECT_TRUE(active(under(card(1), "Owned/Equip"))) << "card 1 offers to equip";
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 2) << "browsing changes nothing";
  click(under(card(1), "Owned/Equip"));
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 1);
  EXPECT_TRUE(active(under(card(1), "Owned/Equipped")));
  EXPECT_FALSE(active(under(card(1), "Owned/Equip")));
}

struct stored_level_case {
  const char* name;
  int stored;
  // The stored level clamped to the row's range of 3 to 4, so 99 becomes 4 and both 1 and -4
  // become 3.
  int used;           // handed to the level
  const char* price;  // what the row shows
  bool button;
};
void PrintTo(const stored_level_case& c, std::ostream* os) { *os << c.name; }

class ShopStoredLevels : public shop_scene_test, public ::testing::WithParamInterface<stored_level_case> {};

// Weapon 1's magazine row: levels 3 to 4 (the rifle's magazine), level 4 for 60 coins.
TEST_P(ShopStoredLevels, ShowAndUseTheLevelClampedAndKeepTheStoredOne) {
  const stored_level_case& c = GetParam();
  prefs().set_int(keys::weapon_clipsize(1), c.stored);
  open_shop();
  click("ShopTest/Hub/Weapons");
  // Checked before the upgrade panel is opened: showing the weapon panel is enough to hand the
  // clamped level over.
  EXPECT_EQ(game_data::Instance()->ist_clip_size, c.used);
  click(under(card(1), "Owned/Upgrade"));
  const std::string row = under(upgrades, "Pages/Page1/Magazine");
  EXPECT_EQ(text(under(row, "Price")), c.price);
  EXPECT_EQ(active(under(row, "Upgrade")), c.button);
  // Each level fills a fifth of the bar: level 3 gives 0.6 and level 4 gives 0.8. The fill follows
  // the clamped level, so a stored 99 cannot overfill it.
  EXPECT_FLOAT_EQ(component<km::ui::image>(under(row, "BarHolder/Bar/Fill")).fill_amount, 0.2f * c.used);
  EXPECT_EQ(prefs().get_int(keys::weapon_clipsize(1)), c.stored);
  const bool outside = c.stored != c.used;
  // The log line is expected exactly when clamping changed the value: a stored 4 must stay silent,
  // a stored 99 must be reported.
  EXPECT_EQ(logged("profile value weapon_1_clipsize = " + std::to_string(c.stored) + " is outside"), outside);
}

// Both ends of the range, then values past each end. At the last level, or beyond it, the row
// reads UPGRADED and has no button; at or below the first it still asks the full 60.
INSTANTIATE_TEST_SUITE_P(Cases, ShopStoredLevels,
                         ::testing::Values(stored_level_case{"first_level", 3, 3, "60", true},
                                           stored_level_case{"last_level", 4, 4, "UPGRADED", false},
                                           stored_level_case{"beyond_the_last", 99, 4, "UPGRADED", false},
                                           // A level an older, smaller magazine left behind: the
                                           // levels under the first are not sold for nothing.
                                           stored_level_case{"below_the_first", 1, 3, "60", true},
                                           stored_level_case{"negative", -4, 3, "60", true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ShopWeapons, ANegativeBalanceShowsAndSpendsAsZeroWithOneLine) {
  prefs().set_int(keys::total_coins, -50);
  open_shop();
  click("ShopTest/Hub/Weapons");
  click(under(weapons, "Next"));
  EXPECT_EQ(text(under(weapons, "TopBar/Coins/Value")), "0");
  // The balance counts as 0 here, so the purchase is refused through the usual not-enough-coins
  // panel, and the stored -50 is neither spent from nor corrected.
  click(under(card(2), "Locked/Buy"));
  EXPECT_TRUE(active(nec));
  EXPECT_EQ(prefs().get_int(keys::total_coins), -50);
  // The balance is needed for the coin label and again for the purchase, yet the line may appear
  // only once. The upper bound in it is the largest 32-bit signed integer.
  EXPECT_EQ(count_info("profile value total_coins = -50 is outside 0..2147483647; 0 is used and the stored value "
                       "is kept"),
            1);
}

TEST_F(ShopWeapons, TheUpgradePanelFallsBackToTheFirstRifleForANumberWithoutAPage) {
  open_shop();
  // The number has to be in place before the panel is switched on. No frame runs between
  // set_active and the checks, so the fallback to page 1 and its log line must happen during
  // activation itself.
  kestrelmoor::GameManager::weapon_upgrade_no = 7;
  at(upgrades).set_active(true);
  EXPECT_TRUE(active(under(upgrades, "Pages/Page1")));
  EXPECT_EQ(component<kestrelmoor::weapons_upgrade>(upgrades).current_weapon, 1);
  EXPECT_EQ(count_info("guns number is wrongly selected"), 1);
}

}  // namespace
}  // namespace km_test
