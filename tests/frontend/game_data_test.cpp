// game_data by the one-instance rule: the scene's own instance is used and renamed, two are an
// error that leaves a fresh one, none makes one that outlives scene loads; the selected weapon
// lives in the profile.
#include "frontend/game_data.h"

#include "frontend/profile_keys.h"
#include "frontend/singleton.h"
#include "game_test_support.h"

namespace km_test {
namespace {

using kestrelmoor::game_data;
namespace keys = kestrelmoor::profile_keys;

class ProfileGameData : public game_scene_test {
 protected:
  // Puts a game_data on a new scene object and sets all three upgrade levels to one number. The
  // tests pass 2 or 3, so a placed instance differs from a fresh one, which has 1 throughout.
  game_data& placed(std::string_view name, int level) {
    auto* g = make(name).add_component<game_data>();
    g->ist_clip_size = g->ist_damage = g->zoom = level;
    return *g;
  }
};

TEST_F(ProfileGameData, TheScenesOwnInstanceIsUsedRenamedAndLeftInItsScene) {
  // The object starts under another name, so the check below can show that Instance renamed it.
  game_data& mine = placed("WeaponData", 3);
  EXPECT_EQ(game_data::Instance(), &mine);
  EXPECT_EQ(mine.owner().name(), "game_data");
  EXPECT_FALSE(mine.owner().owning_scene()->persistent());
  EXPECT_EQ(game_data::Instance(), &mine) << "held, not searched again";
  EXPECT_TRUE(errors().empty());
}

TEST_F(ProfileGameData, TwoInstancesAreAnErrorAndBothGiveWayToAFreshOne) {
  game_data& a = placed("A", 3);
  game_data& b = placed("B", 2);
  // Taken while both objects exist; these references turn false once their object is gone, where
  // the plain references a and b would dangle.
  km::ref<km::game_object> a_obj(&a.owner()), b_obj(&b.owner());
  game_data* fresh = game_data::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, &a);
  EXPECT_NE(fresh, &b);
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "You have more than one game_data in the scene. You only need 1, it's a singleton!"});
  EXPECT_EQ(fresh->ist_clip_size, 1);
  EXPECT_EQ(fresh->ist_damage, 1);
  EXPECT_EQ(fresh->zoom, 1);
  EXPECT_EQ(fresh->owner().name(), "game_data");
  // The removal is checked after a frame has run, and a and b must not be used from here on.
  frames(1);
  EXPECT_FALSE(a_obj) << "both scene objects are removed";
  EXPECT_FALSE(b_obj);
  EXPECT_EQ(game_data::Instance(), fresh);
  EXPECT_EQ(errors().size(), 1u) << "the rule is applied once";
}

TEST_F(ProfileGameData, AMadeInstanceCarriesTheUpgradesAcrossASceneLoad) {
  game_data* made = game_data::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->owner().owning_scene()->persistent());
  made->ist_clip_size = 3;
  made->zoom = 2;
  // The levels set above exist only in the component, so finding them after the load shows that
  // the same object survived.
  ASSERT_TRUE(session_->scenes()->load_now("1"));
  frames(1);
  EXPECT_EQ(game_data::Instance(), made);
  EXPECT_EQ(made->ist_clip_size, 3);
  EXPECT_EQ(made->zoom, 2);
}

TEST_F(ProfileGameData, TheSelectedWeaponIsStoredAndStartsAtOne) {
  game_data* g = game_data::Instance();
  // Must come before the first read, because that read creates the key.
  EXPECT_FALSE(prefs().has_key(keys::weapon_sel_1));
  EXPECT_EQ(g->ist_weapon_no(), 1);
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 1) << "the first read writes the first value";
  g->set_ist_weapon_no(4);
  EXPECT_EQ(prefs().get_int(keys::weapon_sel_1), 4);
  EXPECT_EQ(g->ist_weapon_no(), 4);
}

TEST_F(ProfileGameData, ASelectionOfAnotherKindReadsAsTheFirstWeaponAndIsKept) {
  // Stores text under a key that is read as an integer. The getter falls back to 1, but the key
  // exists, so the first-read write is skipped.
  prefs().set_string(keys::weapon_sel_1, "sniper");
  EXPECT_EQ(game_data::Instance()->ist_weapon_no(), 1);
  EXPECT_EQ(prefs().get_string(keys::weapon_sel_1), "sniper") << "present, so not written over";
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace km_test
