/*
 * Drives Tavix::TVXPlayer in small scenes built in code, writing its public fields to set up a
 * state and reading them back after each call. The fixture's helpers create the player and hang
 * weapons on it. A test sets the starting fields first and then runs a frame, because the health
 * maximum and the copy of the selected weapon are checked only after that frame. Choosing the next
 * item is tested with a table of rows that share one body and run no frame.
 */
#include "level/tvx_player.h"

#include "level/tvx_pickup.h"
#include "level/tvx_weapon.h"
#include "level_fixture.h"
#include "platform/animation/animation.h"

namespace km_test {
namespace {

using Tavix::TVXPickup;
using Tavix::TVXPlayer;
using Tavix::TVXWeapon;

class player_test : public level_fixture {
 protected:
  // Health is written before a frame runs, so the player starts up with it: make_player(10) ends
  // with healthMax 10 after frames(1).
  TVXPlayer& make_player(int health = 10) {
    km::game_object& p = object("Player");
    p.set_tag("Player");
    auto* player = p.add_component<TVXPlayer>();
    player->health = health;
    return *player;
  }
  // The order of calls decides the slots: the first weapon made goes to slot 0, the next to slot
  // 1. The returned reference is the authored weapon, which the slot no longer holds once a copy
  // has replaced it.
  TVXWeapon& weapon(TVXPlayer& p, std::string_view name, int ammo) {
    km::game_object& w = object(name, &p.owner());
    auto* weapon = w.add_component<TVXWeapon>();
    weapon->ammo = ammo;
    p.weapons.push_back(km::ref<TVXWeapon>(weapon));
    return *weapon;
  }
  // The pickup is in no inventory slot yet; the caller stores a ref to it or hands it to
  // PickupItem.
  TVXPickup& pickup(std::string_view name, int heal = 0) {
    km::game_object& o = object(name);
    auto* pk = o.add_component<TVXPickup>();
    pk->healthPickup = heal;
    return *pk;
  }
};

TEST_F(player_test, health_stays_between_zero_and_its_start_and_a_second_death_does_nothing) {
  TVXPlayer& p = make_player(10);
  frames(1);
  ASSERT_EQ(p.healthMax, 10);
  // With the timer at zero, the loss below counts as a new hurt and not as one inside the hurt
  // time.
  p.hurtTimeCount = 0.0f;
  p.ChangeHealth(5);
  EXPECT_EQ(p.health, 10);
  p.ChangeHealth(0);
  EXPECT_EQ(p.health, 10);
  // 10 - 25 would be -15; the health stops at 0 and the player dies.
  p.ChangeHealth(-25);
  EXPECT_EQ(p.health, 0);
  EXPECT_TRUE(p.isDead);
  p.ChangeHealth(-1);
  p.Die();
  EXPECT_EQ(p.health, 0);
}

TEST_F(player_test, a_hurt_within_the_hurt_time_takes_health_without_rearming_the_flash) {
  TVXPlayer& p = make_player(10);
  p.hurtTime = 1.0f;
  frames(1);
  p.hurtTimeCount = 0.0f;
  p.ChangeHealth(-2);
  EXPECT_EQ(p.health, 8);
  EXPECT_FLOAT_EQ(p.hurtTimeCount, 1.0f);  // the flash rearmed the timer
  // Thirty frames must take more than 0.4 off the timer to pass the next check, yet leave it
  // running so that the second hurt falls inside the hurt time.
  frames(30);
  const float left = p.hurtTimeCount;
  EXPECT_LT(left, 0.6f);
  p.ChangeHealth(-2);
  EXPECT_EQ(p.health, 6);
  EXPECT_FLOAT_EQ(p.hurtTimeCount, left);  // no new flash
}

TEST_F(player_test, health_icons_fill_the_grid_and_healing_plays_the_gain_clip_on_each_icon_regained) {
  TVXPlayer& p = make_player(10);
  km::game_object& grid = object("HealthGrid");
  // Ten authored icons, each with its own clip (the copies SetHealth adds come after them).
  for (int i = 0; i < 10; ++i) {
    // Each animation sits on a HealthIcon one level below the grid's own child, the path the final
    // check follows with find.
    km::game_object& heart = object("HealthIcon", &object("Health", &grid));
    auto* anim = heart.add_component<km::animation_player>();
    // A clip that started by itself would look like a regained icon in the final check.
    anim->play_automatically = false;
    anim->add_clip(km::asset_ref<km::animation_clip>(
        std::make_shared<km::animation_clip>("HealthGain", 0.5f, km::clip_wrap::once)));
  }
  p.healthGrid = km::ref<km::game_object>(&grid);
  frames(1);
  ASSERT_EQ(grid.tf().child_count(), 19u);  // nine copies of the first icon join the ten
  p.hurtTimeCount = 1.0f;
  // 10 - 2 leaves 8, and 8 + 3 = 11 is cut to the maximum of 10, so two icons come back and not
  // three.
  p.ChangeHealth(-2);
  p.ChangeHealth(3);  // from 8 of 10: icons 8 and 9 come back
  EXPECT_EQ(p.health, 10);
  frames(1);
  std::vector<std::size_t> playing;
  for (std::size_t i = 0; i < 10; ++i) {
    auto* a = grid.tf().child(i)->find("HealthIcon")->owner().get_component<km::animation_player>();
    if (a->is_playing("HealthGain")) playing.push_back(i);
  }
  EXPECT_EQ(playing, (std::vector<std::size_t>{8, 9}));
}

TEST_F(player_test, the_selected_weapon_becomes_a_private_copy_named_clone) {
  TVXPlayer& p = make_player();
  TVXWeapon& authored = weapon(p, "Pistol", 6);
  frames(1);
  ASSERT_TRUE(p.weapons[0]);
  EXPECT_NE(p.weapons[0].get(), &authored);
  EXPECT_EQ(p.weapons[0]->owner().name(), "Pistol(Clone)");
  // The profile's clip bonus (1 on a fresh profile) is added once.
  EXPECT_EQ(p.weapons[0]->ammo, 7);
  EXPECT_EQ(p.weapons[0]->ammoCount, 7);
  // Selecting the slot again must not lengthen the name to a second "(Clone)".
  p.SetWeapon(0);
  EXPECT_EQ(p.weapons[0]->owner().name(), "Pistol(Clone)");
}

TEST_F(player_test, an_empty_extra_weapon_gives_way_and_next_weapon_skips_empty_slots) {
  TVXPlayer& p = make_player();
  weapon(p, "Pistol", 6);
  weapon(p, "Shotgun", 2);
  weapon(p, "Rifle", 3);
  frames(1);
  p.NextWeapon();
  ASSERT_EQ(p.weaponIndex, 1);
  p.current_weapon()->ammoCount = 0;
  p.Reload(true);  // an extra weapon is never refilled: it moves on
  EXPECT_EQ(p.weaponIndex, 2);
  EXPECT_EQ(p.weapons[1]->ammoCount, 0);
  // Slot 1 is still empty from the step above, so leaving slot 2 has to wrap round to slot 0.
  p.current_weapon()->ammoCount = 0;
  p.Reload(true);
  EXPECT_EQ(p.weaponIndex, 0);
  // Only slot 0 usable: NextWeapon keeps it and does not select it again.
  TVXWeapon* before = p.weapons[0].get();
  p.NextWeapon();
  EXPECT_EQ(p.weaponIndex, 0);
  EXPECT_EQ(p.weapons[0].get(), before);
}

struct item_case {
  // Becomes part of the test's name, so it must be unique in the table and hold just letters,
  // digits and underscores.
  const char* name;
  std::vector<bool> filled;  // which of the slots hold an item
  // Written straight to itemIndex, so it may be -1 for no selection or lie past the last slot.
  int selected;
  int expected;
};

class next_item_test : public player_test, public ::testing::WithParamInterface<item_case> {};

TEST_P(next_item_test, scans_forward_from_the_selection) {
  const item_case& c = GetParam();
  TVXPlayer& p = make_player();
  for (std::size_t i = 0; i < c.filled.size(); ++i)
    p.items.push_back(c.filled[i] ? km::ref<TVXPickup>(&pickup("Item" + std::to_string(i))) : km::ref<TVXPickup>());
  p.itemIndex = c.selected;
  p.NextItem();
  EXPECT_EQ(p.itemIndex, c.expected);
}

// The first two rows have the same slots and differ in the start. From slot 2 the scan meets the
// empty slot 3 and ends at -1, although slot 1 holds an item; from slot 3, the last, it begins
// again and finds slot 1.
INSTANTIATE_TEST_SUITE_P(
    rows, next_item_test,
    ::testing::Values(item_case{"after_the_last_item_slot_one_is_not_considered", {false, true, true, false}, 2, -1},
                      item_case{"from_the_last_slot_the_scan_starts_over", {false, true, true, false}, 3, 1},
                      item_case{"slot_zero_is_taken_when_nothing_follows", {true, false, false}, 1, 0},
                      item_case{"an_index_past_the_slots_is_left_alone", {false, false}, 2, 2},
                      item_case{"nothing_selected_finds_the_first", {false, false, true}, -1, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(player_test, a_full_inventory_refuses_a_pickup_and_a_health_pack_then_heals_at_once) {
  TVXPlayer& p = make_player(10);
  frames(1);
  p.hurtTimeCount = 1.0f;
  p.ChangeHealth(-5);
  // A single slot that is already taken makes the inventory full.
  p.items = {km::ref<TVXPickup>(&pickup("Stored"))};
  TVXPickup& pack = pickup("Pack", 3);
  EXPECT_FALSE(p.PickupItem(&pack));
  EXPECT_EQ(p.itemIndex, 1);  // the slot count, until the next NextItem
  // Without a controller there is no one to heal, so the pack's own path is checked with a
  // free slot: it is stored and heals only when used.
  p.items = {km::ref<TVXPickup>()};
  EXPECT_TRUE(p.PickupItem(&pack));
  EXPECT_EQ(p.itemIndex, 0);
  EXPECT_EQ(p.health, 5);
  // 5 + 3 = 8; using the pack also empties its slot and drops the selection to -1.
  p.UseItem();
  EXPECT_EQ(p.health, 8);
  EXPECT_FALSE(p.items[0]);
  EXPECT_EQ(p.itemIndex, -1);
  p.UseItem();  // nothing selected: only the icon is hidden
  EXPECT_EQ(p.health, 8);
}

TEST_F(player_test, a_weapon_pickup_refills_the_matching_slot_by_its_cartridge_picture) {
  TVXPlayer& p = make_player();
  auto shell = km::asset_ref<km::ui::sprite>(
      std::make_shared<km::ui::sprite>(std::make_shared<km::ui::picture>(4, 8), km::rect{0, 0, 4, 8}, km::vec4(0.0f)));
  weapon(p, "Pistol", 6);
  TVXWeapon& shotgun = weapon(p, "Shotgun", 2);
  // Set before the first frame and before the slot is selected, so that whatever copy the slot
  // ends up with carries the picture too.
  shotgun.ammoIcon = shell;
  frames(1);
  p.NextWeapon();
  p.current_weapon()->ammoCount = 0;
  // Moves the selection back by hand, leaving slot 1 empty, so the switch to slot 1 below can come
  // only from the pickup.
  p.weaponIndex = 0;
  km::game_object& crate = object("Crate");
  auto* refill = crate.add_component<TVXWeapon>();
  refill->ammoIcon = shell;
  p.PickupWeapon(refill);
  EXPECT_EQ(p.weaponIndex, 1);
  EXPECT_EQ(p.weapons[1]->ammoCount, p.weapons[1]->ammo);
  auto* other = object("Other").add_component<TVXWeapon>();
  // Same size as the shell but a separate picture object, so equal dimensions must not count as a
  // match.
  other->ammoIcon = km::asset_ref<km::ui::sprite>(
      std::make_shared<km::ui::sprite>(std::make_shared<km::ui::picture>(4, 8), km::rect{0, 0, 4, 8}, km::vec4(0.0f)));
  p.PickupWeapon(other);  // no slot with its picture: nothing changes
  EXPECT_EQ(p.weaponIndex, 1);
}

}  // namespace
}  // namespace km_test
