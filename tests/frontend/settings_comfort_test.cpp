// The comfort settings as the look and the controls file read them: neutral values change
// nothing bit for bit (so runs stay as they were), each setting does what it says, and stored
// values outside their steps read as the nearest usable one.
#include "frontend/settings_comfort.h"

#include <cstring>

#include "../game_test.h"

namespace km_test {
namespace {

namespace comfort = kestrelmoor::comfort;

// Gives the comfort tests a game session, whose profile the getters under test read. Each test
// stores raw values through prefs() and then asks the comfort functions what they make of them.
class Comfort : public game_test {
 protected:
  Comfort() : game_test(1) {}
};

// Compares bytes because == on floats treats -0.0 and 0.0 as equal, which would hide a changed
// sign bit.
bool same_bits(km::vec2 a, km::vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Comfort, NeutralSettingsLeaveADragAsItIs) {
  // The tiny, large and negative-zero parts show up arithmetic that is only nearly neutral: adding
  // 0.0 to -0.0, for instance, gives +0.0 and fails here.
  for (const km::vec2 d : {km::vec2(0.1f, -0.3f), km::vec2(1e-7f, 123.456f), km::vec2(-0.0f, 0.0f)})
    for (int zoom = 0; zoom < 4; ++zoom) EXPECT_TRUE(same_bits(comfort::shape_look(d, zoom), d));
  EXPECT_FALSE(comfort::crosshair_tint());
}

TEST_F(Comfort, ScalePerZoomStepAndInvertedLook) {
  prefs().set_float(comfort::keys::look_scale_0, 2.0f);
  prefs().set_float(comfort::keys::look_scale_3, 0.5f);
  prefs().set_int(comfort::keys::invert_look, 1);
  // Step 0 doubles the drag to (20, 8), then inversion turns only the vertical part over, giving
  // (20, -8). Step 1 has no stored scale and so keeps its size, while step 9 falls back to step 3
  // and its 0.5.
  EXPECT_EQ(comfort::shape_look({10.0f, 4.0f}, 0), km::vec2(20.0f, -8.0f));
  EXPECT_EQ(comfort::shape_look({10.0f, 4.0f}, 1), km::vec2(10.0f, -4.0f));
  EXPECT_EQ(comfort::shape_look({10.0f, 4.0f}, 3), km::vec2(5.0f, -2.0f));
  EXPECT_EQ(comfort::shape_look({10.0f, 4.0f}, 9), km::vec2(5.0f, -2.0f)) << "past the last step: the last";
}

// Raw stored values, followed by what the getters must return for them: the scale of zoom step 1
// and whether the crosshair gets a tint.
struct stored_case {
  const char* name;
  float scale;
  int crosshair;
  float scale_read;
  bool tinted;
};

// Uses WithParamInterface because Comfort is already a test fixture; TestWithParam would bring in
// a second testing::Test base.
class ComfortStored : public Comfort, public ::testing::WithParamInterface<stored_case> {};

TEST_P(ComfortStored, ReadsAsTheNearestUsableValue) {
  const stored_case& c = GetParam();
  prefs().set_float(comfort::keys::look_scale_1, c.scale);
  prefs().set_int(comfort::keys::crosshair, c.crosshair);
  EXPECT_FLOAT_EQ(comfort::look_scale(1), c.scale_read);
  EXPECT_EQ(comfort::crosshair_tint().has_value(), c.tinted);
}

// Scales are held between 0.25 and 3, so 0 reads as 0.25 and 50 as 3. NaN compares false with both
// limits and would slip through a plain clamp, so it has its own result, the neutral 1. A
// crosshair number outside the choices reads as no tint, not as the closest colour.
INSTANTIATE_TEST_SUITE_P(Cases, ComfortStored,
                         ::testing::Values(stored_case{"usual", 1.5f, 3, 1.5f, true},
                                           stored_case{"too_small", 0.0f, -1, 0.25f, false},
                                           stored_case{"too_large", 50.0f, 99, 3.0f, false},
                                           stored_case{"not_a_number", std::nanf(""), 0, 1.0f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Comfort, FileValuesAreCheckedThenStoredUnderTheirKeys) {
  const auto all = comfort::file_settings();
  // Finds a setting by its file name and returns a copy. An unknown name fails the test but still
  // has to return something, so the first entry stands in.
  auto setting = [&](std::string_view name) {
    for (const auto& s : all)
      if (s.name == name) return s;
    ADD_FAILURE() << name;
    return all.front();
  };
  std::string canonical, error;
  // The checks follow the route of a file value: parse it to its canonical text, store that text,
  // then read it back through the getter the game uses. Parsing is asserted, so a refused value is
  // not stored by the steps after it.
  ASSERT_TRUE(comfort::parse_file_value(setting("crosshair"), "orange", canonical, error));
  comfort::store_file_value(setting("crosshair"), canonical);
  ASSERT_TRUE(comfort::crosshair_tint());
  EXPECT_NEAR(comfort::crosshair_tint()->r, 230.0f / 255.0f, 1e-6f);
  ASSERT_TRUE(comfort::parse_file_value(setting("look_scale_zoom_2"), "0.75", canonical, error));
  comfort::store_file_value(setting("look_scale_zoom_2"), canonical);
  EXPECT_FLOAT_EQ(comfort::look_scale(2), 0.75f);
  ASSERT_TRUE(comfort::parse_file_value(setting("reduce_motion"), "yes", canonical, error));
  comfort::store_file_value(setting("reduce_motion"), canonical);
  EXPECT_TRUE(comfort::reduce_motion());
  // A file value beyond the limit is refused, whereas a stored one is clamped on reading. Trailing
  // characters after a number are refused too, and the error for an unknown colour lists the
  // accepted names.
  EXPECT_FALSE(comfort::parse_file_value(setting("look_scale_wide"), "4", canonical, error));
  EXPECT_FALSE(comfort::parse_file_value(setting("look_scale_wide"), "1.0x", canonical, error));
  EXPECT_FALSE(comfort::parse_file_value(setting("crosshair"), "red", canonical, error));
  EXPECT_NE(error.find("sky_blue"), std::string::npos) << error;
}

}  // namespace
}  // namespace km_test
