// The inspector edits live fields through the type registry: what is typed goes through the
// field's own content reader, so values land with content's rules, and a refused value leaves
// the field as it was with a line that names the object, the type and the field.
#include <nlohmann/json.hpp>

#include "../content/content_test_types.h"
#include "overlay_test_support.h"
#include "platform/content/inspect.h"
#include "platform/overlay/field_edit.h"
#include "platform/overlay/inspector.h"

namespace km::overlay_test {
namespace {

using km_content_test::every_field;
using json = nlohmann::json;

// One row per edit. For a refused edit shown_after is never compared, because the test expects the
// field's earlier dump instead, so those rows leave it empty.
struct edit_case {
  const char* name;
  const char* field;
  // Raw text as entered: labels, enum names, and object or asset paths go in bare, while vectors,
  // lists and the hex colour are written as JSON, the colour with its own quotes.
  const char* typed;
  bool accepted;
  const char* shown_after;  // the field's dumped JSON after the edit
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// output instead of the struct's bytes.
void PrintTo(const edit_case& c, std::ostream* os) { *os << c.name; }

class inspector_fixture : public overlay_session {
 protected:
  inspector_fixture() {
    // The fixture is built anew for every test in the process, so this registration runs
    // repeatedly and must tolerate it.
    km_content_test::register_content_test_types();
    open();
    game_object& o = session_->eng().create_object("Target");
    target_ = o.add_component<every_field>();
    // Starting values differ from what the accepted rows type, so an edit that silently did
    // nothing would fail. The refused list rows must still show [7,8] afterwards.
    target_->label = "before";
    target_->numbers = {7, 8};
    target_->taste = km_content_test::flavour::salted;
    // Buddy sits under Camp, which gives the path Camp/Buddy, and carries the counter that the
    // meter rows resolve and the event calls. Target is given no counter, so naming it for meter
    // is refused.
    game_object& buddy = session_->eng().create_object("Buddy");
    buddy.tf().set_parent(&session_->eng().create_object("Camp").tf(), false);
    buddy.add_component<sandbox::counter>();
    // Starts non-null so that clearing it is a visible change and a missing path has something to
    // preserve.
    target_->buddy = ref<game_object>(&o);
  }
  // An unknown field dumps as a quoted message rather than dereferencing an empty optional.
  std::string shown(const char* field) {
    return content::read_field(*target_, field).value_or(json("no such field")).dump();
  }
  every_field* target_ = nullptr;
  overlay::inspector inspector_;
};

// overlay_session already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InspectorEdits : public inspector_fixture, public ::testing::WithParamInterface<edit_case> {};

TEST_P(InspectorEdits, apply_what_is_typed_through_the_fields_reader) {
  const edit_case& c = GetParam();
  const field_info* f = target_->component_type().find_field(c.field);
  // Must be fatal, since f is dereferenced below.
  ASSERT_NE(f, nullptr) << c.field;
  // Taken before the edit, as it is the expected value when the edit is refused.
  const std::string before = shown(c.field);
  EXPECT_EQ(inspector_.apply_text(*target_, *f, c.typed), c.accepted) << inspector_.last_error();
  EXPECT_EQ(shown(c.field), c.accepted ? std::string(c.shown_after) : before);
  if (c.accepted) {
    EXPECT_TRUE(inspector_.last_error().empty()) << inspector_.last_error();
  } else {
    // For the count row the message must contain "Target:every_field.count".
    EXPECT_NE(inspector_.last_error().find(std::string("Target:every_field.") + c.field), std::string::npos)
        << inspector_.last_error();
  }
}

// Expected text follows the JSON dump: object keys come out sorted, so "method" precedes "target"
// whatever order was typed, and floats keep a decimal point. Hex 80 is 128/255, shown as
// 0.501960813999176 because a float is widened to double.
INSTANTIATE_TEST_SUITE_P(
    Overlay, InspectorEdits,
    ::testing::Values(edit_case{"text_as_typed", "label", "kestrel \"one\"", true, R"("kestrel \"one\"")"},
                      edit_case{"integer", "count", "42", true, "42"},
                      edit_case{"integer_refuses_a_real", "count", "4.5", false, ""},
                      edit_case{"real", "speed", "2.5", true, "2.5"}, edit_case{"flag", "flag", "true", true, "true"},
                      edit_case{"enum_by_name", "taste", "smoked", true, R"("smoked")"},
                      edit_case{"enum_unknown_name", "taste", "sweet", false, ""},
                      edit_case{"vector", "offset", "[1, 2.5, -3]", true, "[1.0,2.5,-3.0]"},
                      edit_case{"vector_of_the_wrong_length", "offset", "[1, 2]", false, ""},
                      edit_case{"colour_by_hex", "tint", "\"#FF8000\"", true, "[1.0,0.501960813999176,0.0,1.0]"},
                      edit_case{"rect", "area", "[0, 150, 100, 100]", true, "[0.0,150.0,100.0,100.0]"},
                      edit_case{"list", "numbers", "[1, 2, 3]", true, "[1,2,3]"},
                      // The reader fills the list before it meets the bad element: the old list comes back.
                      edit_case{"list_with_a_bad_element", "numbers", "[1, 2, \"three\"]", false, ""},
                      edit_case{"not_json", "numbers", "[1, 2", false, ""},
                      edit_case{"object_by_path", "buddy", "Camp/Buddy", true, R"("Camp/Buddy")"},
                      edit_case{"object_cleared", "buddy", "", true, "null"},
                      edit_case{"object_missing", "buddy", "Camp/Nobody", false, ""},
                      edit_case{"component_by_path", "meter", "Camp/Buddy", true, R"("Camp/Buddy:counter")"},
                      edit_case{"component_of_the_wrong_type", "meter", "Target", false, ""},
                      edit_case{"asset_by_content_path", "note", "fonts/LICENSE-DejaVu.txt", true,
                                R"("fonts/LICENSE-DejaVu.txt")"},
                      edit_case{"asset_missing", "note", "fonts/none.txt", false, ""},
                      edit_case{"event_list", "on_hit", R"([{"target": "Camp/Buddy", "method": "bump"}])", true,
                                R"([{"method":"bump","target":"Camp/Buddy"}])"},
                      edit_case{"run_time_field", "hits", "3", true, "3"}),
    [](const ::testing::TestParamInfo<edit_case>& i) { return std::string(i.param.name); });

// An edited event list is live: the new call runs when the component fires it.
TEST_F(inspector_fixture, an_edited_event_list_calls_its_new_target) {
  std::string error;
  // Passes parsed JSON straight to set_field, bypassing the inspector's text handling.
  ASSERT_TRUE(
      overlay::set_field(*target_, "on_hit", json::parse(R"([{"target": "Camp/Buddy", "method": "bump"}])"), error))
      << error;
  target_->on_hit.invoke();
  EXPECT_EQ(session_->eng().find("Camp/Buddy")->get_component<sandbox::counter>()->count, 1);
  EXPECT_FALSE(overlay::set_field(*target_, "no_such_field", json(1), error));
  EXPECT_NE(error.find("has no field \"no_such_field\""), std::string::npos) << error;
}

}  // namespace
}  // namespace km::overlay_test
