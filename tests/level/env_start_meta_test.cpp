// The environment's start-up look: which sky, ambient light, fog and sun colour each mode gives
// a level, that the table wins where it should and the draw where it should, that a table entry
// or colour list that does not fit the skies is said and survived, and that "no fog" leaves the
// scene's fog alone.
#include "level/env_start_meta.h"

#include <iterator>
#include <set>
#include <vector>

#include "../game_test.h"
#include "level/array_start_pos.h"
#include "level/game_manager.h"
#include "platform/render/render.h"

namespace km_test {
namespace {

using kestrelmoor::env_start_meta;
using kestrelmoor::fog_checker;
using kestrelmoor::GameManager;
using kestrelmoor::start_effects;

// One colour for each of the four skies, all different, so a wrong index shows up as a wrong
// colour.
const km::color sky_colours[] = {
    {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.9f, 0.1f, 1}, {0.1f, 0.1f, 0.9f, 1}, {0.5f, 0.5f, 0.1f, 1}};
// Matches none of the sky colours, so fog that was left alone can be told from fog that was
// tinted.
const km::color authored_fog{0.3f, 0.3f, 0.3f, 1.0f};
constexpr float authored_density = 0.02f;

// The render settings are shared by the whole process. The fixture copies them before its
// constructor body writes known values, and puts the copy back at the end, so no test passes its
// sky or fog on to the next.
class EnvStartMeta : public game_test {
 protected:
  explicit EnvStartMeta(std::uint32_t seed = 11) : game_test(seed), saved_(km::render::settings()) {
    km::render_settings& s = km::render::settings();
    s.fog_color = authored_fog;
    s.fog_density = authored_density;
    s.ambient_light = km::color{0.0f, 0.0f, 0.0f, 1.0f};
    s.skybox = nullptr;
    // Four separate materials with the same content: drawn_sky tells them apart by pointer and not
    // by value.
    for (int i = 0; i < 4; ++i) skies_.push_back(std::make_shared<km::material>(km::shading::sky));
  }
  ~EnvStartMeta() override { km::render::settings() = saved_; }

  // The environment root tagged "env" with its level record, the sun, and the set-up.
  env_start_meta& build(int level, start_effects mode, std::vector<int> table, bool should_not_fog = false) {
    // Set before the environment is activated, since the level number decides which table entry
    // applies.
    GameManager::level_no = level;
    km::game_object& env = make("Env", "env");
    // Kept inactive while the fields are filled in, so start-up cannot run on half a set-up. Tests
    // may go on changing the returned component until run() activates it.
    env.set_active(false);
    // This flag sits on the level record beside the component and is separate from the component's
    // own fog_value.
    env.add_component<kestrelmoor::array_start_pos>()->should_not_fog = should_not_fog;
    sun_ = make("Sun", "Untagged", &env).add_component<km::light>();
    meta_ = env.add_component<env_start_meta>();
    for (const auto& s : skies_) meta_->skyboxes.emplace_back(s);
    meta_->ambient_color.assign(std::begin(sky_colours), std::end(sky_colours));
    meta_->public_seq_array = std::move(table);
    meta_->start_effects_type = mode;
    meta_->dir_light = km::ref<km::light>(sun_);
    return *meta_;
  }
  // Activates the finished environment and plays one frame; the tests read the render settings
  // only after this.
  void run() {
    meta_->owner().set_active(true);
    frames(1);
  }
  // The sky the scene now draws, by its index in the list; -1 for none of them.
  int drawn_sky() const {
    for (std::size_t i = 0; i < skies_.size(); ++i)
      if (km::render::settings().skybox == skies_[i]) return static_cast<int>(i);
    // Also the answer before any choice is made, because the fixture starts with a null skybox.
    return -1;
  }

  std::vector<std::shared_ptr<km::material>> skies_;
  env_start_meta* meta_ = nullptr;
  km::light* sun_ = nullptr;

 private:
  km::render_settings saved_;
};

// Alpha is left out of the comparison.
void expect_colour(const km::color& got, const km::color& want, const char* what) {
  EXPECT_FLOAT_EQ(got.r, want.r) << what;
  EXPECT_FLOAT_EQ(got.g, want.g) << what;
  EXPECT_FLOAT_EQ(got.b, want.b) << what;
}

// [table] The cases where the level's own table entry decides.
struct table_case {
  const char* name;
  start_effects mode;
  int level;
  int random_after_no;
  // Whether the sun takes the sky's colour; in these rows the mixed mode does this and the
  // per-level mode does not.
  bool sun_tinted;
};
void PrintTo(const table_case& c, std::ostream* os) { *os << c.name; }

class EnvStartMetaTable : public EnvStartMeta, public ::testing::WithParamInterface<table_case> {};

TEST_P(EnvStartMetaTable, TheLevelsEntryGivesItsSkyLightAndFog) {
  const table_case& c = GetParam();
  // The level number is the index into this table: level 3 gives sky 2, level 6 sky 3, level 1 sky
  // 3 and level 5 sky 1. None of the rows expects sky 0, so a fallback to the first sky would
  // fail.
  env_start_meta& m = build(c.level, c.mode, {0, 3, 1, 2, 0, 1, 3});
  m.random_after_no = c.random_after_no;
  // Read before run(), as the rows without a tint compare the sun with this value afterwards.
  const km::color authored_sun = sun_->tint;
  run();
  const int want = m.public_seq_array[static_cast<std::size_t>(c.level)];
  EXPECT_EQ(drawn_sky(), want);
  EXPECT_EQ(m.chosen_sky, want);
  const km::render_settings& s = km::render::settings();
  expect_colour(s.ambient_light, sky_colours[want], "ambient");
  expect_colour(s.fog_color, sky_colours[want], "fog");
  // The density is drawn at random, so only its range can be checked.
  EXPECT_GE(s.fog_density, env_start_meta::fog_min);
  EXPECT_LE(s.fog_density, env_start_meta::fog_max);
  expect_colour(sun_->tint, c.sun_tinted ? sky_colours[want] : authored_sun, "sun");
  EXPECT_TRUE(errors().empty());
}

// The last row has level 5 with random_after_no 5: the limit itself still belongs to the table's
// part, and the draw starts at level 6.
INSTANTIATE_TEST_SUITE_P(Cases, EnvStartMetaTable,
                         ::testing::Values(table_case{"per_level_3", start_effects::public_seq, 3, 0, false},
                                           table_case{"per_level_6", start_effects::public_seq, 6, 0, false},
                                           table_case{"mixed_first", start_effects::random_after, 1, 5, true},
                                           table_case{"mixed_last_of_table", start_effects::random_after, 5, 5, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The same level gives the same sky on every run, whatever the seed.
class EnvStartMetaSeeds : public EnvStartMeta, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  EnvStartMetaSeeds() : EnvStartMeta(GetParam()) {}
};

TEST_P(EnvStartMetaSeeds, PerLevelEntryHoldsEveryTime) {
  // Only index 3 holds a 2, so reading a neighbouring entry would give sky 0.
  build(3, start_effects::public_seq, {0, 0, 0, 2});
  run();
  EXPECT_EQ(drawn_sky(), 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EnvStartMetaSeeds, ::testing::Values(1u, 2u, 3u, 99u, 12345u));

// [random] The cases where the draw decides: over many seeds every sky turns up.
struct draw_case {
  const char* name;
  start_effects mode;
  int level;
  std::vector<int> table;
  int random_after_no;
};

// Many environments one after another in one level scene: the draw goes on from one to the next.
TEST_F(EnvStartMeta, TheDrawReachesEverySky) {
  // Five ways to end up at the draw: an entry of -1, level 9 with a three-entry table, level 6
  // beyond random_after_no 5, level 4 inside that part but past a two-entry table, and the mode
  // that draws regardless of the table.
  const draw_case cases[] = {
      {"per_level_minus_one", start_effects::public_seq, 2, {0, 0, -1}, 0},
      {"per_level_past_the_table", start_effects::public_seq, 9, {0, 0, 1}, 0},
      {"mixed_after_the_table_part", start_effects::random_after, 6, {0, 0, 0, 0, 0, 0, 0}, 5},
      {"mixed_inside_its_part_past_the_table", start_effects::random_after, 4, {0, 0}, 5},
      {"random", start_effects::random, 1, {0, 0}, 0},
  };
  for (const draw_case& c : cases) {
    std::set<int> seen;
    // With an even draw, 40 runs miss one of the four skies only about 4 times in 100,000.
    for (int run_no = 0; run_no < 40; ++run_no) {
      build(c.level, c.mode, c.table).random_after_no = c.random_after_no;
      run();
      const int sky = drawn_sky();
      ASSERT_GE(sky, 0) << c.name << " run " << run_no;
      expect_colour(km::render::settings().ambient_light, sky_colours[sky], c.name);
      seen.insert(sky);
      // The old environment is gone before the next is built, so two objects tagged "env" never
      // stand in the scene together.
      e().destroy(meta_->owner());
      frames(1);
    }
    EXPECT_EQ(seen.size(), 4u) << c.name;
  }
}

// [fog]

TEST_F(EnvStartMeta, TheMixedModeTintsTheSunAlsoWhenTheSkyIsDrawn) {
  // Level 8 lies beyond random_after_no 5, so the sky is drawn and the sun has to be compared with
  // whichever sky came up.
  env_start_meta& m = build(8, start_effects::random_after, {0, 1}, false);
  m.random_after_no = 5;
  run();
  ASSERT_GE(drawn_sky(), 0);
  expect_colour(sun_->tint, sky_colours[drawn_sky()], "sun");
}

TEST_F(EnvStartMeta, NoFogLeavesTheScenesFogAsAuthored) {
  for (start_effects mode : {start_effects::random, start_effects::random_after, start_effects::public_seq}) {
    // Written again for each mode, so a mode that did change the fog could not spoil the check of
    // the next one.
    km::render::settings().fog_color = authored_fog;
    km::render::settings().fog_density = authored_density;
    build(1, mode, {0, 2}).fog_value = fog_checker::no_fog;
    run();
    expect_colour(km::render::settings().fog_color, authored_fog, "fog colour");
    EXPECT_FLOAT_EQ(km::render::settings().fog_density, authored_density);
    EXPECT_GE(drawn_sky(), 0) << "the sky is still chosen";
  }
}

TEST_F(EnvStartMeta, TheLevelRecordsNoFogFlagThinsTheDrawnModesFog) {
  build(1, start_effects::random, {}, true);
  run();
  // An exact value and not a range: with the flag set, the density is the minimum instead of a
  // draw.
  EXPECT_FLOAT_EQ(km::render::settings().fog_density, env_start_meta::fog_min);
}

TEST_F(EnvStartMeta, TheSequenceModeTouchesNothing) {
  // The table has a usable entry for level 2, so finding no sky shows that this mode does not read
  // it.
  build(2, start_effects::seq, {0, 1, 2});
  run();
  EXPECT_EQ(drawn_sky(), -1);
  EXPECT_FLOAT_EQ(km::render::settings().fog_density, authored_density);
  expect_colour(km::render::settings().ambient_light, km::color{0, 0, 0, 1}, "ambient");
}

TEST_F(EnvStartMeta, FogSettingsDrawsANewDensity) {
  build(1, start_effects::seq, {});
  run();
  // The sequence mode leaves the fog alone at start-up, so a new density here can come only from
  // the message.
  meta_->owner().send_message("fog_settings");
  EXPECT_GE(km::render::settings().fog_density, env_start_meta::fog_min);
  EXPECT_LE(km::render::settings().fog_density, env_start_meta::fog_max);
}

// [faults]

TEST_F(EnvStartMeta, AMixedTableEntryThatNamesNoSkyKeepsTheDrawAndSaysSo) {
  // Level 2 is inside the table's part, where -1 is not a request for a draw as it is in the
  // per-level mode. A sky is still drawn, but the entry is reported.
  env_start_meta& m = build(2, start_effects::random_after, {0, 0, -1});
  m.random_after_no = 5;
  run();
  EXPECT_GE(drawn_sky(), 0);
  EXPECT_TRUE(logged_error("public_seq_array[2] is -1, not a sky"));
}

TEST_F(EnvStartMeta, ASkyWithoutItsColourIsDrawnAndTheLightLeftAlone) {
  env_start_meta& m = build(1, start_effects::public_seq, {0, 3});
  // Leaves colours for skies 0 and 1 only, while level 1 asks for sky 3. The sky is shown, and
  // light and fog keep their values because there is no colour to give them.
  m.ambient_color.resize(2);
  run();
  EXPECT_EQ(drawn_sky(), 3);
  expect_colour(km::render::settings().ambient_light, km::color{0, 0, 0, 1}, "ambient");
  expect_colour(km::render::settings().fog_color, authored_fog, "fog colour");
  EXPECT_TRUE(logged_error("sky 3 has no ambient_color entry"));
}

TEST_F(EnvStartMeta, NoSkiesAtAllIsSaidOnce) {
  env_start_meta& m = build(1, start_effects::random, {});
  // Cleared after build() but before run(), so start-up meets an empty list; it must report this
  // and leave the skybox null.
  m.skyboxes.clear();
  run();
  EXPECT_EQ(drawn_sky(), -1);
  EXPECT_TRUE(logged_error("no skyboxes to choose from"));
}

}  // namespace
}  // namespace km_test
