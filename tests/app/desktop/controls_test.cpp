// The controls file: what a player's lines mean, what is refused by name, and what the game
// writes and adds.
#include "app/desktop/controls.h"

#include <gtest/gtest.h>

namespace km::app::desktop {
namespace {

struct parse_case {
  const char* name;
  const char* text;
  const char* problem;  // a part of the one problem line expected, or "" for none
};

class ControlsParse : public ::testing::TestWithParam<parse_case> {};

// A case that expects trouble must give exactly one problem line, which holds the expected part
// and says that the entry was ignored.
TEST_P(ControlsParse, ReportsOnlyWhatItCannotUse) {
  const parse_case& c = GetParam();
  const parsed_controls p = parse_controls(c.text, "controls.conf");
  if (*c.problem == '\0') {
    // The streamed text is evaluated only when the expectation fails, which means the list has an
    // entry; front() is therefore not called on an empty list.
    EXPECT_TRUE(p.problems.empty()) << p.problems.front();
    return;
  }
  // Has to be an ASSERT: with a wrong count the test stops here, before problems[0] is read.
  ASSERT_EQ(p.problems.size(), 1u);
  EXPECT_NE(p.problems[0].find(c.problem), std::string::npos) << p.problems[0];
  EXPECT_NE(p.problems[0].find("; ignored"), std::string::npos) << p.problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ControlsParse,
    ::testing::Values(
        parse_case{"rebound", "[keys]\npause = f10, p\n", ""},
        parse_case{"chord", "[keys]\nfullscreen = alt+return\n", ""}, parse_case{"no_key", "[keys]\nmute = none\n", ""},
        parse_case{"notes_and_blank", "# a note\n\n[mouse]\n  look = on  \n", ""},
        parse_case{"switched_off_comfort", "[comfort]\n#invert_look = yes\n", ""},
        parse_case{"unknown_action", "[keys]\njump = space\n", "controls.conf:2: unknown action \"jump\""},
        parse_case{"bad_key", "[keys]\npause = escpe\n", "controls.conf:2: pause: \"escpe\" is not a key name"},
        parse_case{"bad_modifier", "[keys]\nmute = super+m\n", "\"super+m\" is not a key name"},
        parse_case{"empty_between_commas", "[keys]\nmute = m,,n\n", "empty key name"},
        parse_case{"no_equals", "[keys]\npause escape\n", "is not NAME = VALUE"},
        parse_case{"before_section", "pause = p\n", "pause comes before any section"},
        parse_case{"unknown_section", "[sound]\nvolume = 3\n", "unknown section [sound]"},
        parse_case{"number_range", "[gamepad]\ndead_zone = 1.5\n", "dead_zone: \"1.5\" is not a number from 0 to 0.9"},
        parse_case{"not_a_number", "[mouse]\nsensitivity = fast\n", "sensitivity: \"fast\" is not a number"},
        parse_case{"look_word", "[mouse]\nlook = sometimes\n", "\"sometimes\" is not auto, on or off"},
        parse_case{"comfort_value", "[comfort]\ninvert_look = maybe\n", "invert_look: \"maybe\" is not yes or no"},
        parse_case{"comfort_name", "[comfort]\nbrightness = 2\n", "unknown setting \"brightness\" in [comfort]"}),
    [](const auto& i) { return std::string(i.param.name); });

// One bad line stands among good ones, to show that the parser drops the single entry rather than
// its section or the whole text.
TEST(Controls, ABadEntryKeepsItsDefaultAndTheRestApplies) {
  const parsed_controls p =
      parse_controls("[keys]\npause = escpe\nmute = ctrl+m, n\n[gamepad]\ndead_zone = 0.35\n", "f");
  ASSERT_EQ(p.problems.size(), 1u);
  const control_settings d = default_controls();
  EXPECT_EQ(p.settings.keys.at("pause"), d.keys.at("pause"));
  // The comma separates two chords for one action: ctrl+m sets the middle one of the three flags,
  // while the bare n leaves them at their defaults.
  const std::vector<key_chord> mute{{"m", false, true, false}, {"n"}};
  EXPECT_EQ(p.settings.keys.at("mute"), mute);
  EXPECT_FLOAT_EQ(p.settings.pad_dead_zone, 0.35f);
  // Seen, though unusable: the game must not add a second "pause" line beside the player's.
  EXPECT_TRUE(p.present.count("keys.pause"));
}

// Names and values both change on the way: yes becomes "1", sky_blue becomes "3", and
// look_scale_zoom_3 is stored as comfort_look_scale_3 with its number kept as text.
TEST(Controls, ComfortLinesBecomeProfileValues) {
  const parsed_controls p =
      parse_controls("[comfort]\ninvert_look = yes\ncrosshair = sky_blue\nlook_scale_zoom_3 = 0.5\n", "f");
  // An ASSERT, because at() below would throw for a setting that had been refused.
  ASSERT_TRUE(p.problems.empty());
  EXPECT_EQ(p.settings.comfort.at("comfort_invert_look"), "1");
  EXPECT_EQ(p.settings.comfort.at("comfort_crosshair"), "3");
  EXPECT_EQ(p.settings.comfort.at("comfort_look_scale_3"), "0.5");
}

// A round trip: the written text is parsed and compared with the built-in defaults, so a default
// that is written in a form the parser refuses shows up here.
TEST(Controls, TheWrittenDefaultsReadBackAsTheDefaultsWithNothingMissing) {
  const std::string text = default_controls_text();
  ASSERT_TRUE(text.starts_with("# Kestrelmoor controls\n"));
  const parsed_controls p = parse_controls(text, "defaults");
  EXPECT_TRUE(p.problems.empty()) << p.problems.front();
  EXPECT_EQ(p.settings.keys, default_controls().keys);
  EXPECT_TRUE(p.settings.comfort.empty()) << "comfort lines are written switched off";
  // An empty result keeps a freshly written file from being added to at the next start.
  EXPECT_EQ(missing_controls_text(p.present), "");
}

TEST(Controls, MissingTextAddsOnlyWhatIsMissingInItsSection) {
  const std::string own = "# Kestrelmoor controls\n[keys]\npause = p\n";
  // Parsing is done twice: first to learn which names are present, then on the player's text with
  // the addition behind it, as the file would look afterwards.
  const parsed_controls first = parse_controls(own, "f");
  const std::string added = missing_controls_text(first.present);
  EXPECT_EQ(added.find("pause ="), std::string::npos);
  // The addition carries its own heading, so the joined text opens [keys] twice, and the parser
  // must accept that without a problem.
  EXPECT_NE(added.find("[keys]\n"), std::string::npos);
  EXPECT_NE(added.find("mute = m\n"), std::string::npos);
  const parsed_controls whole = parse_controls(own + added, "f");
  EXPECT_TRUE(whole.problems.empty());
  EXPECT_EQ(missing_controls_text(whole.present), "");
  // The player's own binding must still hold after the added lines have been read.
  EXPECT_EQ(whole.settings.keys.at("pause"), std::vector<key_chord>{{"p"}});
}

// The refused names mark the limits: capitals, function keys outside f1 to f12, a shift without
// its side, the short form esc, and a doubled space inside a name.
TEST(Controls, KeyNames) {
  for (const char* good : {"a", "7", "=", "f1", "f12", "space", "left shift", "keypad 5", "escape"})
    EXPECT_TRUE(is_key_name(good)) << good;
  for (const char* bad : {"", "A", "f0", "f13", "fx", "#", "shift", "esc", "left  shift"})
    EXPECT_FALSE(is_key_name(bad)) << bad;
}

}  // namespace
}  // namespace km::app::desktop
