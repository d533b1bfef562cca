// Reading the live scene from outside: object paths with tag:, component: and name: heads,
// inactive objects, hidden prototypes; dumps with authored and run-time fields; and dumps that
// read back as the same values.
#include <algorithm>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/inspect.h"

namespace km_content_test {
namespace {

using km::content::find_by_path;
using json = nlohmann::json;

// In each row exactly one of found and why is set; the test branches on found and uses why only
// when found is null.
struct path_case {
  const char* path;
  const char* found;  // the object's path; null when nothing is found
  const char* why;    // part of the reason when nothing is found
};

// Lets GoogleTest print a failing row as its path instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const path_case& c) { return os << c.path; }

// Lonely (inactive, tagged crate, made first), World > Spinner, Hidden (inactive), then two
// instances of a crate template whose prototype is named Crate.
class content_paths : public content_fixture {
 protected:
  // The order of the objects is part of the test, because lookups by tag, component or name are
  // expected to return the first match. Adding or moving objects here can change the expected rows
  // below and the count of four root objects in the scene dump.
  content_paths() {
    write("templates/crate.json", R"({"kestrelmoor": "template", "object": {"id": "crate", "name": "Crate",
      "tag": "crate", "components": [{"type": "counter", "fields": {"watched": [{"ref": "lid"}], "partner": {"ref": "lid"}}}],
      "children": [{"id": "lid", "name": "Lid", "components": [{"type": "counter", "fields": {"step": 10}}]}]}})");
    add_scene("paths", R"({"kestrelmoor": "scene", "objects": [
      {"name": "Lonely", "tag": "crate", "active": false, "children": [{"name": "Inside"}]},
      {"name": "World", "children": [
        {"name": "Spinner", "position": [0, 1, 5], "components": [{"type": "spinner"}]},
        {"name": "Hidden", "tag": "hidden", "active": false, "components": [{"type": "counter"}]}]},
      {"template": "templates/crate.json", "name": "CrateA", "position": [-2, 0, 4]},
      {"template": "templates/crate.json", "name": "CrateB"}]})");
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor. A failed load therefore does not stop the test body from running.
    EXPECT_TRUE(loader.load_now("paths")) << joined(log.errors());
  }
};

// The fixture already derives from the GoogleTest base, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ContentPaths : public content_paths, public ::testing::WithParamInterface<path_case> {};

TEST_P(ContentPaths, FindByPath) {
  const path_case& c = GetParam();
  std::string why;
  km::game_object* o = find_by_path(e, c.path, &why);
  if (c.found) {
    ASSERT_NE(o, nullptr) << why;
    EXPECT_EQ(o->path(), c.found);
  } else {
    // The streamed o->path() is evaluated only when the expectation fails, which is when o is not
    // null.
    EXPECT_EQ(o, nullptr) << o->path();
    // A substring match, so a row needs to hold only the telling part of the reason.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// A plain path starts at a root, so "Spinner" alone fails although World/Spinner exists. The tag:
// head passes over inactive objects: tag:crate skips Lonely, made first, and gives CrateA. The
// component: and name: heads do find them: component:counter gives the inactive World/Hidden ahead
// of CrateA. The prototype named Crate is reached neither by path nor by name. An unknown
// component type and a known type that no object carries give different reasons.
const path_case path_cases[] = {
    {"World", "World", nullptr},
    {"World/Spinner", "World/Spinner", nullptr},
    {"World/Hidden", "World/Hidden", nullptr},
    {"Lonely", "Lonely", nullptr},
    {"Lonely/Inside", "Lonely/Inside", nullptr},
    {"CrateB/Lid", "CrateB/Lid", nullptr},
    {"World/Nope", nullptr, "\"World\" has no descendant \"Nope\""},
    {"Spinner", nullptr, "no root object named \"Spinner\""},
    {"Crate", nullptr, "no root object named \"Crate\""},
    {"tag:crate", "CrateA", nullptr},
    {"tag:crate/Lid", "CrateA/Lid", nullptr},
    {"tag:hidden", nullptr, "no active object tagged \"hidden\""},
    {"component:spinner", "World/Spinner", nullptr},
    {"component:counter", "World/Hidden", nullptr},
    {"component:teleporter", nullptr, "no component type \"teleporter\""},
    {"component:every_field", nullptr, "no object carries a every_field"},
    {"name:Hidden", "World/Hidden", nullptr},
    {"name:Inside", "Lonely/Inside", nullptr},
    {"name:Lid", "CrateA/Lid", nullptr},
    {"name:Crate", nullptr, "no object named \"Crate\""},
    {"name:Lonely/Nope", nullptr, "\"Lonely\" has no descendant \"Nope\""},
};

INSTANTIATE_TEST_SUITE_P(ContentLookups, ContentPaths, ::testing::ValuesIn(path_cases), [](const auto& row) {
  std::string n = row.param.path;
  // Test names allow no punctuation, so "tag:crate/Lid" becomes "tag_crate_Lid". Two paths that
  // differ only in punctuation would collide. The cast matters because isalnum is undefined for
  // negative char values.
  std::replace_if(
      n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return n;
});

class ContentDump : public content_paths {};

TEST_F(ContentDump, ObjectDumpHoldsAuthoredAndRunTimeFields) {
  km::game_object* crate = find_by_path(e, "CrateA");
  ASSERT_NE(crate, nullptr);
  // Set in code and not in the content, so the 7 expected under "internal" can only come from the
  // live component.
  crate->get_component<km::sandbox::counter>()->count = 7;
  const json d = km::content::dump_object(*crate);
  EXPECT_EQ(d["name"], "CrateA");
  EXPECT_EQ(d["path"], "CrateA");
  EXPECT_EQ(d["tag"], "crate");
  EXPECT_EQ(d["active_in_hierarchy"], true);
  EXPECT_EQ(d["position"], json::array({-2.0, 0.0, 4.0}));
  ASSERT_EQ(d["components"].size(), 1u);
  const json& c = d["components"][0];
  EXPECT_EQ(c["type"], "counter");
  EXPECT_EQ(c["enabled"], true);
  EXPECT_EQ(c["fields"]["step"], 1);
  // A reference to a component is written as the object's path, a colon and the type; a reference
  // to an object is the path alone. Both name CrateA/Lid, which shows that they were resolved
  // inside this instance.
  EXPECT_EQ(c["fields"]["partner"], "CrateA/Lid:counter");
  EXPECT_EQ(c["fields"]["watched"], json::array({"CrateA/Lid"}));
  // An event without calls is written as an empty array and not left out.
  EXPECT_EQ(c["fields"]["on_bump"], json::array());
  EXPECT_EQ(c["internal"]["count"], 7);
  EXPECT_FALSE(c["fields"].contains("count")) << "run-time fields are kept apart";
  ASSERT_EQ(d["children"].size(), 1u);
  EXPECT_EQ(d["children"][0]["path"], "CrateA/Lid");
  EXPECT_EQ(d["children"][0]["components"][0]["fields"]["step"], 10);

  // Passing false leaves out the "children" key altogether.
  EXPECT_FALSE(km::content::dump_object(*crate, false).contains("children"));
  auto& comp = *crate->get_component<km::sandbox::counter>();
  // read_field reaches run-time and authored fields by the same plain name, and an unknown name
  // gives nullopt.
  EXPECT_EQ(km::content::read_field(comp, "count"), json(7));
  EXPECT_EQ(km::content::read_field(comp, "step"), json(1));
  EXPECT_EQ(km::content::read_field(comp, "nope"), std::nullopt);
}

TEST_F(ContentDump, SceneDumpShowsVisibleScenesOnly) {
  const json d = km::content::dump_scene(e);
  EXPECT_EQ(d["active_scene"], "paths");
  std::vector<std::string> names;
  for (const auto& s : d["scenes"]) names.push_back(s["scene"]);
  EXPECT_NE(std::find(names.begin(), names.end(), "paths"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), cs.prototype_scene().name()), names.end())
      << "template prototypes stay out of dumps";
  for (const auto& s : d["scenes"])
    if (s["scene"] == "paths") {
      // Only root objects are listed at this level: Lonely, World, CrateA and CrateB.
      EXPECT_EQ(s["objects"].size(), 4u);
    }
}

// The values a dump writes are content again: reading them back gives the same dump.
TEST_F(ContentDump, DumpedValuesReadBackUnchanged) {
  // Fractions such as 0.125, 4.5 and 0.5 have exact binary forms, so decimal rounding cannot upset
  // the comparison. Infinite curve slopes are given as the strings "inf" and "-inf" because JSON
  // has no number for them.
  const std::string fields = R"({"flag": true, "count": -3, "speed": 0.125, "label": "x", "taste": "smoked",
    "size": [1, 2], "offset": [3, 4, 5], "weights": [1, 0, 0, 1], "tint": "#3366CC80", "turn": [10, 20, 30],
    "area": [0, 0, 8, 4.5], "ease": {"keys": [[0, 0, 0, "inf"], [2, 1, "-inf", 0.5]], "pre": "loop", "post": "ping_pong"},
    "numbers": [1, 2], "points": [[1, 1, 1]]})";
  add_scene("first",
            R"({"kestrelmoor": "scene", "objects": [{"name": "P", "components": [{"type": "every_field", "fields": )" +
                fields + "}]}]}");
  ASSERT_TRUE(loader.load_now("first")) << joined(log.errors());
  json once = km::content::dump_component(*find_by_path(e, "P")->get_component<every_field>())["fields"];
  // The authored text sets none of these five. Dumps write references as paths, as in
  // "CrateA/Lid:counter", while content writes them as {"ref": ...}, so they take no part in the
  // round trip.
  for (const char* ref_field : {"buddy", "friends", "meter", "spawn", "on_hit"}) once.erase(ref_field);

  // The second scene is built from the first dump alone, not from the authored text.
  add_scene("second",
            R"({"kestrelmoor": "scene", "objects": [{"name": "P", "components": [{"type": "every_field", "fields": )" +
                once.dump() + "}]}]}");
  ASSERT_TRUE(loader.load_now("second")) << joined(log.errors());
  json twice = km::content::dump_component(*find_by_path(e, "P")->get_component<every_field>())["fields"];
  for (const char* ref_field : {"buddy", "friends", "meter", "spawn", "on_hit"}) twice.erase(ref_field);
  EXPECT_EQ(once, twice) << once.dump(1) << "\n" << twice.dump(1);
  // Equality alone would also hold if both dumps had lost a value in the same way, so two authored
  // values are checked directly.
  EXPECT_EQ(once["taste"], "smoked");
  EXPECT_EQ(once["ease"]["keys"][0][3], "inf");
}

}  // namespace
}  // namespace km_content_test
