// The settings panel of the shop's test scene: stored values beyond what the sliders can show
// are shown and used clamped with one line and kept; the toggle images follow the stored
// strings, and a press turns the switch over, silencing what it switches and back.
#include "frontend/settings.h"

#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "level/tvx_game_controller.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "shop_fixture.h"

namespace km_test {
namespace {

namespace keys = kestrelmoor::profile_keys;
using kestrelmoor::GameManager1;

// Two stored values, what the sliders must show for them, and how many info lines the clamping may
// log, one for each value out of range.
struct stored_setting_case {
  const char* name;
  float sen_value, sound_value;
  float sensitivity_shown, effects_shown;
  int lines;
};
void PrintTo(const stored_setting_case& c, std::ostream* os) { *os << c.name; }

// The parameter interface is added beside the shop fixture, which already is a GoogleTest fixture.
class ShopSettingsStored : public shop_scene_test, public ::testing::WithParamInterface<stored_setting_case> {};

// Stores the raw values before the shop opens, then compares three things for each setting: the
// slider, the static value the level reads, and the profile.
TEST_P(ShopSettingsStored, AreShownAndUsedClampedAndKept) {
  const stored_setting_case& c = GetParam();
  prefs().set_float(keys::sen_value, c.sen_value);
  prefs().set_float(keys::sound_value, c.sound_value);
  open_shop();
  click("ShopTest/Hub/Settings");
  const auto& sens = component<km::ui::slider>(under(settings, "Card/Sensitivity/Slider"));
  const auto& effects = component<km::ui::slider>(under(settings, "Card/Effects/Slider"));
  EXPECT_FLOAT_EQ(sens.value(), c.sensitivity_shown);
  EXPECT_FLOAT_EQ(Tavix::TVXGameController::sensitivity, c.sensitivity_shown);
  EXPECT_FLOAT_EQ(effects.value(), c.effects_shown);
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, c.effects_shown);
  // The profile must still hold the raw number: a slider that wrote back its clamped position on
  // opening would overwrite 1e9 with its own maximum.
  EXPECT_EQ(prefs().get_float(keys::sen_value), c.sen_value) << "showing is not setting";
  EXPECT_EQ(prefs().get_float(keys::sound_value), c.sound_value);
  // Counts every info line, not just those about clamping, so any new info message on this path
  // changes the result.
  EXPECT_EQ(static_cast<int>(lines(km::log::level::info).size()), c.lines);
  // Leaves the panel and opens it a second time; the count must not grow, so the clamping is
  // reported only on the first opening.
  click(under(settings, "TopBar/Back"));
  click("ShopTest/Hub/Settings");
  EXPECT_EQ(static_cast<int>(lines(km::log::level::info).size()), c.lines) << "said once";
}

// The shown sensitivity is not the stored number: 1.0 shows as 0.5. Its lower end is 0.05, so a
// negative value still leaves the look movable, while the effects volume may go down to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ShopSettingsStored,
                         ::testing::Values(stored_setting_case{"in_range", 1.0f, 0.25f, 0.5f, 0.25f, 0},
                                           stored_setting_case{"huge", 1e9f, 7.0f, 1.0f, 1.0f, 2},
                                           stored_setting_case{"negative", -3.0f, -1.0f, 0.05f, 0.0f, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// A stored switch string, the image it must show, and the string that the first press must write.
struct toggle_case {
  const char* name;
  const char* stored;  // nullptr: nothing stored
  const char* shown_at_start;
  const char* stored_after_press;
};
void PrintTo(const toggle_case& c, std::ostream* os) { *os << c.name; }

class ShopToggles : public shop_scene_test, public ::testing::WithParamInterface<toggle_case> {};

TEST_P(ShopToggles, FollowTheStoredStringAndAPressTurnsTheSwitchOver) {
  const toggle_case& c = GetParam();
  // A null pointer leaves the key absent, which is a different case from storing some unknown
  // text.
  if (c.stored != nullptr) prefs().set_string(keys::music, c.stored);
  prefs().set_float(keys::music_value, 0.75f);
  open_shop();
  click("ShopTest/Hub/Settings");
  frames(1);
  const std::string toggle = under(settings, "Card/MusicToggle/Toggle");
  // Held as a reference, so the checks after each press read the live image and not a copy taken
  // before it.
  const auto& img = component<km::ui::image>(toggle);
  ASSERT_TRUE(img.source);
  EXPECT_EQ(img.source.path(), c.shown_at_start);
  click(toggle);
  // The expected state comes from the string the press writes. For a stored "no" the press writes
  // "yes", so the on image and the volume 0.75 are expected; for the other cases it is the off
  // image and 0.
  const bool on = std::string_view(c.stored_after_press) == "yes";
  EXPECT_EQ(prefs().get_string(keys::music), c.stored_after_press);
  EXPECT_EQ(img.source.path(), on ? "menu/shop/music_on.png" : "menu/shop/music_off.png");
  EXPECT_FLOAT_EQ(GameManager1::music_volume, on ? 0.75f : 0.0f);
  EXPECT_FLOAT_EQ(prefs().get_float(keys::music_value), 0.75f) << "the slider's volume is kept";
  // The second press must undo the first, bringing back 0.75 from the untouched slider value. The
  // string becomes a plain "yes" or "no", so "maybe" is not restored.
  click(toggle);
  EXPECT_EQ(prefs().get_string(keys::music), on ? "no" : "yes");
  EXPECT_FLOAT_EQ(GameManager1::music_volume, on ? 0.0f : 0.75f);
}

// Only "no" counts as off. A missing or unknown string shows the on image, and its first press
// therefore writes "no".
INSTANTIATE_TEST_SUITE_P(Cases, ShopToggles,
                         ::testing::Values(toggle_case{"yes", "yes", "menu/shop/music_on.png", "no"},
                                           toggle_case{"no", "no", "menu/shop/music_off.png", "yes"},
                                           toggle_case{"nothing_stored", nullptr, "menu/shop/music_on.png", "no"},
                                           toggle_case{"something_else", "maybe", "menu/shop/music_on.png", "no"}),
                         [](const auto& i) { return std::string(i.param.name); });

// The effects switch off silences the effects volume the menu hands the level.
TEST_F(shop_scene_test, TheSoundSwitchOffSilencesTheEffectsVolume) {
  // A volume above zero, so that the 0 expected later can only come from the switch. No switch
  // string is stored, so the effects start on and one press turns them off.
  prefs().set_float(keys::sound_value, 0.6f);
  open_shop();
  click("ShopTest/Hub/Settings");
  frames(1);
  click(under(settings, "Card/SoundToggle/Toggle"));
  EXPECT_EQ(prefs().get_string(keys::sound), "no");
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.0f);
  // The same 0.6 is passed under both switch keys: the sound switch, now "no", makes it 0, while
  // the music switch was never touched and lets it through. One switch must not silence the other.
  EXPECT_FLOAT_EQ(kestrelmoor::audible_volume(keys::sound, 0.6f), 0.0f);
  EXPECT_FLOAT_EQ(kestrelmoor::audible_volume(keys::music, 0.6f), 0.6f);
}

}  // namespace
}  // namespace km_test

namespace km_test {
namespace {

// One settings row: its node name under the card, the profile key it must write, and its label
// before and after one press.
struct comfort_row_case {
  const char* name;
  const char* row;
  const char* key;
  const char* shown_before;
  const char* shown_after;
};
void PrintTo(const comfort_row_case& c, std::ostream* os) { *os << c.name; }

class ShopComfortRows : public shop_scene_test, public ::testing::WithParamInterface<comfort_row_case> {};

// A press on a row's value stores the next choice under the row's own key and shows it; the
// last choice goes round to the first.
TEST_P(ShopComfortRows, APressStoresAndShowsTheNextChoice) {
  const comfort_row_case& c = GetParam();
  open_shop();
  click("ShopTest/Hub/Settings");
  frames(1);
  // The value node takes the press and its Text child shows the choice, so the two paths differ by
  // one step.
  const std::string value = under(settings, std::string("Card/") + c.row + "/Value");
  const auto& text = component<km::ui::text_label>(value + "/Text");
  EXPECT_EQ(text.text, c.shown_before);
  click(value);
  EXPECT_EQ(text.text, c.shown_after);
  // The key is spelled out here and not taken from the constants, so renaming a constant's text,
  // which would orphan values already stored, fails this test.
  EXPECT_TRUE(prefs().has_key(c.key));
}

// Nothing is stored beforehand, so each row starts at its default: one press takes the crosshair
// from DEFAULT to WHITE and a look scale from x1 to x1.25.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShopComfortRows,
    ::testing::Values(comfort_row_case{"invert", "InvertLook", "comfort_invert_look", "OFF", "ON"},
                      comfort_row_case{"crosshair", "Crosshair", "comfort_crosshair", "DEFAULT", "WHITE"},
                      comfort_row_case{"look_zoom_3", "LookZoom3", "comfort_look_scale_3", "x1", "x1.25"},
                      comfort_row_case{"reduce_motion", "ReduceMotion", "comfort_reduce_motion", "OFF", "ON"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(shop_scene_test, AComfortRowGoesRoundFromTheLastChoice) {
  // Choice 5 is the crosshair's last, so the next press must wrap to 0 and show DEFAULT. Were a
  // choice added after it, this number and the label below would have to change.
  prefs().set_int("comfort_crosshair", 5);
  open_shop();
  click("ShopTest/Hub/Settings");
  frames(1);
  const std::string value = under(settings, "Card/Crosshair/Value");
  EXPECT_EQ(component<km::ui::text_label>(value + "/Text").text, "REDDISH PURPLE");
  click(value);
  EXPECT_EQ(prefs().get_int("comfort_crosshair"), 0);
  EXPECT_EQ(component<km::ui::text_label>(value + "/Text").text, "DEFAULT");
}

}  // namespace
}  // namespace km_test
