// The store drawn in immediate mode, pressed through the overlay as a player taps it: its first
// values, a pack, a purchase the coins do not cover (the prompt and its OK), armour, and the
// play button that hands the level back.
#include "frontend/overlay_store.h"

#include "frontend/profile_keys.h"
#include "frontend/upgrades.h"
#include "game_test_support.h"
#include "shop_fixture.h"

namespace km_test {
namespace {

namespace keys = kestrelmoor::profile_keys;

class ShopOverlayStore : public shop_scene_test {
 protected:
  // A store on the design resolution of the headless screen, so design pixels are screen pixels.
  template <typename T>
  T& make_store(std::vector<int> medi_prices = {40, 90}, std::vector<int> medi_deal = {2, 5}) {
    message_record::register_type();
    km::game_object& hud = make("Hud");
    hud.set_active(false);
    recorder = hud.add_component<message_record>();
    T* s = hud.add_component<T>();
    s->medi_prices = std::move(medi_prices);
    s->medi_pack_deal = std::move(medi_deal);
    s->air_strike_prices = {60};
    s->air_strike_pack_deal = {1};
    s->armour_price = 150;
    hud.set_active(true);
    frames(2);
    return *s;
  }
  // Taps the centre of a design rectangle given from the top left (the overlay's own layout).
  void tap_design(float x, float y, float w, float h) {
    const float cx = x + w / 2.0f;
    const float cy = 720.0f - (y + h / 2.0f);
    run(fmt::format("tap {} {}\nframes 3\n", cx, cy));
  }
  // The store's layout: the first medic offer, the first air-strike offer, armour, play, OK.
  void tap_first_medic() { tap_design(64.0f, 172.8f, 256.0f, 100.8f); }
  void tap_armour() { tap_design(64.0f, 532.8f, 256.0f, 100.8f); }
  void tap_play() { tap_design(921.6f, 576.0f, 294.4f, 93.6f); }
  void tap_ok() { tap_design(537.6f, 396.0f, 204.8f, 72.0f); }

  message_record* recorder = nullptr;
};

TEST_F(ShopOverlayStore, EachVariantWritesItsFirstValuesOnlyWhenMissing) {
  open_shop();
  prefs().set_int(keys::medic_pack_count, 9);
  make_store<kestrelmoor::store>();
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 9);
  EXPECT_EQ(prefs().get_int(keys::air_strike_count), 4);
  EXPECT_EQ(prefs().get_int(keys::armour_selected), -1);
  EXPECT_EQ(prefs().get_int(keys::armour_equipped, -5), 0);
  EXPECT_EQ(prefs().get_int(keys::rate_us_pressed, -5), 0);
}

TEST_F(ShopOverlayStore, TheVariantWithoutArmourHasItsOwnFirstValues) {
  open_shop();
  make_store<kestrelmoor::store1>();
  EXPECT_EQ(prefs().get_int(keys::air_strike_count), 1);
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 1);
  EXPECT_FALSE(prefs().has_key(keys::rate_us_pressed));
}

TEST_F(ShopOverlayStore, APackTooFewCoinsAndThePrompt) {
  prefs().set_int(keys::total_coins, 50);
  prefs().set_int(keys::medic_pack_count, 1);
  open_shop();
  auto& s = make_store<kestrelmoor::store>();
  tap_first_medic();  // 2 kits for 40
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10);
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 3);
  EXPECT_FALSE(s.show_not_enough_propmt);
  tap_first_medic();
  EXPECT_TRUE(s.show_not_enough_propmt);
  EXPECT_EQ(prefs().get_int(keys::total_coins), 10);
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 3);
  tap_first_medic();  // under the prompt: nothing
  EXPECT_EQ(prefs().get_int(keys::medic_pack_count), 3);
  tap_ok();
  EXPECT_FALSE(s.show_not_enough_propmt);
}

TEST_F(ShopOverlayStore, ArmourIsBoughtOnceWithItsKind) {
  prefs().set_int(keys::total_coins, 200);
  open_shop();
  make_store<kestrelmoor::store>();
  tap_armour();
  EXPECT_EQ(prefs().get_int(keys::total_coins), 50);
  EXPECT_EQ(prefs().get_int(keys::armour_selected), 0);
  EXPECT_EQ(prefs().get_int(keys::armour_equipped), 1);
}

TEST_F(ShopOverlayStore, TheVariantWithoutArmourSellsNone) {
  prefs().set_int(keys::total_coins, 200);
  open_shop();
  make_store<kestrelmoor::store1>();
  tap_armour();
  EXPECT_EQ(prefs().get_int(keys::total_coins), 200);
  EXPECT_EQ(prefs().get_int(keys::armour_equipped), 0);
}

TEST_F(ShopOverlayStore, PlayResumesAndHandsTheLevelBack) {
  open_shop();
  auto& s = make_store<kestrelmoor::store>();
  e().set_time_scale(0.0f);
  tap_play();
  EXPECT_EQ(e().time().time_scale, 1.0f);
  EXPECT_FALSE(s.is_store_selected);
  EXPECT_EQ(recorder->count("start_play"), 1);
  tap_play();  // no longer drawn
  EXPECT_EQ(recorder->count("start_play"), 1);
}

TEST_F(ShopOverlayStore, TheDeveloperOverlaySaysWhatGoesIntoTheLevelAndShowsTheMenu) {
  open_shop();
  km::game_object& menu = make("SelectionMenu");
  menu.set_active(false);
  km::game_object& dev = make("Developer");
  dev.set_active(false);
  dev.add_component<kestrelmoor::test_weapon_selection>()->weapon_sel_menu = km::ref<km::game_object>(&menu);
  dev.set_active(true);
  frames(2);
  EXPECT_EQ(count_info("Weapon no = 1"), 1);
  EXPECT_EQ(count_info("clip size = 1"), 1);
  EXPECT_EQ(count_info("damage = 1"), 1);
  EXPECT_EQ(count_info("zoom = 1"), 1);
  tap_design(0.0f, 0.0f, 100.0f, 100.0f);
  EXPECT_TRUE(menu.active_self());
}

}  // namespace
}  // namespace km_test
