/*
 * Writes a small rail level into a temporary content folder, runs the full content check over it
 * and compares the error list with what the row expects. Each row leaves out at most one required
 * piece, so a faulty level must give exactly one error, and that error must carry both the file's
 * path and the expected text. The folder is made with the fixture and removed with it, so every
 * row starts from an empty project.
 */
#include "level/content_rules.h"

#include <filesystem>
#include <fstream>

#include "level_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/content_system.h"

namespace km_test {
namespace {

namespace fs = std::filesystem;

// A rail environment document, whole or with one required piece missing.
std::string rail(bool player, bool first_waypoint, bool cover_points) {
  // The fragment brings its own leading comma because it lands straight after the marker's name.
  // When empty, the marker closes with no children and the JSON stays valid.
  const std::string marker_children = cover_points ? R"(, "children": [{"name": "Cover1"}])" : "";
  // The "waypoints" list keeps "w1" even when "currentWaypoint" is left out, so that row lacks
  // only the first waypoint.
  return std::string(R"({"kestrelmoor": "template", "object": {
    "id": "env", "name": "Env", "tag": "env",
    "components": [
      {"type": "array_start_pos"},
      {"type": "TVXGameController", "fields": {)") +
         (first_waypoint ? R"("currentWaypoint": {"ref": "w1"}, )" : "") + R"("waypoints": [{"ref": "w1"}]}}
    ],
    "children": [)" +
         (player ? R"({"name": "Player", "tag": "Player", "components": [{"type": "TVXPlayer"}]},)" : "") +
         R"({"id": "w1", "name": "W1", "components": [{"type": "TVXWaypoint", "fields": {"enemies": [{"ref": "m1"}]}}]},
      {"id": "m1", "name": "M1")" +
         marker_children + R"(}
    ]}})";
}

struct rule_case {
  const char* name;
  bool player, first_waypoint, cover_points;
  const char* finding;  // "" for none
};

class content_rules_test : public level_fixture, public ::testing::WithParamInterface<rule_case> {
 protected:
  content_rules_test() {
    char pattern[] = "/tmp/km_rules_XXXXXX";
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    folder_ = mkdtemp(pattern);
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(folder_ / "project.json") << R"({"scenes": []})";
  }
  ~content_rules_test() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_P(content_rules_test, a_rail_environment_names_what_it_lacks) {
  const rule_case& c = GetParam();
  fs::create_directories(folder_ / "levels");
  std::ofstream(folder_ / "levels" / "rail.json") << rail(c.player, c.first_waypoint, c.cover_points);
  km::content::content_system cs(e(), folder_);
  const auto errors = km::content::check_all_content(cs);
  if (*c.finding == '\0') {
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].text());
    return;
  }
  // ASSERT stops the test here on an empty list, before errors[0] is indexed below.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].text());
  EXPECT_NE(errors[0].text().find(c.finding), std::string::npos) << errors[0].text();
  EXPECT_NE(errors[0].text().find("content/levels/rail.json"), std::string::npos) << errors[0].text();
}

INSTANTIATE_TEST_SUITE_P(
    rows, content_rules_test,
    ::testing::Values(
        rule_case{"whole", true, true, true, ""},
        rule_case{"no_player", false, true, true,
                  "/objects/Env/components/TVXGameController: a rail environment needs an object tagged \"Player\""},
        rule_case{"no_first_waypoint", true, false, true,
                  "TVXGameController/currentWaypoint: the first waypoint is not set"},
        rule_case{"a_marker_without_cover", true, true, false,
                  "/objects/Env/W1/components/TVXWaypoint/enemies[0]: the marker \"M1\" has no cover points below it"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace km_test
