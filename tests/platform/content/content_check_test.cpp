// The content check: every scene of the build list and every template file is loaded and each
// problem is listed once, with its file and path, in one run.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "content_test_support.h"
#include "platform/content/content_check.h"
#include "platform/content/json_file.h"

namespace km_content_test {
namespace {

using json = nlohmann::json;

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

json read(const fs::path& file) {
  auto r = km::content::read_json_file(file.string());
  EXPECT_TRUE(r.value) << file << ": " << r.error;
  return r.value ? *r.value : json();
}

void rewrite(const fs::path& file, const json& j) { write_file(file, j.dump(2)); }

// A copy of the shipped content folder, checked as the game checks it: through a session that
// has every engine layer's loaders and every component type.
class ContentCheck : public ::testing::Test {
 protected:
  ContentCheck() {
    register_content_test_types();
    fs::copy(fs::path(KM_SOURCE_DIR) / "content", root(), fs::copy_options::recursive);
  }
  const fs::path& root() const { return folder.path(); }
  std::vector<std::string> check() {
    km::app::session_options options;
    options.in_memory_profile = true;
    options.content_root = root();
    km::app::game_session session(options);
    return texts(km::content::check_all_content(*session.content()));
  }

  log_watch log;
  temp_folder folder;
  km::engine e;
};

TEST_F(ContentCheck, ShippedContentHasNoProblems) {
  const auto problems = check();
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentCheck, EveryProblemOfEveryFileIsListedOnce) {
  // The build list gains a scene whose file is missing and one that uses a missing template;
  // project.json itself gains an unknown entry.
  json project = read(root() / "project.json");
  project["scenes"].push_back({{"name", "ghost"}, {"file", "scenes/ghost.json"}});
  project["scenes"].push_back({{"name", "extra"}, {"file", "scenes/extra.json"}});
  project["colours"] = json::object();
  rewrite(root() / "project.json", project);
  write_file(root() / "scenes/extra.json", R"({"kestrelmoor": "scene", "objects": [
    {"id": "s", "template": "templates/none.json"},
    {"id": "t", "components": [{"type": "spinner", "fields": {"degrees_per_second": [0, 1]}}]}]})");

  // The shipped scene gains two broken objects.
  json sandbox = read(root() / "scenes/sandbox.json");
  sandbox["objects"].push_back({{"id", "broken_a"}, {"components", {{{"type", "teleporter"}}}}});
  sandbox["objects"].push_back(
      {{"id", "broken_b"}, {"components", {{{"type", "counter"}, {"fields", {{"partner", {{"ref", "ghost"}}}}}}}}});
  rewrite(root() / "scenes/sandbox.json", sandbox);

  // Templates no scene uses, and a file that is not JSON at all.
  write_file(root() / "templates/unused/bad.json", R"({"kestrelmoor": "template", "object": {
    "components": [{"type": "counter", "fields": {"step": "one", "watched": [{"ref": "nobody"}]}}]}})");
  write_file(root() / "templates/unused/alone.json",
             R"({"kestrelmoor": "template", "object": {"template": "templates/unused/alone.json"}})");
  write_file(root() / "notes/broken.json", "{\n  \"a\": [1, 2\n}\n");

  const std::vector<std::string> want = {
      "content/project.json: /colours: unknown entry (use scenes, layers)",
      "content/scenes/ghost.json: no such file",
      "content/templates/none.json: no such file",
      "content/scenes/extra.json: /objects/s/template: the template \"templates/none.json\" could not be loaded",
      "content/scenes/extra.json: /objects/t/components/spinner/degrees_per_second: expected vec3 as a list of 3 "
      "numbers",
      "content/scenes/sandbox.json: /objects/broken_a/components/teleporter: unknown component type \"teleporter\"",
      "content/scenes/sandbox.json: /objects/broken_b/components/counter/partner: no object with id \"ghost\"",
      "content/templates/unused/bad.json: /object/components/counter/step: expected a whole number, found text",
      "content/templates/unused/bad.json: /object/components/counter/watched[0]: no object with id \"nobody\"",
      "content/templates/unused/alone.json: templates include each other in a cycle: templates/unused/alone.json -> "
      "templates/unused/alone.json",
      "content/templates/unused/alone.json: /object/template: the template \"templates/unused/alone.json\" could not "
      "be "
      "loaded",
      "content/notes/broken.json: line 3, column 1: invalid JSON: syntax error while parsing array - unexpected '}'; "
      "expected ']'",
  };
  const auto problems = check();
  EXPECT_EQ(problems.size(), want.size()) << joined(problems);
  EXPECT_EQ(sorted(problems), sorted(want)) << joined(problems);
}

// Two templates that include each other are one problem, whichever of them is loaded first.
TEST_F(ContentCheck, TemplateCycleIsListedOnce) {
  write_file(root() / "templates/loop/a.json",
             R"({"kestrelmoor": "template", "object": {"template": "templates/loop/b.json"}})");
  write_file(root() / "templates/loop/b.json",
             R"({"kestrelmoor": "template", "object": {"template": "templates/loop/a.json"}})");
  const auto problems = check();
  std::size_t cycles = 0;
  for (const auto& p : problems) cycles += p.find("in a cycle") != std::string::npos ? 1 : 0;
  EXPECT_EQ(cycles, 1u) << joined(problems);
}

// A JSON file whose "kestrelmoor" entry is not text is no document; the check goes on past it.
TEST_F(ContentCheck, OddDocumentKindDoesNotStopTheCheck) {
  write_file(root() / "notes/odd.json", R"({"kestrelmoor": 5})");
  write_file(root() / "notes/odder.json", R"(["kestrelmoor"])");
  write_file(root() / "templates/z/late.json", R"({"kestrelmoor": "template", "object": {"layer": -1}})");
  EXPECT_EQ(check(), (std::vector<std::string>{
                         "content/templates/z/late.json: /object/layer: expected a layer number 0 to 31 or a layer "
                         "name from project.json"}));
}

}  // namespace
}  // namespace km_content_test
