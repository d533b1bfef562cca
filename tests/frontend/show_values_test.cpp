// The total labels: what each kind shows on a first launch and after changes, the order of
// show_all_values, the refresh of every label, and an unknown kind.
#include "frontend/show_values.h"

#include "frontend/profile_keys.h"
#include "game_test_support.h"
#include "platform/ui/text_label.h"

namespace km_test {
namespace {

using kestrelmoor::show_values;
using kestrelmoor::value_type;
namespace keys = kestrelmoor::profile_keys;

// Runs labels in a headless session and compares their text with totals written to the in-memory
// profile. A test fills the profile first and then builds a label, because the label takes its
// text as soon as it is enabled. Later profile changes are brought in by a refresh call or by
// hiding the label and showing it again.
class show_values_scene : public game_scene_test {
 protected:
  // A label with its show_values, built hidden and then shown, as a loader brings it.
  show_values& label(value_type type, std::string_view name = "Total") {
    km::game_object& o = make(name);
    // Keeps the component from being enabled until its type and text are set; the last test shows
    // what enabling without a text does.
    o.set_active(false);
    auto* text = o.add_component<km::ui::text_label>();
    text->text = "-";
    auto* s = o.add_component<show_values>();
    s->type = type;
    s->text = km::ref<km::ui::text_label>(text);
    o.set_active(true);
    return *s;
  }
  static const std::string& shown(const show_values& s) { return s.text->text; }

  // What the boot routine leaves on a first launch (release build).
  void first_launch() {
    // Three different totals, so a label reading the wrong key shows the wrong number. The stars
    // are left unset and read as 0.
    prefs().set_int(keys::total_coins, 10);
    prefs().set_int(keys::medic_pack_count, 3);
    prefs().set_int(keys::air_strike_count, 2);
  }
};

struct kind_case {
  const char* name;
  value_type type;
  bool after_boot;
  const char* shows;
};
void PrintTo(const kind_case& c, std::ostream* os) { *os << c.name; }

// Takes only the parameter interface, since TestWithParam would bring in a second ::testing::Test
// base beside the one from the scene fixture.
class ProfileShowValues : public show_values_scene, public ::testing::WithParamInterface<kind_case> {};

TEST_P(ProfileShowValues, ShowsItsTotalFromCreationOn) {
  const kind_case& c = GetParam();
  if (c.after_boot) first_launch();
  show_values& s = label(c.type);
  EXPECT_EQ(shown(s), c.shows) << "shown as soon as it is enabled";
  // Overwrites the correct text, so the next check passes only if the frame writes it again.
  s.text->text = "-";
  frames(1);
  EXPECT_EQ(shown(s), c.shows) << "and again before its first frame";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileShowValues,
                         ::testing::Values(kind_case{"coins_first_launch", value_type::coins, true, "10"},
                                           kind_case{"medic_first_launch", value_type::medic, true, "3"},
                                           kind_case{"airstrike_first_launch", value_type::airstrike, true, "2"},
                                           kind_case{"stars_first_launch", value_type::stars, true, "0"},
                                           kind_case{"coins_missing_key", value_type::coins, false, "0"},
                                           kind_case{"stars_empty_profile", value_type::stars, false, "0"}),
                         [](const auto& i) { return std::string(i.param.name); });

class ProfileShowValuesLife : public show_values_scene {};

// A stars label still loads the coins, medic packs and strikes: the kind selects what is written,
// not what is read.
TEST_F(ProfileShowValuesLife, CreationReadsAllThreeTotals) {
  first_launch();
  show_values& s = label(value_type::stars);
  EXPECT_EQ(s.coins_count, 10);
  EXPECT_EQ(s.medic, 3);
  EXPECT_EQ(s.airstrike, 2);
  EXPECT_EQ(s.total_str, 0);
}

// All totals go to the one text, so the last write wins: a medic label showing "3" ends on "10".
TEST_F(ProfileShowValuesLife, ShowAllValuesEndsOnTheCoins) {
  first_launch();
  show_values& s = label(value_type::medic);
  EXPECT_EQ(shown(s), "3");
  s.show_all_values();
  EXPECT_EQ(shown(s), "10");
}

TEST_F(ProfileShowValuesLife, RefreshReachesEveryLabelAndEnablingShowsAgain) {
  first_launch();
  show_values& coins = label(value_type::coins, "Coins");
  show_values& kits = label(value_type::medic, "Kits");
  show_values& hidden = label(value_type::airstrike, "Strikes");
  hidden.owner().set_active(false);
  // Uses up the write that comes with a label's first frame, so the new texts below come from the
  // refresh and not from that write.
  frames(1);
  prefs().set_int(keys::total_coins, 85);
  prefs().set_int(keys::medic_pack_count, 2);
  prefs().set_int(keys::air_strike_count, 5);
  kestrelmoor::refresh_show_values();
  EXPECT_EQ(shown(coins), "85");
  EXPECT_EQ(shown(kits), "2");
  EXPECT_EQ(shown(hidden), "2") << "a hidden label is not refreshed";
  hidden.owner().set_active(true);
  EXPECT_EQ(shown(hidden), "5") << "it shows the total when it comes back";
}

TEST_F(ProfileShowValuesLife, AnUnknownKindWritesNothingAndSaysSo) {
  show_values& s = label(value_type::coins);
  s.type = static_cast<value_type>(7);
  // Creation already wrote "0" as a coins label, so the marker is needed to tell that show() left
  // the text alone.
  s.text->text = "-";
  s.show();
  EXPECT_EQ(shown(s), "-");
  EXPECT_EQ(count_info("select your type"), 1);
}

TEST_F(ProfileShowValuesLife, ALabelWithoutItsTextIsOneErrorLine) {
  km::game_object& o = make("Broken");
  o.set_active(false);
  o.add_component<show_values>();
  o.set_active(true);
  // Enabling and the first frame both try to write, yet the complete error list must hold a single
  // line.
  frames(2);
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "show_values on \"Broken\" has no text label to write into; set its \"text\" field"});
}

}  // namespace
}  // namespace km_test
