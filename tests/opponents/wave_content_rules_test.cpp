// The content check refuses a level scene that hands a level an environment whose wave spawner
// has no entry for that level in the arrays the spawner reads without a length test.
#include <filesystem>
#include <fstream>

#include "opponents_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/content_system.h"

namespace km_test {
namespace {

namespace fs = std::filesystem;

// Each row writes a tiny content folder, runs the full content check on it and compares what the
// check says about the spawner with the row's list. The fixture makes a fresh temporary folder
// holding the project file and removes it afterwards; the test body adds the level template and
// the scene, so both are on disk before the content system is built. Findings are cut down to an
// array name and a level, which keeps the rows independent of the exact message text.
struct arrays_case {
  const char* name;
  const char* waves;  // JSON arrays, entry 0 unused
  const char* helis;
  const char* cars;
  std::vector<std::string> findings;  // "ARRAY for level N", in order
};

class wave_arrays_test : public opponents_test, public ::testing::WithParamInterface<arrays_case> {
 protected:
  wave_arrays_test() {
    // mkdtemp writes the unique name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/km_wave_rules_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::ofstream(folder_ / "project.json") << R"({"scenes": [{"name": "1", "file": "scenes/level.json"}]})";
  }
  ~wave_arrays_test() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_P(wave_arrays_test, every_level_a_spawner_plays_has_its_entries) {
  const arrays_case& c = GetParam();
  fs::create_directories(folder_ / "levels");
  fs::create_directories(folder_ / "scenes");
  // The template passes through fmt, so literal braces are doubled and the single pairs take the
  // row's arrays. max_number_of_waves stays at one entry in each row, and no row expects a finding
  // for it.
  std::ofstream(folder_ / "levels" / "wave.json") << fmt::format(
      R"({{"kestrelmoor": "template", "object": {{"name": "Env", "tag": "env", "components": [{{"type": "array_start_pos"}}],
          "children": [{{"name": "Spawner", "components": [{{"type": "enemy_spawner", "fields": {{
            "number_of_waves": {}, "max_number_of_waves": [0], "number_of_helis": {}, "number_of_humvees": {}}}}}]}}]}}}})",
      c.waves, c.helis, c.cars);
  // Levels 1 and 2 play the wave environment.
  std::ofstream(folder_ / "scenes" / "level.json") << R"({"kestrelmoor": "scene", "objects": [
      {"name": "Starter", "components": [{"type": "game_starter", "fields": {
        "env_array": ["levels/wave.json", "levels/wave.json", "levels/wave.json"]}}]}]})";
  km::content::content_system cs(e(), folder_);
  std::vector<std::string> found;
  for (const auto& err : km::content::check_all_content(cs)) {
    if (err.path.find("enemy_spawner") == std::string::npos) continue;
    EXPECT_NE(err.file.find("levels/wave.json"), std::string::npos) << err.text();
    // rfind with start 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(err.path.rfind("/objects/Env/Spawner/components/enemy_spawner/", 0), 0u) << err.text();
    const std::string array = err.path.substr(err.path.rfind('/') + 1);
    const std::size_t at = err.message.find("for level ");
    // This has to stop the test: with npos, at + 10 would wrap round to 9 and cut a character from
    // the wrong place. The 10 is the length of "for level ", and one character is taken, so levels
    // must have one digit.
    ASSERT_NE(at, std::string::npos) << err.text();
    found.push_back(array + " for level " + err.message.substr(at + 10, 1));
  }
  EXPECT_EQ(found, c.findings);
}

// Length decides, not value: cars "[0, 0, 1]" covers level 1 with a zero. In vehicles_short, helis
// has only entry 0 and so lacks levels 1 and 2, while cars lacks only level 2.
INSTANTIATE_TEST_SUITE_P(
    rows, wave_arrays_test,
    ::testing::Values(arrays_case{"covered", "[0, 3, 4]", "[0, 1, 2]", "[0, 0, 1]", {}},
                      arrays_case{"waves_short", "[0, 3]", "[0, 1, 2]", "[0, 0, 1]", {"number_of_waves for level 2"}},
                      arrays_case{"vehicles_short",
                                  "[0, 3, 4]",
                                  "[0]",
                                  "[0, 1]",
                                  {"number_of_helis for level 1", "number_of_helis for level 2",
                                   "number_of_humvees for level 2"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
