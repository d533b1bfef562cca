// The consumables store of the shop's test scene: a pack bought with exactly its price, offer
// labels written from their price, the remembered tab, the store inside a level (paused while
// open, the in-level consumables told to re-read), an offer without its price, and the
// not-enough-coins panel with nowhere to return to.
#include "frontend/store_selection.h"

#include "frontend/profile_keys.h"
#include "game_test_support.h"
#include "shop_fixture.h"

namespace km_test {
namespace {

namespace keys = kestrelmoor::profile_keys;

std::string store(std::string_view rest) { return under(store_panel, rest); }

class ShopStore : public shop_scene_test {
 protected:
  // Profile values have to be set before this call, because it loads the scene itself. A test that
  // adds objects to the scene before the store opens calls open_shop and clicks the hub button on
  // its own.
  void open_store() {
    open_shop();
    click("ShopTest/Hub/Store");
    frames(1);
  }
};

TEST_F(ShopStore, ExactlyThePriceLeavesNothingAndAddsTheWholePack) {
  prefs().set_int(keys::total_coins, 90);
  prefs().set_int(keys::medic_pack_count, 3);
  open_store();
  EXPECT_EQ(text(store("Page0/Owned/Value")), "3");
  // Traced: 90 - 90 = 0 coins and 3 + 5 = 8 kits, so a price equal to the balance is still
  // affordable.
  click(store("Page0/Offer2"));  // 5 kits for 90
  EXPECT_EQ(prefs().get_int(keys::total_coins), 0);
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 8);
  EXPECT_EQ(text(store("Page0/Owned/Value")), "8");
  EXPECT_EQ(text(store("TopBar/Coins/Value")), "0");
  // Nothing left: the next offer opens the not-enough-coins panel over the store.
  click(store("Page0/Offer1"));
  EXPECT_TRUE(active(nec));
  EXPECT_TRUE(active(store_panel)) << "the store stays open beneath";
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 8);
  click(under(nec, "Card/Ok"));
  EXPECT_FALSE(active(nec));
  EXPECT_TRUE(active(store_panel));
}

TEST_F(ShopStore, AnOfferLabelShowsItsPriceOnceShown) {
  open_store();
  // The price changes while the store still shows its first page, so the 77 read below has to be
  // written when Page1 is shown.
  component<kestrelmoor::purchase_meta>(store("Page1/Offer2")).price = 77;
  click(store("Tab1"));
  frames(1);
  EXPECT_EQ(text(store("Page1/Offer2/Price/Value")), "77");
}

TEST_F(ShopStore, OpeningAgainShowsTheFirstPageWithTheMarkerOfTheTabOpenedLast) {
  open_store();
  // The page is opened by message rather than by a tab click; the argument 2 counts from zero and
  // leads to Page2 and Tab2.
  run("send ShopTest/mstore open_store_panel_no 2\nframes 1\n");
  EXPECT_TRUE(active(store("Page2")));
  EXPECT_TRUE(active(store("Tab2/Marker")));
  click(store("TopBar/Back"));
  EXPECT_TRUE(active("ShopTest/Hub")) << "back returns to where the store was opened from";
  click("ShopTest/Hub/Store");
  EXPECT_TRUE(active(store("Page0")));
  EXPECT_FALSE(active(store("Page2")));
  // Page and marker part ways here: reopening shows Page0, while the marker stays on Tab2, the tab
  // opened last.
  EXPECT_TRUE(active(store("Tab2/Marker")));
  EXPECT_FALSE(active(store("Tab0/Marker")));
}

TEST_F(ShopStore, InsideALevelItPausesWhileOpenAndTheConsumablesReRead) {
  prefs().set_int(keys::total_coins, 500);
  open_shop();
  make("PlayerStandIn", "Player");
  message_record::register_type();
  // The recorder takes the place of the real consumables and counts calls by method name, so the
  // test can see that they were told to re-read.
  auto* consumables = make("Consumables", "store_item_controller").add_component<message_record>();
  click("ShopTest/Hub/Store");
  frames(1);
  EXPECT_EQ(e().time().time_scale, 0.0f);
  EXPECT_TRUE(component<kestrelmoor::store_selection>(store_panel).is_game_play);
  // The baseline is taken after opening, so the later increase can only come from what follows,
  // the purchase included. Exact counts are left open.
  const int before = consumables->count("calculate_variable_values");
  EXPECT_GE(before, 1) << "opening re-reads the counts";
  click(store("Tab1"));
  click(store("Page1/Offer1"));
  EXPECT_EQ(prefs().get_int(keys::air_strike_count), 1);
  EXPECT_GT(consumables->count("calculate_variable_values"), before) << "and so does every purchase";
  click(store("TopBar/Back"));
  EXPECT_EQ(e().time().time_scale, 1.0f);
  click("ShopTest/Hub/Store");
  // Only the single frame inside click has run here, whereas the first opening was given one more
  // before its check.
  EXPECT_EQ(e().time().time_scale, 0.0f) << "the second opening pauses at once";
  click(store("TopBar/Back"));
  EXPECT_EQ(e().time().time_scale, 1.0f);
}

TEST_F(ShopStore, AnOfferWithoutAPriceCannotBeBought) {
  prefs().set_int(keys::total_coins, 500);
  open_store();
  km::game_object& bare = make("BareOffer");
  component<kestrelmoor::store_selection>(store_panel).buy_medic_pack(&bare);
  EXPECT_EQ(prefs().get_int(keys::total_coins), 500);
  // Checking for the key, not for a count of 0, shows that the refused purchase wrote nothing at
  // all.
  EXPECT_FALSE(prefs().has_key(keys::medic_pack_count));
  EXPECT_TRUE(logged_error("has no purchase_meta, so it cannot be bought"));
}

TEST_F(ShopStore, TheNotEnoughCoinsPanelWithNowhereToReturnGoesToTheMainMenu) {
  open_shop();
  // The panel is switched on directly with the hub off, so no other panel opened it and it has
  // nowhere to return to.
  at("ShopTest/Hub").set_active(false);
  at(nec).set_active(true);
  frames(1);
  click(under(nec, "Card/Ok"));
  EXPECT_FALSE(active(nec));
  EXPECT_TRUE(active("ShopTest/Hub"));
}

}  // namespace
}  // namespace km_test
