// Reading authored field values from a scene document: one row per value kind and per way a
// value can be wrong. A refused value names the file and the JSON path of the value, and the
// scene is not built.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/inspect.h"
#include "platform/math/math.h"

namespace km_content_test {
namespace {

using check_fn = std::function<void(const every_field& f, km::scene& s)>;

// One authored value and what should become of it. The bad_path member decides which half of the
// test applies: when null, check must hold a function and fragment is unused; otherwise fragment
// must be set and check stays empty.
struct field_case {
  const char* name;
  const char* field;
  // Pasted into the document unchanged, so a text value has to bring its own quotes: "\"yes\"" is
  // text, while "true" is a bool.
  const char* value;     // JSON text
  const char* bad_path;  // below the component's fields; null when the value is accepted
  const char* fragment;  // part of the error message
  // Rows that expect a refusal pass nullptr, which makes an empty std::function. Calling that
  // would throw, so such a row must have a bad_path.
  check_fn check;        // for accepted values
};

// Lets GoogleTest show the row's name when a test fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const field_case& c) { return os << c.name; }

// Searches the roots of the given scene and returns the first with that name, or null. Children
// are not visited, so "Kid" cannot be found this way. Passing the scene keeps roots of other
// loaded scenes out of the search.
km::game_object* root_named(const km::engine& e, const km::scene& s, std::string_view name) {
  for (km::game_object* r : e.root_objects(&s))
    if (r->name() == name) return r;
  return nullptr;
}

// Adapts a check that needs just the component to the two-argument form stored in the table. The
// inner function is captured by value because the returned one outlives this call.
check_fn expect(std::function<void(const every_field&)> f) {
  return [f](const every_field& c, km::scene&) { f(c); };
}

// Table rows are built outside any fixture, so the engine is fetched through km::eng() when the
// check runs. The name must be one of the roots written by document(), since an unknown name gives
// null.
const km::game_object* in_scene(km::scene& s, const char* name) { return root_named(km::eng(), s, name); }

// JSON has no literal for infinity, so curves write the texts "inf" and "-inf", and the curve row
// compares the tangents read with this value.
constexpr float inf = std::numeric_limits<float>::infinity();

// The refused integers are ones a careless narrowing would let through: 1099511627776 is 2^40,
// whose low 32 bits are 0; 2147483648 is one above the largest int and would wrap to the lowest;
// 18446744073709551615 would turn into -1. Likewise 1e39 fits a double but exceeds the largest
// float, about 3.4e38.
const field_case field_cases[] = {
    // bool
    {"BoolTrue", "flag", "true", nullptr, nullptr, expect([](auto& f) { EXPECT_TRUE(f.flag); })},
    {"BoolFromText", "flag", "\"yes\"", "flag", "expected true or false, found text", nullptr},
    {"BoolFromNumber", "flag", "1", "flag", "expected true or false, found a whole number", nullptr},
    // int
    {"Int", "count", "-7", nullptr, nullptr, expect([](auto& f) { EXPECT_EQ(f.count, -7); })},
    {"IntWrittenAsReal", "count", "3.0", nullptr, nullptr, expect([](auto& f) { EXPECT_EQ(f.count, 3); })},
    {"IntLowest", "count", "-2147483648", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.count, std::numeric_limits<int>::min()); })},
    {"IntFraction", "count", "3.5", "count", "expected a whole number, found 3.5", nullptr},
    {"IntTwoToThe40", "count", "1099511627776", "count", "1099511627776 does not fit a 32-bit integer", nullptr},
    {"IntTwoToThe40AsReal", "count", "1099511627776.0", "count", "expected a whole number", nullptr},
    {"IntJustAboveRange", "count", "2147483648", "count", "does not fit a 32-bit integer", nullptr},
    {"IntLargestUnsigned", "count", "18446744073709551615", "count", "does not fit a 32-bit integer", nullptr},
    {"IntFromText", "count", "\"3\"", "count", "expected a whole number, found text", nullptr},
    // float
    {"Float", "speed", "0.25", nullptr, nullptr, expect([](auto& f) { EXPECT_FLOAT_EQ(f.speed, 0.25f); })},
    {"FloatFromWholeNumber", "speed", "2", nullptr, nullptr, expect([](auto& f) { EXPECT_FLOAT_EQ(f.speed, 2.0f); })},
    {"FloatTooLarge", "speed", "1e39", "speed", "is not a finite 32-bit number", nullptr},
    {"FloatTooLargeNegative", "speed", "-1e300", "speed", "is not a finite 32-bit number", nullptr},
    {"FloatFromNull", "speed", "null", "speed", "expected a number, found null", nullptr},
    // text
    {"Text", "label", "\"h\\u00e9llo\"", nullptr, nullptr, expect([](auto& f) { EXPECT_EQ(f.label, "h\xc3\xa9llo"); })},
    {"TextFromNumber", "label", "5", "label", "expected text, found a whole number", nullptr},
    // enum
    {"EnumByName", "taste", "\"salted\"", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.taste, flavour::salted); })},
    {"EnumByNumber", "taste", "2", nullptr, nullptr, expect([](auto& f) { EXPECT_EQ(f.taste, flavour::smoked); })},
    {"EnumUnknownName", "taste", "\"spicy\"", "taste", "\"spicy\" is not a flavour (one of: plain, salted, smoked)",
     nullptr},
    {"EnumFromList", "taste", "[1]", "taste", "expected a name or a number, found a list", nullptr},
    // vectors
    {"Vec2", "size", "[1, 2]", nullptr, nullptr, expect([](auto& f) { EXPECT_EQ(f.size, km::vec2(1, 2)); })},
    {"Vec2TooLong", "size", "[1, 2, 3]", "size", "expected vec2 as a list of 2 numbers", nullptr},
    {"Vec3", "offset", "[1, -2, 3.5]", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.offset, km::vec3(1, -2, 3.5f)); })},
    {"Vec3TooShort", "offset", "[1, 2]", "offset", "expected vec3 as a list of 3 numbers", nullptr},
    {"Vec3FromObject", "offset", "{\"x\": 1}", "offset", "expected vec3 as a list of 3 numbers", nullptr},
    {"Vec4", "weights", "[1, 2, 3, 4]", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.weights, km::vec4(1, 2, 3, 4)); })},
    {"Vec4TextElement", "weights", "[1, 2, 3, \"4\"]", "weights[3]", "expected a number, found text", nullptr},
    // colour
    {"ColourRgb", "tint", "[1, 0.5, 0]", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.tint, (km::color{1, 0.5f, 0, 1})); })},
    {"ColourRgba", "tint", "[0, 0, 1, 0.25]", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.tint, (km::color{0, 0, 1, 0.25f})); })},
    {"ColourHtml", "tint", "\"#FF8000\"", nullptr, nullptr, expect([](auto& f) {
       // Pairs of hex digits are divided by 255: FF is 255 and gives 1, 80 is 128 and gives about
       // 0.502, and 00 gives 0.
       EXPECT_FLOAT_EQ(f.tint.r, 1.0f);
       EXPECT_FLOAT_EQ(f.tint.g, 128.0f / 255.0f);
       EXPECT_FLOAT_EQ(f.tint.b, 0.0f);
       // The text has no fourth pair, so alpha falls back to opaque, as it does for a list of
       // three numbers.
       EXPECT_FLOAT_EQ(f.tint.a, 1.0f);
     })},
    {"ColourHtmlAlpha", "tint", "\"#00000080\"", nullptr, nullptr,
     expect([](auto& f) { EXPECT_FLOAT_EQ(f.tint.a, 128.0f / 255.0f); })},
    {"ColourHtmlNotHex", "tint", "\"#GG0000\"", "tint", "\"#GG0000\" is not a colour (#RRGGBB or #RRGGBBAA)", nullptr},
    {"ColourTwoNumbers", "tint", "[1, 0]", "tint", "expected a colour [r, g, b(, a)] as a list of 3 to 4 numbers",
     nullptr},
    // rotation
    {"RotationEuler", "turn", "[0, 90, 0]", nullptr, nullptr, expect([](auto& f) {
       // Checks the effect of the rotation rather than its components, because a quaternion and
       // its negation describe the same turn. A quarter turn about y takes (0, 0, 1) to (1, 0, 0).
       // Were 90 read as radians, x would come out near 0.89 and fail.
       const km::vec3 forward = f.turn * km::vec3(0, 0, 1);
       EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
       EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
     })},
    {"RotationTwoAngles", "turn", "[0, 90]", "turn", "expected rotation (Euler degrees [x, y, z]) as a list of 3",
     nullptr},
    // rect
    {"Rect", "area", "[1, 2, 30, 40]", nullptr, nullptr, expect([](auto& f) {
       EXPECT_EQ(f.area.x, 1);
       EXPECT_EQ(f.area.y, 2);
       EXPECT_EQ(f.area.width, 30);
       EXPECT_EQ(f.area.height, 40);
     })},
    {"RectThreeNumbers", "area", "[1, 2, 3]", "area", "expected rect [x, y, width, height] as a list of 4", nullptr},
    // curve
    {"CurveWithStepAndWrap", "ease", R"({"keys": [[0, 0, 0, "inf"], [1, 1, "-inf", 0]], "pre": "ping_pong", "post": "loop"})",
     nullptr, nullptr, expect([](auto& f) {
       // Fatal, so a curve with too few keys is not indexed below. The return inside the macro
       // leaves just this lambda.
       ASSERT_EQ(f.ease.size(), 2u);
       // A full key is time, value, in tangent, out tangent. The infinities sit on the two sides
       // of the one segment, the fourth entry of the first key and the third of the second.
       EXPECT_EQ(f.ease[0].out_tangent, inf);
       EXPECT_EQ(f.ease[1].in_tangent, -inf);
       // The two wrap modes differ, so a reader that swapped "pre" and "post" would be caught.
       EXPECT_EQ(f.ease.pre_wrap(), km::wrap_mode::ping_pong);
       EXPECT_EQ(f.ease.post_wrap(), km::wrap_mode::loop);
       // Halfway between the values 0 and 1 a straight line would give 0.5, so the result 0 shows
       // that the segment is a step.
       EXPECT_FLOAT_EQ(f.ease.evaluate(0.5f), 0.0f) << "an infinite tangent holds the left key's value";
     })},
    {"CurveAsPlainKeyList", "ease", "[[1, 5], [0, 2]]", nullptr, nullptr, expect([](auto& f) {
       // The row lists the key at time 1 before the key at time 0, so reading them in file order
       // would put time 1 first.
       ASSERT_EQ(f.ease.size(), 2u);
       EXPECT_EQ(f.ease[0].time, 0.0f) << "keys are sorted by time";
       // The short form has no place for wrap modes, so the default applies.
       EXPECT_EQ(f.ease.post_wrap(), km::wrap_mode::clamp);
     })},
    {"CurveBadWrap", "ease", R"({"keys": [], "post": "bounce"})", "ease/post",
     "expected a wrap mode: \"clamp\", \"loop\" or \"ping_pong\"", nullptr},
    {"CurveBadTangent", "ease", R"({"keys": [[0, 0, "up"]]})", "ease/keys[0]",
     "expected a tangent (a number, \"inf\" or \"-inf\"), found text", nullptr},
    {"CurveShortKey", "ease", R"({"keys": [[0, 1], [2]]})", "ease/keys[1]",
     "expected a key [time, value] or [time, value, in_tangent, out_tangent]", nullptr},
    {"CurveUnknownEntry", "ease", R"({"keys": [], "points": []})", "ease/points", "unknown curve entry", nullptr},
    {"CurveWithoutKeys", "ease", R"({"pre": "loop"})", "ease", "a curve needs \"keys\"", nullptr},
    // arrays
    {"ArrayOfInts", "numbers", "[3, 1, 2]", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.numbers, (std::vector<int>{3, 1, 2})); })},
    {"ArrayEmpty", "numbers", "[]", nullptr, nullptr, expect([](auto& f) { EXPECT_TRUE(f.numbers.empty()); })},
    {"ArrayOfVec3", "points", "[[0, 0, 0], [1, 2, 3]]", nullptr, nullptr,
     expect([](auto& f) { EXPECT_EQ(f.points, (std::vector<km::vec3>{{0, 0, 0}, {1, 2, 3}})); })},
    {"ArrayFromNumber", "numbers", "5", "numbers", "expected a list (array of int)", nullptr},
    {"ArrayBadElement", "numbers", "[1, \"two\", 3]", "numbers[1]", "expected a whole number, found text", nullptr},
    {"ArrayBadVec3Element", "points", "[[0, 0, 0], [1, 2]]", "points[1]", "expected vec3 as a list of 3 numbers",
     nullptr},
    // object references
    {"ObjectRef", "buddy", R"({"ref": "other"})", nullptr, nullptr,
     [](const every_field& f, km::scene& s) { EXPECT_EQ(f.buddy.get(), in_scene(s, "Other")); }},
    {"ObjectRefToDescendant", "buddy", R"({"ref": "other/Kid"})", nullptr, nullptr,
     [](const every_field& f, km::scene&) {
       ASSERT_TRUE(f.buddy);
       // The reference "other/Kid" starts with an id and continues with a child's name, whereas
       // path() is made of names alone, hence the capital letter.
       EXPECT_EQ(f.buddy->path(), "Other/Kid");
     }},
    {"ObjectRefNull", "buddy", "null", nullptr, nullptr, expect([](auto& f) { EXPECT_FALSE(f.buddy); })},
    {"ObjectRefDangling", "buddy", R"({"ref": "nobody"})", "buddy", "no object with id \"nobody\"", nullptr},
    {"ObjectRefMissingDescendant", "buddy", R"({"ref": "other/Nope"})", "buddy",
     "the object \"other\" has no descendant \"Nope\"", nullptr},
    {"ObjectRefAsText", "buddy", "\"other\"", "buddy", "expected a reference {\"ref\": \"id\"} or null", nullptr},
    {"ObjectRefExtraKey", "buddy", R"({"ref": "other", "x": 1})", "buddy", "expected a reference", nullptr},
    {"ObjectRefList", "friends", R"([{"ref": "plain"}, null, {"ref": "other"}])", nullptr, nullptr,
     [](const every_field& f, km::scene& s) {
       // A null inside the list keeps its place: three entries are read and the middle one is
       // empty, so the positions of the others do not shift.
       ASSERT_EQ(f.friends.size(), 3u);
       EXPECT_EQ(f.friends[0].get(), in_scene(s, "Plain"));
       EXPECT_FALSE(f.friends[1]);
       EXPECT_EQ(f.friends[2].get(), in_scene(s, "Other"));
     }},
    {"ObjectRefListDangling", "friends", R"([{"ref": "plain"}, {"ref": "ghost"}])", "friends[1]",
     "no object with id \"ghost\"", nullptr},
    // component references
    {"ComponentRef", "meter", R"({"ref": "other"})", nullptr, nullptr, [](const every_field& f, km::scene& s) {
       // The reference names an object, and the field's type picks the component on it. Other has
       // a counter, while Plain has none, which is what the next row uses for its refusal.
       ASSERT_TRUE(f.meter);
       EXPECT_EQ(&f.meter->owner(), in_scene(s, "Other"));
     }},
    {"ComponentRefToObjectWithoutType", "meter", R"({"ref": "plain"})", "meter",
     "the object \"Plain\" has no counter", nullptr},
    // asset and template paths
    {"TemplatePath", "spawn", "\"templates/box.json\"", nullptr, nullptr, expect([](auto& f) {
       ASSERT_TRUE(f.spawn);
       // The path stays as authored, relative to the content folder, although error messages put
       // "content/" in front of it.
       EXPECT_EQ(f.spawn.path(), "templates/box.json");
       // Fatal, because the next line reads the prototype's name through this pointer.
       ASSERT_NE(f.spawn->prototype(), nullptr);
       EXPECT_EQ(f.spawn->prototype()->name(), "Box");
     })},
    {"TemplatePathNull", "spawn", "null", nullptr, nullptr, expect([](auto& f) { EXPECT_FALSE(f.spawn); })},
    {"TemplatePathMissing", "spawn", "\"templates/missing.json\"", "spawn",
     "the template \"templates/missing.json\" could not be loaded", nullptr},
    {"TemplatePathEscapes", "spawn", "\"../box.json\"", "spawn", "could not be loaded", nullptr},
    {"TemplatePathAbsolute", "spawn", "\"/etc/passwd\"", "spawn", "could not be loaded", nullptr},
    {"TemplatePathNumber", "spawn", "5", "spawn", "expected a content path, found a whole number", nullptr},
    {"TextAsset", "note", "\"texts/note.txt\"", nullptr, nullptr, expect([](auto& f) {
       ASSERT_TRUE(f.note);
       // The text is kept byte for byte, including the final line break.
       EXPECT_EQ(f.note->text, "first line\nsecond line\n");
     })},
    {"TextAssetMissing", "note", "\"texts/none.txt\"", "note", "the text \"texts/none.txt\" could not be loaded",
     nullptr},
    // events
    {"EventsWithArguments", "on_hit",
     R"([{"target": {"ref": "other"}, "method": "bump_by", "arg": 3},
         {"target": {"ref": "plain"}, "method": "say", "arg": "hi"},
         {"target": {"ref": "other"}, "method": "aim", "arg": [1, 2, 3]},
         {"target": {"ref": "other"}, "method": "seen", "arg": {"ref": "plain"}},
         {"method": "ping"}])",
     nullptr, nullptr, [](const every_field& f, km::scene& s) {
       // Calls keep the order of the list. The JSON form of "arg" selects the type held: a whole
       // number becomes an int, text a string, three numbers a vec3, and an object with "ref" a
       // reference.
       const auto& calls = f.on_hit.persistent_calls();
       ASSERT_EQ(calls.size(), 5u);
       EXPECT_EQ(calls[0].target.get(), in_scene(s, "Other"));
       EXPECT_EQ(calls[0].method, "bump_by");
       // std::get throws if the variant holds another type, so this line checks the type as well
       // as the value.
       EXPECT_EQ(std::get<int>(calls[0].argument), 3);
       EXPECT_EQ(calls[1].target.get(), in_scene(s, "Plain"));
       EXPECT_EQ(std::get<std::string>(calls[1].argument), "hi");
       EXPECT_EQ(std::get<km::vec3>(calls[2].argument), km::vec3(1, 2, 3));
       EXPECT_EQ(std::get<km::ref<km::game_object>>(calls[3].argument).get(), in_scene(s, "Plain"));
       // The last call gives neither target nor argument. Both are optional: the target stays
       // empty and the argument holds monostate, while a missing "method" is an error in the next
       // row.
       EXPECT_FALSE(calls[4].target);
       EXPECT_TRUE(std::holds_alternative<std::monostate>(calls[4].argument));
     }},
    {"EventsWithoutMethod", "on_hit", R"([{"target": {"ref": "other"}}])", "on_hit[0]",
     "a call needs \"method\" (text)", nullptr},
    {"EventsUnknownEntry", "on_hit", R"([{"target": {"ref": "other"}, "method": "bump", "delay": 1}])",
     "on_hit[0]/delay", "unknown entry of a call (use target, method, arg)", nullptr},
    {"EventsDanglingTarget", "on_hit", R"([{"target": {"ref": "ghost"}, "method": "bump"}])", "on_hit[0]/target",
     "no object with id \"ghost\"", nullptr},
    {"EventsDanglingArgument", "on_hit", R"([{"method": "seen", "arg": {"ref": "ghost"}}])", "on_hit[0]/arg",
     "no object with id \"ghost\"", nullptr},
    {"EventsBadArgument", "on_hit", R"([{"method": "bump", "arg": {"x": 1}}])", "on_hit[0]/arg",
     "expected true/false, a number, text, a point or {\"ref\": id}", nullptr},
    {"EventsNotAList", "on_hit", R"({"method": "bump"})", "on_hit", "expected a list of calls", nullptr},
    // internal and unknown fields
    {"InternalField", "hits", "3", "hits", "\"hits\" is a run-time field of every_field; content cannot set it",
     nullptr},
    {"UnknownField", "colour", "[1, 1, 1]", "colour", "every_field has no field \"colour\"", nullptr},
};

class field_fixture : public content_fixture {
 protected:
  // Writes the two asset files that the rows name, before any scene is built. The rows for missing
  // files use other names, which must not be added here.
  field_fixture() {
    write("templates/box.json", R"({"kestrelmoor": "template", "object": {"name": "Box"}})");
    write("texts/note.txt", "first line\nsecond line\n");
  }
  // Writes a scene around one field. Other has a counter and a child, Plain has nothing, and Probe
  // holds the component under test, so references can succeed or fail in different ways. The raw
  // text ends with an opening quote: field "flag" and value "true" complete it to "flag": true.
  static std::string document(const field_case& c) {
    return std::string(R"({"kestrelmoor": "scene", "objects": [
      {"id": "other", "name": "Other", "components": [{"type": "counter"}], "children": [{"name": "Kid"}]},
      {"id": "plain", "name": "Plain"},
      {"id": "probe", "name": "Probe", "components": [{"type": "every_field", "fields": {")") +
           c.field + "\": " + c.value + "}}]}]}";
  }
};

class ContentFieldRead : public field_fixture, public ::testing::WithParamInterface<field_case> {};
class ContentFieldReadReport : public field_fixture {};

TEST_P(ContentFieldRead, ValueIsReadOrRefusedWithFileAndPath) {
  const field_case& c = GetParam();
  add_scene("fields", document(c));
  // Starts as null, so the refusal check further down also holds if the build stores nothing here.
  km::scene* built = nullptr;
  const auto errors = build_errors("fields", &built);
  if (!c.bad_path) {
    // Printing the errors and stopping here explains a failed build better than the null pointer
    // that would follow.
    ASSERT_TRUE(errors.empty()) << joined(errors);
    ASSERT_NE(built, nullptr);
    km::game_object* probe = root_named(e, *built, "Probe");
    ASSERT_NE(probe, nullptr);
    auto* f = probe->get_component<every_field>();
    ASSERT_NE(f, nullptr);
    // The scene is passed along because reference checks compare with objects of this very build.
    c.check(*f, *built);
    return;
  }
  EXPECT_EQ(built, nullptr) << "a scene with a refused value is not built";
  // For bad_path "weights[3]" this ends in "every_field/weights[3]: ". The closing colon makes the
  // path match as a whole, so an error at ease/post does not satisfy a row that expects ease.
  const std::string where =
      std::string("content/scenes/fields.json: /objects/probe/components/every_field/") + c.bad_path + ": ";
  // Path and fragment have to occur in the same line. Other lines are allowed, since a missing
  // template, for one, is also reported under its own file.
  bool found = false;
  for (const auto& line : errors)
    if (line.starts_with(where) && line.find(c.fragment) != std::string::npos) found = true;
  EXPECT_TRUE(found) << "wanted " << where << "..." << c.fragment << "\ngot:\n" << joined(errors);
}

// Row names become test names, so they must be unique and free of spaces and punctuation other
// than underscores.
INSTANTIATE_TEST_SUITE_P(ContentKinds, ContentFieldRead, ::testing::ValuesIn(field_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// A missing template file is reported at the file itself as well as at the field naming it.
TEST_F(ContentFieldReadReport, MissingTemplateNamesTheFileAndTheField) {
  // A row made on the spot: document() reads just the field and the value, so the other members
  // can stay empty.
  add_scene("fields", document({"", "spawn", "\"templates/gone.json\"", nullptr, nullptr, nullptr}));
  const auto errors = build_errors("fields");
  // Compares the complete line, because a fault of the file itself carries no JSON path. The error
  // at the field is covered by the TemplatePathMissing row.
  EXPECT_NE(std::find(errors.begin(), errors.end(), "content/templates/gone.json: no such file"), errors.end())
      << joined(errors);
}

// A text asset over the size limit is refused by its size, with the file named.
TEST_F(ContentFieldReadReport, OversizedTextAssetIsRefused) {
  // 4 * 1024 * 1024 is 4194304, the limit quoted in the message, and the extra byte makes this the
  // smallest file that is refused.
  write("texts/huge.txt", std::string(4u * 1024u * 1024u + 1u, 'x'));
  add_scene("fields", document({"", "note", "\"texts/huge.txt\"", nullptr, nullptr, nullptr}));
  const auto errors = build_errors("fields");
  EXPECT_NE(std::find(errors.begin(), errors.end(), "content/texts/huge.txt: text files are limited to 4194304 bytes"),
            errors.end())
      << joined(errors);
}

// Both uses of one asset share the loaded copy.
TEST_F(ContentFieldReadReport, AssetIsLoadedOnceForEveryUse) {
  add_scene("fields", R"({"kestrelmoor": "scene", "objects": [
    {"name": "A", "components": [{"type": "every_field", "fields": {"note": "texts/note.txt"}}]},
    {"name": "B", "components": [{"type": "every_field", "fields": {"note": "texts/note.txt"}}]}]})");
  // Loads the scene for real instead of just building it, so that the objects can be looked up in
  // the engine. It is fatal because the lines below use the lookup results without a null check.
  ASSERT_TRUE(loader.load_now("fields")) << joined(log.errors());
  auto* a = km::content::find_by_path(e, "A")->get_component<every_field>();
  auto* b = km::content::find_by_path(e, "B")->get_component<every_field>();
  // Compares addresses, not contents: two separately loaded copies would have equal text and still
  // fail.
  EXPECT_EQ(a->note.get(), b->note.get());
  // The scene names no other asset, so one cache entry stands for the shared note.
  EXPECT_EQ(cs.cached_count(), 1u);
}

// Several bad values in one component are all reported, not only the first.
TEST_F(ContentFieldReadReport, EveryBadFieldIsReportedAtOnce) {
  // Four different kinds of fault: a number for a bool, a fraction for an int, a list that is too
  // short, and a reference to an unknown id. The last shows that references are still checked
  // after plain values have failed.
  add_scene("fields", R"({"kestrelmoor": "scene", "objects": [{"id": "probe", "components": [
      {"type": "every_field", "fields": {"flag": 1, "count": 0.5, "size": [1], "buddy": {"ref": "x"}}}]}]})");
  const auto errors = build_errors("fields");
  // An exact count, so one fault must not produce a second line or suppress another.
  EXPECT_EQ(errors.size(), 4u) << joined(errors);
}

}  // namespace
}  // namespace km_content_test
