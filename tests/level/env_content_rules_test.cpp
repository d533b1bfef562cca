// The start-up look's content check: a sky without its colour, and a per-level table entry that
// is read as a sky index but names none, are found before the level is played, with the file and
// the path inside it.
#include "level/env_content_rules.h"

#include <filesystem>
#include <fstream>

#include "level_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/content_system.h"
#include "platform/render/render.h"

namespace km_test {
namespace {

namespace fs = std::filesystem;

// The mode and table are pasted into the document as text, so the table must be a valid JSON
// array. The colours field is only a count, set against a fixed three skies.
struct env_look_case {
  const char* name;
  const char* mode;
  const char* table;
  int colours;
  int random_after_no;
  const char* finding;  // "" for none
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const env_look_case& c, std::ostream* os) { *os << c.name; }

// An environment with three skies, `colours` colours and the given table.
std::string environment(const env_look_case& c) {
  std::string colours;
  // Every entry but the first is preceded by a comma. A count of 0 leaves the string empty and the
  // list becomes [].
  for (int i = 0; i < c.colours; ++i) colours += std::string(i ? ", " : "") + "[0.5, 0.5, 0.5, 1]";
  // Doubled braces come out as single ones; the four plain {} take the colours, table, mode and
  // random_after_no in that order.
  return fmt::format(R"({{"kestrelmoor": "template", "object": {{
    "name": "Env", "tag": "env", "components": [{{"type": "env_start_meta", "fields": {{
      "skyboxes": ["skies/a.json", "skies/a.json", "skies/a.json"], "ambient_color": [{}],
      "public_seq_array": {}, "start_effects_type": "{}", "random_after_no": {}}}}}]}}}})",
                     colours, c.table, c.mode, c.random_after_no);
}

class EnvContentRules : public level_fixture, public ::testing::WithParamInterface<env_look_case> {
 protected:
  EnvContentRules() {
    char pattern[] = "/tmp/km_look_rules_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::ofstream(folder_ / "project.json") << R"({"scenes": []})";
    fs::create_directories(folder_ / "skies");
    // One material file serves all three sky entries, since the rules under test count the
    // entries.
    std::ofstream(folder_ / "skies" / "a.json") << R"({"kestrelmoor": "material", "shading": "sky"})";
  }
  ~EnvContentRules() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_P(EnvContentRules, NamesTheEntryThatDoesNotFit) {
  const env_look_case& c = GetParam();
  fs::create_directories(folder_ / "levels");
  std::ofstream(folder_ / "levels" / "wave.json") << environment(c);
  km::content::content_system cs(e(), folder_);
  // Done before the check because the level refers to a material file.
  km::register_render_loaders(cs);
  const auto errors = km::content::check_all_content(cs);
  if (*c.finding == '\0') {
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].text());
    return;
  }
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].text());
  // This prefix ends at the component; the row's finding carries on with the field and index, and
  // the one error must hold both.
  EXPECT_NE(errors[0].text().find("content/levels/wave.json: /objects/Env/components/env_start_meta/"),
            std::string::npos)
      << errors[0].text();
  EXPECT_NE(errors[0].text().find(c.finding), std::string::npos) << errors[0].text();
}

// The two mixed rows differ in where -1 falls. With random_after_no 5, index 2 belongs to the
// table's part and -1 is an error; with random_after_no 2, index 3 lies after that part and -1 is
// accepted. The "seq" row passes with an entry of 9 and no colours at all, as that mode reads
// neither.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnvContentRules,
    ::testing::Values(env_look_case{"per_level_with_draws", "public_seq", "[0, 2, -1, 1]", 3, 0, ""},
                      env_look_case{"per_level_past_the_skies", "public_seq", "[0, 2, 3]", 3, 0,
                                    "public_seq_array[2]: 3 is not one of"},
                      env_look_case{"mixed_minus_one_in_its_part", "random_after", "[0, 1, -1, 2]", 3, 5,
                                    "public_seq_array[2]: -1 is not one of the 3 skies (levels up to random_after_no"},
                      env_look_case{"mixed_minus_one_after_its_part", "random_after", "[0, 1, 2, -1]", 3, 2, ""},
                      env_look_case{"a_sky_without_colour", "random", "[]", 2, 0,
                                    "ambient_color: 3 skies but 2 colours"},
                      env_look_case{"sequence_reads_nothing", "seq", "[0, 9]", 0, 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
