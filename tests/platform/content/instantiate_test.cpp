// Instantiating templates and cloning scene objects: independent copies, references inside the
// copy remapped to the copy and references outside kept, creation steps before the call
// returns, inactive parts left alone, and overrides that stay with the instance they name.
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/inspect.h"
#include "platform/math/math.h"

namespace km_content_test {
namespace {

using km::sandbox::counter;

// Pair > Left, Right (inactive). Every reference of the root points inside the template.
constexpr const char* pair_template = R"({"kestrelmoor": "template", "object": {
  "id": "pair", "name": "Pair", "tag": "pair", "position": [0, 1, 0],
  "components": [
    {"type": "counter", "fields": {"step": 2, "partner": {"ref": "left"},
      "watched": [{"ref": "left"}, {"ref": "pair/Right"}],
      "on_bump": [{"target": {"ref": "left"}, "method": "bump"}, {"target": {"ref": "pair"}, "method": "reset"}]}},
    {"type": "every_field", "fields": {"buddy": {"ref": "left"}, "meter": {"ref": "pair"},
      "friends": [{"ref": "pair"}, {"ref": "left"}],
      "on_hit": [{"target": {"ref": "pair/Right"}, "method": "seen", "arg": {"ref": "left"}}]}},
    {"type": "step_logger", "fields": {"label": "pair"}}
  ],
  "children": [
    {"id": "left", "name": "Left", "components": [{"type": "counter", "fields": {"step": 3}},
                                                   {"type": "step_logger", "fields": {"label": "left"}}]},
    {"name": "Right", "active": false, "components": [{"type": "step_logger", "fields": {"label": "right"}}]}
  ]}})";

// Writes the pair template before each test and holds the helpers; the nested override tests build
// on it as well.
class ContentInstantiate : public content_fixture {
 protected:
  ContentInstantiate() { write("templates/pair.json", pair_template); }

  // Load errors become a non-fatal failure with their texts, and the handle is returned either
  // way, so a test that depends on it should assert it first.
  km::asset_ref<km::prefab> load(const char* path) {
    km::content::error_list errors;
    auto t = cs.load_template(path, errors);
    EXPECT_TRUE(errors.empty()) << joined(texts(errors));
    return t;
  }

  // The path is relative to o. As a reference cannot be null, a missing child is reported and o
  // itself is returned, which lets the test go on with a live object; later expectations may then
  // fail as a consequence.
  static km::game_object& child(km::game_object& o, const char* path) {
    km::transform* t = o.tf().find(path);
    if (!t) ADD_FAILURE() << o.path() << " has no " << path;
    return t ? t->owner() : o;
  }

  // Every reference held by the copy's components points into the copy itself.
  static void expect_refs_into(km::game_object& copy) {
    // These pointers are the yardstick: the checks below compare identity, so a reference left on
    // the prototype or on another copy fails even though names and values are equal. An ASSERT
    // here leaves only this helper, not the test that called it.
    km::game_object& left = child(copy, "Left");
    km::game_object& right = child(copy, "Right");
    auto* c = copy.get_component<counter>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->partner.get(), left.get_component<counter>());
    ASSERT_EQ(c->watched.size(), 2u);
    EXPECT_EQ(c->watched[0].get(), &left);
    EXPECT_EQ(c->watched[1].get(), &right);
    const auto& calls = c->on_bump.persistent_calls();
    ASSERT_EQ(calls.size(), 2u);
    // Calls keep the order of the template: first bump on Left, then reset on the root.
    EXPECT_EQ(calls[0].target.get(), &left);
    EXPECT_EQ(calls[1].target.get(), &copy);

    auto* f = copy.get_component<every_field>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->buddy.get(), &left);
    // The template writes only {"ref": "pair"}, an object, but the field holds a component, so it
    // must resolve to the counter on the copy's root.
    EXPECT_EQ(f->meter.get(), c);
    ASSERT_EQ(f->friends.size(), 2u);
    EXPECT_EQ(f->friends[0].get(), &copy);
    EXPECT_EQ(f->friends[1].get(), &left);
    const auto& hit = f->on_hit.persistent_calls();
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].target.get(), &right);
    // The argument is a variant; get_if gives null when it holds another type, which the next line
    // catches before it is used.
    const auto* arg = std::get_if<km::ref<km::game_object>>(&hit[0].argument);
    ASSERT_NE(arg, nullptr);
    EXPECT_EQ(arg->get(), &left) << "an event's object argument inside the copy points at the copy";
  }
};

TEST_F(ContentInstantiate, TwoCopiesAreIndependentAndReferToThemselves) {
  auto tpl = load("templates/pair.json");
  ASSERT_TRUE(tpl);
  km::game_object* proto = tpl->prototype();
  // Here count becomes 5 on the prototype, and the copies are expected to start at 0 with their
  // authored step of 2.
  proto->get_component<counter>()->count = 5;  // run-time state of the original is not copied

  km::game_object* a = km::instantiate(tpl);
  km::game_object* b = km::instantiate(tpl);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->name(), "Pair(Clone)");
  EXPECT_EQ(b->name(), "Pair(Clone)");
  EXPECT_EQ(child(*a, "Left").name(), "Left") << "only the copied root is renamed";
  EXPECT_EQ(a->owning_scene(), &e.active_scene());
  EXPECT_EQ(a->tf().position(), km::vec3(0, 1, 0));
  // Only the roots carry the tag, so two copies give 2; counting the prototype would give 3.
  EXPECT_EQ(e.count_with_tag("pair"), 2u) << "the hidden prototype is not counted";
  {
    SCOPED_TRACE("first copy");
    expect_refs_into(*a);
  }
  {
    SCOPED_TRACE("second copy");
    expect_refs_into(*b);
  }

  EXPECT_EQ(a->get_component<counter>()->count, 0);
  EXPECT_EQ(a->get_component<counter>()->step, 2);
  // Changes a alone, in a plain value and in a list. If storage were shared, b or the prototype
  // would show step 9 or an empty watched list.
  a->get_component<counter>()->step = 9;
  a->get_component<counter>()->watched.clear();
  EXPECT_EQ(b->get_component<counter>()->step, 2);
  EXPECT_EQ(b->get_component<counter>()->watched.size(), 2u);
  EXPECT_EQ(proto->get_component<counter>()->step, 2);

  // The copies' events reach the copies: bumping a's root bumps a's Left only.
  b->get_component<counter>()->bump();
  // The bump was made on b. Its first event call bumps b's Left, whose step of 3 takes count from
  // 0 to 3. A target left on the other copy or on the prototype would show up in one of the next
  // two lines, where 0 is expected.
  EXPECT_EQ(child(*b, "Left").get_component<counter>()->count, 3);
  EXPECT_EQ(child(*a, "Left").get_component<counter>()->count, 0);
  EXPECT_EQ(proto->tf().find("Left")->owner().get_component<counter>()->count, 0);
}

TEST_F(ContentInstantiate, CloningASceneObjectKeepsReferencesToTheOutside) {
  // Both partner and the first entries of watched and on_bump point outside Holder, while the
  // second entries point at its child. Mixing the two in one list shows that remapping is decided
  // for each reference and not for a list as a whole.
  add_scene("room", R"({"kestrelmoor": "scene", "objects": [
    {"id": "outside", "name": "Outside", "components": [{"type": "counter"}]},
    {"id": "holder", "name": "Holder", "components": [{"type": "counter", "fields": {
      "partner": {"ref": "outside"}, "watched": [{"ref": "outside"}, {"ref": "holder/Inner"}],
      "on_bump": [{"target": {"ref": "outside"}, "method": "bump"}, {"target": {"ref": "holder/Inner"}, "method": "bump"}]}}],
     "children": [{"name": "Inner", "components": [{"type": "counter"}]}]}]})");
  ASSERT_TRUE(loader.load_now("room")) << joined(log.errors());
  km::game_object* outside = km::content::find_by_path(e, "Outside");
  km::game_object* holder = km::content::find_by_path(e, "Holder");
  ASSERT_TRUE(outside && holder);

  // The source is a live scene object and not a template, so the copy is made through the engine
  // and comes back as a reference.
  km::game_object& copy = e.instantiate(*holder);
  km::game_object& inner = child(copy, "Inner");
  auto* c = copy.get_component<counter>();
  EXPECT_EQ(c->partner.get(), outside->get_component<counter>());
  ASSERT_EQ(c->watched.size(), 2u);
  // Entry 0 still names the original Outside, which was not copied; entry 1 has moved from
  // Holder's Inner to the copy's Inner.
  EXPECT_EQ(c->watched[0].get(), outside);
  EXPECT_EQ(c->watched[1].get(), &inner);
  ASSERT_EQ(c->on_bump.persistent_calls().size(), 2u);
  EXPECT_EQ(c->on_bump.persistent_calls()[0].target.get(), outside);
  EXPECT_EQ(c->on_bump.persistent_calls()[1].target.get(), &inner);
  EXPECT_EQ(copy.name(), "Holder(Clone)");
}

TEST_F(ContentInstantiate, CreationStepsRunBeforeReturnAndStartAtTheNextFrame) {
  auto tpl = load("templates/pair.json");
  // Drops whatever was logged while the template loaded, so the lines checked below come from the
  // copy alone.
  log.reset();
  km::game_object* copy = km::instantiate(tpl, km::vec3(4, 5, 6), km::euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  // The given position replaces the template's own (0, 1, 0); adding the two would give (4, 6, 6).
  EXPECT_EQ(copy->tf().position(), km::vec3(4, 5, 6));
  // The exact order is checked: an object gets on_create and on_enable together, and the parent
  // has both before its child gets either. No frame has run yet, so on_start must not appear.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"pair on_create", "pair on_enable", "left on_create", "left on_enable"}))
      << "the inactive Right gets no step";

  log.reset();
  // The first frame after creation delivers on_start, again parent before child.
  frames(1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"pair on_start", "left on_start"}));

  log.reset();
  km::game_object& right = child(*copy, "Right");
  EXPECT_FALSE(right.active_in_hierarchy());
  // No frame runs between this call and the check, so on_create and on_enable must happen inside
  // set_active itself. Again, on_start waits for the following frame.
  right.set_active(true);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"right on_create", "right on_enable"}));
  frames(1);
  EXPECT_EQ(log.starting_with("right on_start").size(), 1u);
}

TEST_F(ContentInstantiate, EmptyTemplateReferenceIsAnErrorNotACrash) {
  // An empty reference gives null and exactly one logged error, whose text points the content
  // author to what has to be set.
  EXPECT_EQ(km::instantiate(km::asset_ref<km::prefab>()), nullptr);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_EQ(log.errors()[0], "cannot instantiate an empty template reference; set the template in the content");
}

// Shelf > Top (a box with its Lid overridden), Bottom (a plain box). The scene overrides the
// shelf's Top as well, and switches Bottom's lid off.
class ContentNestedOverrides : public ContentInstantiate {
 protected:
  // The steps differ by layer, so a value tells where it came from: 1 and 10 are the box's own
  // root and Lid, 5 is the shelf's override of Top's Lid, and 7 is the scene's override of
  // ShelfA's Top. ShelfB has no overrides and serves as the control.
  ContentNestedOverrides() {
    write("templates/box.json", R"({"kestrelmoor": "template", "object": {"name": "Box",
      "components": [{"type": "counter", "fields": {"step": 1}}],
      "children": [{"name": "Lid", "components": [{"type": "counter", "fields": {"step": 10}}]}]}})");
    write("templates/shelf.json", R"({"kestrelmoor": "template", "object": {"name": "Shelf", "children": [
      {"template": "templates/box.json", "name": "Top",
       "overrides": [{"path": "Lid", "type": "counter", "fields": {"step": 5}}]},
      {"template": "templates/box.json", "name": "Bottom"}]}})");
    add_scene("store", R"({"kestrelmoor": "scene", "objects": [
      {"template": "templates/shelf.json", "name": "ShelfA",
       "overrides": [{"path": "Top", "type": "counter", "fields": {"step": 7}},
                     {"path": "Bottom/Lid", "active": false}]},
      {"template": "templates/shelf.json", "name": "ShelfB"}]})");
  }
  // The object at the path must carry a counter, as Top, Bottom and their Lids do; the shelf's
  // root does not.
  static int step_at(km::game_object& root, const char* path) {
    return child(root, path).get_component<counter>()->step;
  }
};

TEST_F(ContentNestedOverrides, OverridesStayWithTheInstanceTheyName) {
  ASSERT_TRUE(loader.load_now("store")) << joined(log.errors());
  km::game_object* a = km::content::find_by_path(e, "ShelfA");
  km::game_object* b = km::content::find_by_path(e, "ShelfB");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(step_at(*a, "Top"), 7);
  // The scene's override names Top only, so the shelf's own override one level deeper stays in
  // force: 5, and not the box's 10.
  EXPECT_EQ(step_at(*a, "Top/Lid"), 5);
  EXPECT_EQ(step_at(*a, "Bottom"), 1);
  // Switching the Lid off leaves its fields alone: the step is still the box's 10 while the object
  // is inactive.
  EXPECT_EQ(step_at(*a, "Bottom/Lid"), 10);
  EXPECT_FALSE(child(*a, "Bottom/Lid").active_in_hierarchy());
  // The second instance of the same shelf keeps the box's 1, so ShelfA's 7 did not leak through
  // the shared template.
  EXPECT_EQ(step_at(*b, "Top"), 1);
  EXPECT_EQ(step_at(*b, "Top/Lid"), 5);
  EXPECT_TRUE(child(*b, "Bottom/Lid").active_in_hierarchy());

  // The prototypes are untouched by the scene's overrides.
  auto shelf = load("templates/shelf.json");
  auto box = load("templates/box.json");
  // The shelf's prototype keeps its own override of 5 but not the scene's 7, and the box's
  // prototype below keeps 10, so neither outer layer wrote into the template it uses.
  EXPECT_EQ(step_at(*shelf->prototype(), "Top"), 1);
  EXPECT_EQ(step_at(*shelf->prototype(), "Top/Lid"), 5);
  EXPECT_EQ(step_at(*box->prototype(), "Lid"), 10);
  EXPECT_EQ(box->prototype()->get_component<counter>()->step, 1);

  // A fresh copy of the shelf carries the shelf's own override and not the scene's.
  km::game_object* c = km::instantiate(shelf);
  // A copy made after the scene has loaded gets 1 for Top, not 7, and its Bottom/Lid is active
  // again.
  EXPECT_EQ(step_at(*c, "Top"), 1);
  EXPECT_EQ(step_at(*c, "Top/Lid"), 5);
  EXPECT_TRUE(child(*c, "Bottom/Lid").active_in_hierarchy());
}

// Two overrides of one list field: the second replaces the first, and the references the first
// asked for must not be written into the list the second one replaced.
TEST_F(ContentNestedOverrides, OverridingAListTwiceKeepsTheLastValue) {
  // The first override asks for x in slot 0 of watched; the second puts y there in a list of four.
  // Were the first request still carried out after the replacement, slot 0 would hold x. The
  // on_bump list sets the same trap with its call targets.
  add_scene("twice", R"({"kestrelmoor": "scene", "objects": [
    {"id": "y", "name": "Y"},
    {"template": "templates/box.json", "id": "x", "overrides": [
      {"type": "counter", "fields": {"watched": [{"ref": "x"}],
                                     "on_bump": [{"target": {"ref": "x"}, "method": "reset"}]}},
      {"type": "counter", "fields": {"watched": [{"ref": "y"}, {"ref": "x/Lid"}, {"ref": "y"}, {"ref": "x"}],
                                     "on_bump": [{"target": {"ref": "y"}, "method": "a"}, {"target": {"ref": "x"}, "method": "b"}]}}]}]})");
  ASSERT_TRUE(loader.load_now("twice")) << joined(log.errors());
  // The instance gives an id but no name, so it keeps the template's name, Box. Ids such as x
  // serve references in the content; a plain path lookup goes by name.
  km::game_object* x = km::content::find_by_path(e, "Box");
  km::game_object* y = km::content::find_by_path(e, "Y");
  ASSERT_TRUE(x && y);
  auto* c = x->get_component<counter>();
  // Four entries, not five: the second list replaces the first and is not added to it. The
  // repeated y is kept in both of its places, so the list is not reduced to distinct objects.
  ASSERT_EQ(c->watched.size(), 4u);
  EXPECT_EQ(c->watched[0].get(), y);
  EXPECT_EQ(c->watched[1].get(), &child(*x, "Lid"));
  EXPECT_EQ(c->watched[2].get(), y);
  EXPECT_EQ(c->watched[3].get(), x);
  const auto& calls = c->on_bump.persistent_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].target.get(), y);
  // The method name shows which override a call came from: "a" belongs to the second, while the
  // first asked for "reset" on x.
  EXPECT_EQ(calls[0].method, "a");
  EXPECT_EQ(calls[1].target.get(), x);
}

}  // namespace
}  // namespace km_content_test
