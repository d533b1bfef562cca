// The key families are built exactly as the stored profile spells them, and no two fixed keys
// share a text (two names for one value would silently alias it).
#include "frontend/profile_keys.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace km_test {
namespace {

namespace keys = kestrelmoor::profile_keys;

// One key family checked against its stored spelling. The `built` text comes from the real key
// builder while `expected` is written out by hand, so a changed separator or word order in a
// builder shows up as a mismatch instead of changing both sides.
struct family_case {
  const char* name;
  std::string built;
  const char* expected;
};
// GoogleTest finds this by argument-dependent lookup. Without it, a struct with no stream operator
// is printed as raw bytes, pointers included.
void PrintTo(const family_case& c, std::ostream* os) { *os << c.name; }

class ProfileKeyFamilies : public ::testing::TestWithParam<family_case> {};

TEST_P(ProfileKeyFamilies, JoinLiteralNumberLiteral) { EXPECT_EQ(GetParam().built, GetParam().expected); }

// The number's place differs by family: weapon 2 gives weapon_2_zoom, but a best score puts the
// scene first with no separator, as in 1HighScore. The case name becomes part of the test name, so
// it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileKeyFamilies,
    ::testing::Values(family_case{"weapon_owned", keys::weapons_unlocked(3), "weapons_unlocked_3"},
                      family_case{"two_digit_weapon", keys::weapons_unlocked(12), "weapons_unlocked_12"},
                      family_case{"zoom_stat", keys::weapon_zoom(2), "weapon_2_zoom"},
                      family_case{"clip_stat", keys::weapon_clipsize(1), "weapon_1_clipsize"},
                      family_case{"damage_stat", keys::weapon_damage(10), "weapon_10_damage"},
                      family_case{"stat_by_row_name", keys::weapon_stat(4, "clipsize"), "weapon_4_clipsize"},
                      family_case{"fail_counter", keys::level_fail_count(4), "level_no_4_fail_count"},
                      family_case{"level_scene_best", keys::high_score("1"), "1HighScore"},
                      family_case{"menu_scene_best", keys::high_score("main_menu"), "main_menuHighScore"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ProfileKeys, EveryFixedKeyIsDistinctAndNoneCollidesWithAFamily) {
  std::set<std::string_view> seen;
  for (std::string_view k : keys::all_fixed) {
    EXPECT_TRUE(seen.insert(k).second) << "two constants name \"" << k << "\"";
    // The second prefix does not cover the first, since weapons_ has an s where weapon_ has its
    // underscore. weapon_sel_1 is a fixed key that happens to start like a weapon stat, hence its
    // exemption.
    const bool family_shaped = k.starts_with("weapons_unlocked_") ||
                               (k.starts_with("weapon_") && k != keys::weapon_sel_1) || k.ends_with("_fail_count") ||
                               k.ends_with("HighScore");
    EXPECT_FALSE(family_shaped) << k;
  }
  EXPECT_EQ(seen.size(), std::size(keys::all_fixed));
}

}  // namespace
}  // namespace km_test
