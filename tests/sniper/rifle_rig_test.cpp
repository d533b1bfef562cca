// The rifle rig as the content builds it, at the rifle range, driven by touch frame by frame:
// a held fire control shoots as fast as the rifle allows and never turns the view, a head shot
// on a range soldier kills him with a headshot counted, the last soldier's shot ends as a kill
// once the kill cam is over, each weapon number brings its own rifle of the weapon table, and a
// level entered without the armoury loads the rifle's first magazine and zoom (or the profile's
// levels).
#include <gtest/gtest.h>

#include <cmath>

#include "../game_test.h"
#include "frontend/game_data.h"
#include "frontend/profile_keys.h"
#include "killcam/golden_effect_controller.h"
#include "level/game_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "sniper/fps_input_controller.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"
#include "sniper/mouse_look.h"

namespace km_test {
namespace {

using kestrelmoor::Gun;

class RifleRig : public game_test {
 protected:
  RifleRig() : game_test(4) {}
  ~RifleRig() override {
    Gun::Zooming = false;
    Gun::IndexZoom = 0;
    Gun::flag_alarmed = false;
  }

  void load(int weapon = 1, int magazine = 5, int zoom = 1) {
    kestrelmoor::GameManager::level_no = 4;
    kestrelmoor::GameManager::headshot_count = 0;
    kestrelmoor::GameManager::soldier_killed = 0;
    auto* data = kestrelmoor::game_data::Instance();
    data->set_ist_weapon_no(weapon);
    data->ist_clip_size = magazine;
    data->zoom = zoom;
    ASSERT_TRUE(session_->scenes()->load_now("rifle_range"));
    frames(40);  // the opening swing
    look_ = e().find("Player/Head")->get_component<kestrelmoor::MouseLook>();
    ASSERT_TRUE(look_->is_flag_ignore_limit);
  }
  Gun* gun(std::string_view name) {
    km::game_object* o = e().find(std::string("Player/Head/Main Camera/Guns/") + std::string(name));
    return o != nullptr ? o->get_component<Gun>() : nullptr;
  }

  // Asks the look for the yaw and pitch of `point` and lets the view settle on it.
  void look_at(km::vec3 point) {
    const km::vec3 eye = e().find("Player/Head/Main Camera")->tf().position();
    const km::vec3 d = point - eye;
    look_->rotationXtemp = km::degrees(std::atan2(d.x, d.z));
    look_->rotationYtemp = km::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    seconds(1.0f);
  }
  km::vec3 head_of(std::string_view soldier) {
    for (km::game_object* h : e().find_all_with_tag("head"))
      if (&h->tf().root().owner() == e().find(soldier)) return h->tf().position();
    ADD_FAILURE() << "no head on " << soldier;
    return km::vec3(0.0f);
  }

  void finger(km::input::event::kind k, int id, km::vec2 at) {
    km::input::event ev;
    ev.type = k;
    ev.finger = id;
    ev.finger_slot = id;
    ev.position = at;
    session_->input()->inject(ev);
  }

  kestrelmoor::MouseLook* look_ = nullptr;
};

// The fire control's centre on the 1280 x 720 screen (anchored 36 units in from the corner).
const km::vec2 fire_button(1280 - 36 - 92, 36 + 92);

TEST_F(RifleRig, AHeldFireControlShootsAsTheRifleAllowsAndNeverTurnsTheView) {
  load(1, 5);
  Gun* ranger = gun("Ranger");
  ASSERT_NE(ranger, nullptr);
  look_at(km::vec3(0, 30, 100));  // the sky: every shot a miss, nothing dies
  const float yaw = look_->rotationXtemp;
  finger(km::input::event::kind::finger_down, 0, fire_button);
  frames(2);
  EXPECT_EQ(ranger->AmmoIn, 4);
  // Held and dragged about for two seconds: the 0.8 s cooldown lets two more shots through.
  for (int i = 0; i < 120; ++i) {
    finger(km::input::event::kind::finger_move, 0, fire_button + km::vec2(static_cast<float>(i % 20), 0.0f));
    frames(1);
  }
  EXPECT_EQ(ranger->AmmoIn, 2);
  EXPECT_FLOAT_EQ(look_->rotationXtemp, yaw);
  EXPECT_EQ(look_->slider_finger_id, -1);
  finger(km::input::event::kind::finger_up, 0, fire_button);
  frames(3);
  EXPECT_EQ(look_->slider_finger_id_not_move, -1);
  seconds(2.0f);
  EXPECT_EQ(ranger->AmmoIn, 2);  // released: no more shots
}

TEST_F(RifleRig, AHeadShotOnARangeSoldierKillsHimAndCountsTheHeadshot) {
  load(1, 5);
  look_at(head_of("Soldier1"));
  gun("Ranger")->Shoot();
  frames(2);
  EXPECT_EQ(e().find("Soldier1")->tag(), "dead_soldier");
  EXPECT_EQ(kestrelmoor::GameManager::soldier_killed, 1);
  EXPECT_EQ(kestrelmoor::GameManager::headshot_count, 1);
  EXPECT_TRUE(e().find("RifleCanvas/Headshot")->active_self());
  EXPECT_TRUE(Gun::flag_alarmed);
}

TEST_F(RifleRig, TheLastSoldiersBodyShotEndsAsAKillThroughTheKillCam) {
  load(1, 5);
  for (int i : {1, 3, 4, 5}) e().find("Soldier" + std::to_string(i))->set_tag("dead_soldier");
  const km::vec3 head = head_of("Soldier2");
  look_at(head - km::vec3(0, 0.55f, 0));  // the chest, which a single body shot never kills
  gun("Ranger")->Shoot();
  frames(1);
  // The golden bullet is in flight: slow motion, the soldiers held, the blow still to come.
  EXPECT_TRUE(kestrelmoor::golden_effect_controller::is_golden_bullet);
  EXPECT_LT(e().time().time_scale, 1.0f);
  EXPECT_EQ(e().find("Soldier2")->tag(), "enemy_soldier");
  for (int i = 0; i < 60 * 20 && kestrelmoor::golden_effect_controller::is_golden_bullet; ++i) frames(1);
  EXPECT_FALSE(kestrelmoor::golden_effect_controller::is_golden_bullet);
  EXPECT_EQ(e().find("Soldier2")->tag(), "dead_soldier");
  EXPECT_FLOAT_EQ(e().time().time_scale, 1.0f);
  EXPECT_EQ(kestrelmoor::GameManager::headshot_count, 0);
  // The view is the rifle's again, with the scope raised.
  EXPECT_TRUE(Gun::Zooming);
  EXPECT_EQ(count_named("KillCam"), 0u);
}

TEST_F(RifleRig, WhenTheSpareMagazinesAndTheReserveRunOutTheRifleFallsSilent) {
  load(1, 3);
  Gun* ranger = gun("Ranger");
  ranger->InfinityAmmo = false;
  ranger->Clip = 1;
  ranger->AmmoPack = 0;
  look_at(km::vec3(0, 30, 100));
  const auto tap = [&](km::vec2 at) {
    finger(km::input::event::kind::finger_down, 0, at);
    frames(2);
    finger(km::input::event::kind::finger_up, 0, at);
    frames(3);
  };
  // Three cartridges, each shot after the 0.8 s cooldown.
  const auto empty_the_magazine = [&] {
    for (int shot = 0; shot < 3; ++shot) {
      if (shot > 0) seconds(1.0f);
      tap(fire_button);
    }
  };
  empty_the_magazine();
  EXPECT_EQ(ranger->AmmoIn, 0);
  seconds(2.5f);  // cooldown, then the bolt brings in the last spare magazine
  EXPECT_EQ(ranger->AmmoIn, 3);
  EXPECT_EQ(ranger->Clip, 0);
  empty_the_magazine();
  seconds(2.5f);
  // No spare magazine and no reserve: the rifle waits for a reload that cannot come.
  EXPECT_EQ(ranger->gunState, Gun::reload_requested);
  EXPECT_EQ(ranger->AmmoIn, 0);
  tap(fire_button);
  EXPECT_EQ(ranger->AmmoIn, 0);
  EXPECT_FALSE(e().find("RifleCanvas")->tf().find("ClipStrip/Icon1")->owner().active_self());
}

TEST_F(RifleRig, AFireControlWithoutAPlayerSaysSo) {
  load(1, 1);
  km::game_object* player = e().find("Player");
  player->set_tag("Untagged");
  km::game_object& extra = e().create_object("SpareFire");
  extra.add_component<kestrelmoor::continous_clicked>();
  frames(1);
  EXPECT_TRUE(logged("Player object is not found"));
}

struct weapon_case {
  const char* name;
  int weapon;
  const char* rifle;
  int zoom_level;
  float fire_rate;
  float threshold;
};

class RifleRigWeapons : public RifleRig, public ::testing::WithParamInterface<weapon_case> {};

TEST_P(RifleRigWeapons, EachWeaponNumberBringsItsOwnRifle) {
  const weapon_case& c = GetParam();
  load(c.weapon, 5, c.zoom_level);
  const auto* holder = e().find("Player")->get_component<kestrelmoor::GunHanddle>();
  ASSERT_NE(holder->CurrentGun.get(), nullptr);
  EXPECT_EQ(holder->CurrentGun->owner().name(), c.rifle);
  EXPECT_FLOAT_EQ(holder->CurrentGun->FireRate, c.fire_rate);
  EXPECT_FLOAT_EQ(holder->CurrentGun->zoom_threshold, c.threshold);
  int active = 0;
  ASSERT_EQ(holder->Guns.size(), 5u);  // weapon numbers 1 to 4; entry 0 is no weapon
  for (const auto& g : holder->Guns)
    if (g && g->owner().active_self()) ++active;
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(holder->CurrentGun->SoundGunFire);
  EXPECT_TRUE(holder->CurrentGun->SoundBoltStart);
}

INSTANTIATE_TEST_SUITE_P(Cases, RifleRigWeapons,
                         ::testing::Values(weapon_case{"ranger", 1, "Ranger", 1, 0.2f, 35.0f},
                                           weapon_case{"marksman", 2, "Marksman", 2, 0.35f, 40.0f},
                                           weapon_case{"longbow", 3, "Longbow", 5, 0.3f, 55.0f},
                                           weapon_case{"viper", 4, "Viper", 3, 0.25f, 45.0f},
                                           weapon_case{"unknown_falls_back", 9, "Ranger", 1, 0.2f, 35.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

// A level entered straight from the command line: the armoury never handed the weapon's levels
// over, so the weapon data still holds its fresh 1s.
struct direct_entry_case {
  const char* name;
  int weapon;
  int stored_magazine;  // the profile's clip-size level; 0: none (a new profile)
  int magazine;         // what the rifle and the strip load
  float threshold;      // the scope's range from the rifle's first zoom
};

class RifleRigDirectEntry : public RifleRig, public ::testing::WithParamInterface<direct_entry_case> {};

TEST_P(RifleRigDirectEntry, TheRifleLoadsItsFirstMagazineOrTheProfilesLevel) {
  const direct_entry_case& c = GetParam();
  if (c.stored_magazine > 0) prefs().set_int(kestrelmoor::profile_keys::weapon_clipsize(c.weapon), c.stored_magazine);
  load(c.weapon, 1, 1);
  const auto* holder = e().find("Player")->get_component<kestrelmoor::GunHanddle>();
  ASSERT_NE(holder->CurrentGun.get(), nullptr);
  const Gun& g = *holder->CurrentGun;
  EXPECT_EQ(g.clip_size_bullets, c.magazine);
  EXPECT_EQ(g.AmmoIn, c.magazine);
  EXPECT_FLOAT_EQ(g.zoom_threshold, c.threshold);
  const km::transform& canvas = e().find("RifleCanvas")->tf();
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(canvas.find("ClipStrip/Icon" + std::to_string(i))->owner().active_self(), i <= c.magazine) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, RifleRigDirectEntry,
                         ::testing::Values(direct_entry_case{"ranger_new_profile", 1, 0, 3, 35.0f},
                                           direct_entry_case{"longbow_new_profile", 3, 0, 2, 45.0f},
                                           direct_entry_case{"viper_new_profile", 4, 0, 4, 40.0f},
                                           direct_entry_case{"ranger_upgraded_earlier", 1, 4, 4, 35.0f},
                                           direct_entry_case{"stored_below_the_first", 1, 1, 3, 35.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
