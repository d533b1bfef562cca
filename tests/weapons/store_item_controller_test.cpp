// The in-level consumables: the first counts, the HUD's item buttons, the air strike placed
// behind the player and spent once, the strike itself on soldiers and a car, the medic kit
// healing the wave player and its count going down in the profile, and the counts re-read
// after a purchase.
#include "weapons/store_item_controller.h"

#include "sniper/player_damage_controller.h"
#include "weapons_fixture.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager;
using kestrelmoor::player_damage_controller;
using kestrelmoor::store_item_controller;

class StoreItems : public weapons_test {
 protected:
  store_item_controller& items(km::asset_ref<km::prefab> jet = {}) {
    km::game_object& o = make("StoreItems", "store_item_controller");
    auto* s = o.add_component<store_item_controller>();
    s->jet = jet;
    return *s;
  }
};

TEST_F(StoreItems, AFirstRunStartsWithOneAirStrikeOneMedicKitAndNoShieldOnTheHud) {
  prefs().delete_key("air_strike_count");
  prefs().delete_key("medic_pack_count");
  prefs().delete_key("shield_count");
  store_item_controller& s = items();
  frames(1);
  EXPECT_EQ(prefs().get_int("air_strike_count", -1), 1);
  EXPECT_EQ(prefs().get_int("medic_pack_count", -1), 1);
  EXPECT_EQ(prefs().get_int("shield_count", -1), 0);
  EXPECT_EQ(s.air_strike_count, 1);
  EXPECT_EQ(text(hud_->air_strike_count), "1");
  EXPECT_EQ(text(hud_->medi_kit_count), "1");
  EXPECT_EQ(hud_->total_shields, 0);
}

TEST_F(StoreItems, TheJetAppearsBehindAndBelowThePlayerFacingHimAndASecondStrikeWithNoneLeftDoesNothing) {
  prefs().set_int("air_strike_count", 1);
  player_->tf().set_position(km::vec3(100, 5, 40));
  store_item_controller& s = items(empty_template("Jet"));
  frames(1);
  s.bombard_enemies();
  km::game_object* jet = e().find_by_name("Jet(Clone)");
  ASSERT_NE(jet, nullptr);
  EXPECT_TRUE(km::approximately(jet->tf().position(), km::vec3(90, 3, 40), 1e-4f));
  EXPECT_TRUE(km::approximately(jet->tf().forward(), km::normalized(km::vec3(10, 2, 0)), 1e-4f));
  EXPECT_EQ(prefs().get_int("air_strike_count"), 0);
  EXPECT_EQ(text(hud_->air_strike_count), "0");
  s.bombard_enemies();
  EXPECT_EQ(count_named("Jet(Clone)"), 1u);
  EXPECT_EQ(prefs().get_int("air_strike_count"), 0);
}

TEST_F(StoreItems, TheHudsAirStrikeButtonSendsTheJetOverSoldiersAndACar) {
  prefs().set_int("air_strike_count", 2);
  items(content_template("templates/explosives/air_strike_jet.json"));
  soldier_record& a = soldier(km::vec3(-5, 0, 20));
  soldier_record& b = soldier(km::vec3(8, 0, 25));
  km::game_object* car =
      km::instantiate(content_template("templates/vehicles/armoured_car.json"), km::vec3(20, 0, 30), km::identity());
  car->send_message("set_spawn_id", 0);
  frames(1);
  hud_->air_strike_pressed();
  EXPECT_EQ(prefs().get_int("air_strike_count"), 1);
  EXPECT_EQ(text(hud_->air_strike_count), "1");
  ASSERT_TRUE(frames_until([] { return GameManager::humvee_destroyed == 1; }, 5 * 60)) << "the car survived";
  EXPECT_EQ(a.count("die_with_air_strike"), 1);
  EXPECT_EQ(b.count("die_with_air_strike"), 1);
  EXPECT_EQ(count_named("ArmouredCar(Clone)"), 0u);
}

TEST_F(StoreItems, TheMedicKitClearsTheWavePlayersDamageAndIsTakenFromTheProfile) {
  prefs().set_int("medic_pack_count", 2);
  auto* damage = player_->add_component<player_damage_controller>();
  store_item_controller& s = items();
  frames(1);
  damage->overall_damage = 60.0f;
  hud_->medi_kit_pressed();
  EXPECT_EQ(damage->overall_damage, 0.0f);
  EXPECT_EQ(s.medic_pack_count, 1);
  EXPECT_EQ(prefs().get_int("medic_pack_count"), 1);
  EXPECT_EQ(text(hud_->medi_kit_count), "1");
  hud_->medi_kit_pressed();
  hud_->medi_kit_pressed();  // none left: the HUD opens the store instead
  EXPECT_EQ(prefs().get_int("medic_pack_count"), 0);
  EXPECT_EQ(s.medic_pack_count, 0);
}

TEST_F(StoreItems, AKitIsNeitherUsedNorCountedWithoutAPlayerThatCanTakeIt) {
  prefs().set_int("medic_pack_count", 1);
  e().destroy(*player_);
  frames(1);
  store_item_controller& s = items();
  frames(1);
  s.use_medic_kit();
  EXPECT_EQ(prefs().get_int("medic_pack_count"), 1) << "no player at all";
  player_body();  // a player with no damage account, as in the rail levels
  s.use_medic_kit();
  EXPECT_EQ(prefs().get_int("medic_pack_count"), 1);
  EXPECT_EQ(s.medic_pack_count, 1);
}

TEST_F(StoreItems, APurchaseInTheLevelIsReadBackOntoTheHudsButtons) {
  prefs().set_int("air_strike_count", 0);
  prefs().set_int("medic_pack_count", 0);
  store_item_controller& s = items();
  frames(1);
  EXPECT_EQ(text(hud_->air_strike_count), "0");
  // What the in-level store does once the coins are paid: the new counts, then the re-read.
  prefs().set_int("air_strike_count", 3);
  prefs().set_int("medic_pack_count", 2);
  s.owner().send_message("calculate_variable_values");
  EXPECT_EQ(text(hud_->air_strike_count), "3");
  EXPECT_EQ(text(hud_->medi_kit_count), "2");
  EXPECT_EQ(hud_->total_air_strikes, 3);
  hud_->refresh_values();  // the HUD's own re-read reaches the same place
  EXPECT_EQ(s.air_strike_count, 3);
}

}  // namespace
}  // namespace km_test
