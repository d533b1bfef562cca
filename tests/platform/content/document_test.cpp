// Broken scene and template documents: each fault is reported with its file and JSON path,
// the broken scene never starts (not even its valid objects) and the scene that was running
// stays. Also the JSON reader's own refusals: depth, size and syntax with line and column.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/inspect.h"
#include "platform/content/json_file.h"

namespace km_content_test {
namespace {

using files = std::vector<std::pair<std::string, std::string>>;

// One row of the table behind ContentDocument. The name becomes the last part of the test's name,
// so it must be unique and made of letters, digits and underscores. The files in extra are written
// before the scene is loaded.
struct broken_case {
  const char* name;
  std::string scene;                // the document of scenes/broken.json
  files extra;                      // other files it needs (templates)
  // Matched as substrings, in no particular order. Every part must turn up in some line, but
  // further error lines are tolerated, so a row can quote just the start of a long message.
  std::vector<std::string> wanted;  // each is a part of some error line
};

// GoogleTest prints a failing row's parameter through this operator, and without it would fall
// back to a dump of the struct's bytes. It is found by argument-dependent lookup, so it has to
// stay in the namespace of broken_case.
std::ostream& operator<<(std::ostream& os, const broken_case& c) { return os << c.name; }

// A scene whose one valid object logs if it ever starts, plus `objects` (JSON, with a leading
// comma when not empty).
std::string scene_with(const std::string& objects) {
  // The raw text leaves the list and the document open, and the last line closes both. The valid
  // object takes index 0, so the first one added has index 1: scene_with(", 5") yields a list
  // whose number 5 is reported as /objects[1].
  return R"({"kestrelmoor": "scene", "objects": [
    {"id": "ok", "name": "Fine", "components": [{"type": "step_logger", "fields": {"label": "broken"}}]})" +
         objects + "]}";
}

// Builds empty lists inside each other, one level per unit of depth: 3 gives "[[[]]]". The depth
// must not be negative, because the cast to size_t would turn it into a huge length.
std::string nested_arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// The root and its child Lid both carry a counter and neither has a spinner. The override rows
// rely on this: "Nope" fails on the path, a spinner on Lid fails on the type, and a counter on Lid
// gets as far as the value check.
const std::string box_template =
    R"({"kestrelmoor": "template", "object": {"name": "Box", "components": [{"type": "counter"}],
        "children": [{"name": "Lid", "components": [{"type": "counter"}]}]}})";

// Pads a valid scene with trailing spaces, which JSON allows, so that size is its single fault.
// The result is one byte over the limit, 16777216 + 1 = 16777217, and the Oversized row spells out
// both numbers, so it has to change along with max_document_bytes.
std::string oversized_scene() {
  std::string doc = scene_with("");
  doc.resize(km::content::max_document_bytes + 1, ' ');
  return doc;
}

// Ends in a colon and a space, so a row can append either a JSON path or, for faults of the whole
// document, the message itself.
const std::string here = "content/scenes/broken.json: ";

// The expected paths name an object by its id, else by its name as in children/Kid, else by its
// index as in children[0]. A component goes by its type, or by its index when the type is missing.
// Field errors leave out the "fields" level, so a bad step reads counter/step.
std::vector<broken_case> broken_cases() {
  return {
      {"UnknownComponentType",
       scene_with(R"(, {"id": "a", "components": [{"type": "teleporter"}]})"),
       {},
       {here + "/objects/a/components/teleporter: unknown component type \"teleporter\""}},
      {"AbstractComponentType",
       scene_with(R"(, {"id": "a", "components": [{"type": "Behaviour"}]})"),
       {},
       {here + "/objects/a/components/Behaviour: Behaviour cannot be created from content (it is abstract)"}},
      {"ComponentWithoutType",
       scene_with(R"(, {"id": "a", "components": [{"fields": {}}]})"),
       {},
       {here + "/objects/a/components[0]: a component needs \"type\""}},
      {"UnknownComponentEntry",
       scene_with(R"(, {"id": "a", "components": [{"type": "counter", "enable": true}]})"),
       {},
       {here + "/objects/a/components/counter/enable: unknown entry of a component"}},
      {"UnknownField",
       scene_with(R"(, {"id": "a", "components": [{"type": "counter", "fields": {"stepp": 2}}]})"),
       {},
       {here + "/objects/a/components/counter/stepp: counter has no field \"stepp\""}},
      {"InternalField",
       scene_with(R"(, {"id": "a", "components": [{"type": "counter", "fields": {"count": 2}}]})"),
       {},
       {here + "/objects/a/components/counter/count: \"count\" is a run-time field of counter; content cannot set it"}},
      {"BadValueInAChild",
       scene_with(
           R"(, {"id": "a", "children": [{"name": "Kid", "components": [{"type": "counter", "fields": {"step": "x"}}]}]})"),
       {},
       {here + "/objects/a/children/Kid/components/counter/step: expected a whole number, found text"}},
      {"DuplicateId",
       scene_with(R"(, {"id": "a"}, {"id": "a", "name": "Again"})"),
       {},
       {here + "/objects/a/id: the id \"a\" is used twice in this file"}},
      {"IdWithSlash",
       scene_with(R"(, {"id": "a/b"})"),
       {},
       {here + "/objects/a/b/id: an id is non-empty text without '/'"}},
      {"DanglingReference",
       scene_with(R"(, {"id": "a", "components": [{"type": "counter", "fields": {"partner": {"ref": "nobody"}}}]})"),
       {},
       {here + "/objects/a/components/counter/partner: no object with id \"nobody\""}},
      {"UnknownObjectEntry",
       scene_with(R"(, {"id": "a", "colour": [1, 1, 1]})"),
       {},
       {here + "/objects/a/colour: unknown entry of an object"}},
      {"UnknownDocumentEntry",
       R"({"kestrelmoor": "scene", "objects": [], "lights": []})",
       {},
       {here + "/lights: unknown entry of the document"}},
      {"NotAScene",
       R"({"kestrelmoor": "template", "object": {}})",
       {},
       {here + "expected \"kestrelmoor\": \"scene\" at the top of the document"}},
      {"ObjectsNotAList",
       R"({"kestrelmoor": "scene", "objects": {}})",
       {},
       {here + "a scene needs \"objects\": a list of root objects"}},
      {"ChildrenNotAList",
       scene_with(R"(, {"id": "a", "children": {"name": "Kid"}})"),
       {},
       {here + "/objects/a/children: expected a list of objects"}},
      {"ObjectNotAnObject", scene_with(", 5"), {}, {here + "/objects[1]: an object is a JSON object"}},
      {"LayerOutOfRange",
       scene_with(R"(, {"id": "a", "layer": 32})"),
       {},
       {here + "/objects/a/layer: expected a layer number 0 to 31 or a layer name from project.json"}},
      {"LayerBeyondThirtyTwoBits",
       scene_with(R"(, {"id": "a", "layer": 4294967304})"),
       {},
       {here + "/objects/a/layer: expected a layer number 0 to 31"}},
      {"LayerUnknownName",
       scene_with(R"(, {"id": "a", "layer": "ghosts"})"),
       {},
       {here + "/objects/a/layer: expected a layer number 0 to 31"}},
      {"PositionWithText",
       scene_with(R"(, {"id": "a", "position": [0, "up", 0]})"),
       {},
       {here + "/objects/a/position: expected [x, y, z]"}},
      {"ActiveNotABool",
       scene_with(R"(, {"id": "a", "active": "no"})"),
       {},
       {here + "/objects/a/active: expected true or false"}},
      {"InvalidJson",
       "{\n  \"kestrelmoor\": \"scene\",\n  \"objects\": [,]\n}",
       {},
       {here + "line 3, column 15: invalid JSON: "}},
      {"InvalidJsonAtTheEnd",
       "{\"kestrelmoor\": \"scene\",\n\"objects\": [",
       {},
       {here + "line 2, column 13: invalid JSON: "}},
      {"DeeperThanTheLimit",
       scene_with(R"(, {"id": "a", "components": [{"type": "every_field", "fields": {"numbers": )" + nested_arrays(70) +
                  "}}]}"),
       {},
       {here + "the document nests deeper than 64 levels"}},
      {"Oversized",
       oversized_scene(),
       {},
       {here + "the file is 16777217 bytes; content documents are limited to 16777216 bytes"}},
      {"MissingTemplate",
       scene_with(R"(, {"id": "x", "template": "templates/nope.json"})"),
       {},
       {"content/templates/nope.json: no such file",
        here + "/objects/x/template: the template \"templates/nope.json\" could not be loaded"}},
      {"TemplateNotText",
       scene_with(R"(, {"id": "x", "template": 3})"),
       {},
       {here + "/objects/x/template: expected the template's content path"}},
      {"TemplateWithAnError",
       scene_with(R"(, {"id": "x", "template": "templates/bad.json"})"),
       {{"templates/bad.json",
         R"({"kestrelmoor": "template", "object": {"components": [{"type": "counter", "fields": {"step": "x"}}]}})"}},
       {"content/templates/bad.json: /object/components/counter/step: expected a whole number, found text",
        here + "/objects/x/template: the template \"templates/bad.json\" could not be loaded"}},
      {"TemplatesInACycle",
       scene_with(R"(, {"id": "x", "template": "templates/a.json"})"),
       {{"templates/a.json", R"({"kestrelmoor": "template", "object": {"template": "templates/b.json"}})"},
        {"templates/b.json",
         R"({"kestrelmoor": "template", "object": {"name": "B", "children": [{"template": "templates/a.json"}]}})"}},
       {"content/templates/a.json: templates include each other in a cycle: templates/a.json -> templates/b.json -> "
        "templates/a.json",
        "content/templates/b.json: /object/children[0]/template: the template \"templates/a.json\" could not be loaded",
        here + "/objects/x/template: the template \"templates/a.json\" could not be loaded"}},
      {"TemplateIncludingItself",
       scene_with(R"(, {"id": "x", "template": "templates/self.json"})"),
       {{"templates/self.json", R"({"kestrelmoor": "template", "object": {"template": "templates/self.json"}})"}},
       {"content/templates/self.json: templates include each other in a cycle: templates/self.json -> "
        "templates/self.json"}},
      {"OverrideOfMissingPath",
       scene_with(
           R"(, {"id": "x", "template": "templates/box.json", "overrides": [{"path": "Nope", "type": "counter", "fields": {"step": 2}}]})"),
       {{"templates/box.json", box_template}},
       {here + "/objects/x/overrides[0]/path: the template has no object at \"Nope\""}},
      {"OverrideOfMissingComponent",
       scene_with(
           R"(, {"id": "x", "template": "templates/box.json", "overrides": [{"path": "Lid", "type": "spinner", "fields": {}}]})"),
       {{"templates/box.json", box_template}},
       {here + "/objects/x/overrides[0]/type: \"Lid\" has no spinner to override"}},
      {"OverrideWithBadValue",
       scene_with(
           R"(, {"id": "x", "template": "templates/box.json", "overrides": [{"path": "Lid", "type": "counter", "fields": {"step": [1]}}]})"),
       {{"templates/box.json", box_template}},
       {here + "/objects/x/overrides[0]/step: expected a whole number, found a list"}},
  };
}

// A running scene "base" whose object logs its steps; each case then tries to load "broken".
class content_document : public content_fixture {
 protected:
  // Sets up the scene that has to survive. The check on loading it is an EXPECT because
  // GoogleTest's fatal ASSERT macros contain a return and cannot be used in a constructor.
  content_document() {
    add_scene("base", R"({"kestrelmoor": "scene", "objects": [
      {"name": "Base", "components": [{"type": "step_logger", "fields": {"label": "base"}}]}]})");
    EXPECT_TRUE(loader.load_now("base")) << joined(log.errors());
    // Runs a frame so that base is already going when a test tries to replace it, rather than
    // freshly loaded.
    frames(1);
  }

  // Every object still around belongs to the running scene or is a template prototype.
  void expect_only_base_and_prototypes() {
    // Pending destruction is carried out first, so the loops below judge what really remains and
    // not objects already on their way out.
    e.flush_destroyed();
    // Ownership is compared with whichever scene is active, so objects of a broken scene that had
    // become active would pass here. The loop over scene names covers that case, and also a broken
    // scene left loaded without any objects.
    for (const auto& o : e.objects()) {
      const km::scene* s = o->owning_scene();
      EXPECT_TRUE(s == &e.active_scene() || s == &cs.prototype_scene()) << o->path() << " was left behind";
    }
    for (const auto& s : e.scenes()) EXPECT_NE(s->name(), "broken") << "the broken scene was left loaded";
  }
};

class ContentDocument : public content_document, public ::testing::WithParamInterface<broken_case> {};

TEST_P(ContentDocument, FaultIsReportedAndTheSceneDoesNotStart) {
  const broken_case& c = GetParam();
  // Templates go to disk before the load, since the scene's errors depend on what is found there.
  for (const auto& [path, text] : c.extra) write(path, text);
  add_scene("broken", c.scene);
  // Clears what starting base has logged. From here on the log holds just the effects of the
  // failed load, which the checks for errors, "broken " and "base on_disable" depend on.
  log.reset();

  EXPECT_FALSE(loader.load_now("broken"));
  // Gives a wrongly created object two frames in which to start and log. Without them, the check
  // for lines beginning with "broken " could pass simply because nothing had run yet.
  frames(2);

  // Copied after the frames, so an error logged late would also be seen, and would displace the
  // summary expected as the last line.
  const auto errors = log.errors();
  for (const auto& part : c.wanted) {
    bool found = false;
    for (const auto& line : errors) found = found || line.find(part) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << part << "\ngot:\n" << joined(errors);
  }
  // Has to be fatal, because calling back() on an empty vector is undefined.
  ASSERT_FALSE(errors.empty());
  // The closing summary says "listed above", so it must come after the detailed errors.
  EXPECT_EQ(errors.back(), "the scene \"broken\" did not start: its content has errors (listed above)");
  // The valid object made by scene_with has the label "broken", so a line with this prefix would
  // mean that part of the scene had started.
  EXPECT_TRUE(log.starting_with("broken ").empty()) << joined(log.starting_with("broken "));
  EXPECT_TRUE(log.starting_with("base on_disable").empty()) << "the running scene was disturbed";
  EXPECT_EQ(e.active_scene().name(), "base");
  EXPECT_NE(km::content::find_by_path(e, "Base"), nullptr);
  expect_only_base_and_prototypes();
}

// The lambda replaces GoogleTest's numbered suffixes with the row names, so that a single fault
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(ContentBroken, ContentDocument, ::testing::ValuesIn(broken_cases()),
                         [](const auto& row) { return std::string(row.param.name); });

// A plain fixture for TEST_F tests, which take no row and so have no use for GetParam().
class ContentDocumentReport : public content_document {};

// Problems in different objects, components and fields of one file are all listed by one load.
TEST_F(ContentDocumentReport, EveryFaultOfAFileIsListedAtOnce) {
  // Six faults spread over two root objects and a child. "stepp" is written before "step" so that
  // the expected order shows sorting by key and not the order in the text.
  add_scene("broken", scene_with(R"(,
    {"id": "a", "components": [{"type": "teleporter"}, {"type": "counter", "fields": {"stepp": 1, "step": 0.5}}]},
    {"id": "b", "layer": 40, "children": [{"name": "Kid", "position": [1], "components": [{"type": "counter",
      "fields": {"partner": {"ref": "ghost"}}}]}]})"));
  km::content::error_list errors;
  // Calls build directly, so the errors arrive in the list without the summary line that load_now
  // logs.
  EXPECT_EQ(loader.build("broken", errors), nullptr);
  // Compares the whole list, so a missing, extra or reordered error fails. The unknown teleporter
  // must not keep the counter after it from being checked, nor may the faults of object a hide
  // those of b.
  EXPECT_EQ(texts(errors),
            (std::vector<std::string>{
                here + "/objects/a/components/teleporter: unknown component type \"teleporter\"",
                // Fields are visited in key order.
                here + "/objects/a/components/counter/step: expected a whole number, found 0.5",
                here + "/objects/a/components/counter/stepp: counter has no field \"stepp\"",
                here + "/objects/b/layer: expected a layer number 0 to 31 or a layer name from project.json",
                here + "/objects/b/children/Kid/position: expected [x, y, z]",
                here + "/objects/b/children/Kid/components/counter/partner: no object with id \"ghost\"",
            }));
}

// Templates that fail (here, by including each other) are neither cached nor left behind as
// half-built prototypes, whichever of them the scene names first.
TEST_F(ContentDocumentReport, CycleLeavesNoPrototypeBehind) {
  write("templates/a.json", R"({"kestrelmoor": "template", "object": {"name": "A", "template": "templates/b.json"}})");
  write("templates/b.json",
        R"({"kestrelmoor": "template", "object": {"name": "B", "children": [{"template": "templates/a.json"}]}})");
  // Names both templates, so the cycle is entered from each side: a leads to b and back to a, then
  // b leads to a and back to b. Anything kept from the first failure would show up in the counts
  // below.
  add_scene("broken", scene_with(R"(, {"template": "templates/a.json"}, {"template": "templates/b.json"})"));
  EXPECT_FALSE(loader.load_now("broken"));
  // Lets a frame pass before counting, so that objects whose destruction was deferred are gone.
  frames(1);
  EXPECT_EQ(cs.cached_count(), 0u);
  std::size_t prototypes = 0;
  // Counts by owning scene, because the object of the running base scene is in the same list and
  // must not be included.
  for (const auto& o : e.objects()) prototypes += o->owning_scene() == &cs.prototype_scene() ? 1 : 0;
  EXPECT_EQ(prototypes, 0u) << "prototypes of failed templates are removed";
}

// ---------------------------------------------------------------------------------------------
// The JSON reader

TEST(ContentJson, DepthLimitCountsBracketsOutsideTextOnly) {
  // The limit is inclusive: 64 levels are read and 65 are refused.
  EXPECT_TRUE(km::content::parse_json(nested_arrays(64)).value);
  EXPECT_EQ(km::content::parse_json(nested_arrays(65)).error, "the document nests deeper than 64 levels");
  // Brackets and escaped quotes inside text do not nest anything.
  const std::string in_text = "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]";
  // The real depth is 1. If the escaped quote were taken for the end of the text, the 100 braces
  // after it would count as nesting and exceed 64.
  EXPECT_TRUE(km::content::parse_json(in_text).value) << km::content::parse_json(in_text).error;
}

TEST(ContentJson, DepthIsRefusedBeforeTheSyntaxIsRead) {
  // Never closed and not valid JSON: the depth refusal comes first, so the parser never sees it.
  const auto r = km::content::parse_json("{\"a\": " + std::string(100000, '['));
  EXPECT_FALSE(r.value);
  // A parser that got here first would have reported invalid JSON with a line and column, so this
  // exact message proves the order of the checks.
  EXPECT_EQ(r.error, "the document nests deeper than 64 levels");
}

TEST(ContentJson, SizeLimitIsRefusedBeforeParsing) {
  // The text is 9 bytes long, so a limit of 8 refuses it and the limit of 9 below accepts it: a
  // document may be exactly as long as the limit.
  const auto r = km::content::parse_json("[1, 2, 3]", 8);
  EXPECT_FALSE(r.value);
  EXPECT_EQ(r.error, "the document is 9 bytes; content documents are limited to 8 bytes");
  EXPECT_TRUE(km::content::parse_json("[1, 2, 3]", 9).value);
}

// The position is compared at the start of the message and ends in a colon and a space. The reason
// may stand anywhere after it.
struct syntax_case {
  const char* text;
  const char* position;
  const char* reason;
};

TEST(ContentJson, SyntaxErrorsNameLineAndColumnOfTheFault) {
  const syntax_case cases[] = {
      {"[1, 2,, 3]", "line 1, column 7: ", "unexpected ','"},
      {"{\n\"a\": 1,\n\"b\" 2\n}", "line 3, column 5: ", "unexpected number literal; expected ':'"},
      // The reader stops after the bad word; the reason quotes what it read.
      {"{\"a\": tru}", "line 1, column 10: ", "invalid literal; last read: '\"a\": tru}'"},
      {"", "line 1, column 1: ", "unexpected end of input"},
      {"{\"a\": \"\xff\"}", "line 1, column 8: ", "ill-formed UTF-8 byte"},
      {"[1] [2]", "line 1, column 5: ", "expected end of input"},
  };
  for (const auto& c : cases) {
    const auto r = km::content::parse_json(c.text);
    EXPECT_FALSE(r.value) << c.text;
    // Position, "invalid JSON" and the start of the parser's own text must follow each other
    // directly. The wording between that and the reason is left open.
    EXPECT_TRUE(r.error.starts_with(std::string(c.position) + "invalid JSON: syntax error while parsing"))
        << c.text << " -> " << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.text << " -> " << r.error;
  }
}

}  // namespace
}  // namespace km_content_test
