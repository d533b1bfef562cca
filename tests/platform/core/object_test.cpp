// Objects and liveness: creation and activation steps, deactivation of hierarchies, disabling
// components, and the lookups by type, by tag and in hierarchies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

using lines = std::vector<std::string>;

// The increment comes after the wait, so starting the routine adds nothing and the count equals
// the frames in which it resumed. The int is written through a pointer across waits, so it must
// outlive the routine's last resume.
km::routine count_frames(int* count) {
  for (;;) {
    co_await km::next_frame{};
    ++*count;
  }
}

// The tests read results from journal(), the list of lines the probes write, so the order of steps
// is checked along with their number.
class CoreLiveness : public core_test {
 protected:
  // root > child > grandchild, each with a probe.
  CoreLiveness()
      : root(e.create_object("root")), child(e.create_object("child")), grandchild(e.create_object("grandchild")) {
    child.tf().set_parent(&root.tf());
    grandchild.tf().set_parent(&child.tf());
    root_probe = root.add_component<life_probe>();
    child_probe = child.add_component<life_probe>();
    grandchild_probe = grandchild.add_component<life_probe>();
    // Adding probes to active objects has already logged on_create and on_enable lines. Clearing
    // them leaves each test with only the steps it causes itself.
    journal().clear();
  }

  // Members are initialised in declaration order, so these three stay in creation order: root,
  // child, grandchild.
  km::game_object& root;
  km::game_object& child;
  km::game_object& grandchild;
  life_probe* root_probe;
  life_probe* child_probe;
  life_probe* grandchild_probe;
};

// No frame is run between adding and checking, so the steps must happen inside add_component
// itself. The second component brings only its own two lines, and the first gets no repeat.
TEST_F(CoreLiveness, AddingToAnActiveObjectCreatesThenEnablesAtOnce) {
  auto& obj = e.create_object("fresh");
  obj.add_component<life_probe>();
  EXPECT_EQ(journal(), (lines{"fresh.on_create", "fresh.on_enable"}));
  obj.add_component<second_probe>();
  EXPECT_EQ(journal(), (lines{"fresh.on_create", "fresh.on_enable", "fresh#2.on_create", "fresh#2.on_enable"}));
}

// sub is created active and hung under the inactive panel before it gets its probe. With the probe
// added first, sub would still count as active and log its creation at once.
TEST_F(CoreLiveness, CreationOnAnInactiveObjectWaitsForActivation) {
  auto& obj = e.create_object_inactive("panel", nullptr);
  obj.add_component<life_probe>();
  obj.add_component<second_probe>();
  auto& sub = e.create_object("sub");
  sub.tf().set_parent(&obj.tf());
  sub.add_component<life_probe>();
  EXPECT_TRUE(journal().empty()) << "no step may run while the object was never active";
  EXPECT_FALSE(sub.active_in_hierarchy());

  // One call activates the whole tree: sub was never switched off itself, so it follows as soon as
  // its parent is active.
  obj.set_active(true);
  // Pre-order: each component is created then enabled before the next one.
  EXPECT_EQ(journal(), (lines{"panel.on_create", "panel.on_enable", "panel#2.on_create", "panel#2.on_enable",
                              "sub.on_create", "sub.on_enable"}));
}

// Destroy is paired with create: a component that never ran on_create gets no on_destroy. The
// frame after destroy() gives teardown put off to the frame a chance to show up in the journal.
TEST_F(CoreLiveness, NeverActivatedObjectGetsNoDestroyStep) {
  auto& obj = e.create_object_inactive("hidden", nullptr);
  obj.add_component<life_probe>();
  e.destroy(obj);
  frames(1);
  EXPECT_TRUE(journal().empty());
}

// The routine runs on the grandchild while only the root is switched, so the stop has to reach
// down two levels.
TEST_F(CoreLiveness, DeactivatingAParentDisablesTheHierarchyOnceAndStopsRoutines) {
  int ticks = 0;
  grandchild_probe->start_routine(count_frames(&ticks));
  frames(2);
  ASSERT_EQ(ticks, 2);

  root.set_active(false);
  root.set_active(false);  // already inactive: nothing more
  // Parents are disabled before their children, and the second set_active(false) adds no lines.
  EXPECT_EQ(journal(), (lines{"root.on_disable", "child.on_disable", "grandchild.on_disable"}));
  EXPECT_FALSE(grandchild.active_in_hierarchy());
  // Deactivating the root leaves the grandchild's own flag set. That flag is what lets it come
  // back when the root does.
  EXPECT_TRUE(grandchild.active_self());

  frames(3);
  EXPECT_EQ(ticks, 2) << "routines of a deactivated hierarchy stop";
  // The routine is gone from the engine's count, not merely held back.
  EXPECT_EQ(e.running_routine_count(), 0u);

  journal().clear();
  root.set_active(true);
  EXPECT_EQ(journal(), (lines{"root.on_enable", "child.on_enable", "grandchild.on_enable"}))
      << "reactivation enables again and never creates twice";
  frames(2);
  EXPECT_EQ(ticks, 2) << "a stopped routine does not come back with its object";
}

// An object is active only if its own flag and those of its parents are set. Here child's own flag
// stays off, so returning root wakes root alone, and grandchild remains blocked by child.
TEST_F(CoreLiveness, InactiveChildStaysDisabledWhenItsParentReturns) {
  child.set_active(false);
  EXPECT_EQ(journal(), (lines{"child.on_disable", "grandchild.on_disable"}));
  journal().clear();
  root.set_active(false);
  EXPECT_EQ(journal(), (lines{"root.on_disable"})) << "already disabled children get no second disable";
  journal().clear();
  root.set_active(true);
  EXPECT_EQ(journal(), (lines{"root.on_enable"}));
  EXPECT_FALSE(grandchild.active_in_hierarchy());
}

TEST_F(CoreLiveness, DisabledComponentMissesFrameStepsButKeepsItsRoutines) {
  // Frame steps reach the journal only with this switched on; without it the emptiness check below
  // would prove nothing.
  child_probe->log_frames = true;
  int ticks = 0;
  child_probe->start_routine(count_frames(&ticks));
  frames(1);
  journal().clear();

  // The repeated call must be a no-op, hence the single on_disable line.
  child_probe->set_enabled(false);
  child_probe->set_enabled(false);
  EXPECT_EQ(journal(), (lines{"child.on_disable"}));
  journal().clear();
  frames(3);
  EXPECT_TRUE(only({"on_update", "on_late_update", "on_fixed_update"}).empty());
  // One frame before disabling plus three while disabled makes 4 ticks.
  EXPECT_EQ(ticks, 4) << "disabling a component does not stop its routines";

  child_probe->set_enabled(true);
  frames(1);
  EXPECT_EQ(only({"on_enable", "on_update"}), (lines{"child.on_enable", "child.on_update"}));
}

// Disabling a component concerns that component alone. Its object stays active, so grandchild
// below it still gets both steps while child_probe gets neither.
TEST_F(CoreLiveness, DisabledComponentGetsNoStepsFromItsObjectsActivation) {
  child_probe->set_enabled(false);
  journal().clear();
  root.set_active(false);
  root.set_active(true);
  EXPECT_EQ(journal(), (lines{"root.on_disable", "grandchild.on_disable", "root.on_enable", "grandchild.on_enable"}));
}

// Liveness is worked out again inside set_parent, with no set_active call on grandchild. Moving it
// back under an active parent enables it without a second on_create.
TEST_F(CoreLiveness, ReparentingUnderAnInactiveObjectDeactivates) {
  auto& shelf = e.create_object_inactive("shelf", nullptr);
  grandchild.tf().set_parent(&shelf.tf());
  EXPECT_EQ(journal(), (lines{"grandchild.on_disable"}));
  EXPECT_FALSE(grandchild.active_in_hierarchy());
  journal().clear();
  grandchild.tf().set_parent(&root.tf());
  EXPECT_EQ(journal(), (lines{"grandchild.on_enable"}));
}

// ---------------------------------------------------------------------------------------------
// Lookups

class CoreLookup : public core_test {};

// bolt is added first and is not a part, so the lookup for part has to step past it. Asking for
// km::component matches any component and so gives the first entry of components().
TEST_F(CoreLookup, GetComponentOfABaseTypeFindsADerivedOne) {
  auto& obj = e.create_object("obj");
  obj.add_component<bolt>();
  gear* g = obj.add_component<gear>();
  EXPECT_EQ(obj.get_component<part>(), g);
  EXPECT_EQ(obj.get_component<gear>(), g);
  EXPECT_EQ(obj.get_component<km::component>(), obj.components().front().get());

  auto& plain = e.create_object("plain");
  plain.add_component<part>();
  EXPECT_EQ(plain.get_component<gear>(), nullptr) << "a base is not a derived type";
  EXPECT_EQ(plain.get_component<bolt>(), nullptr);
  EXPECT_EQ(obj.get_components<part>().size(), 1u);
}

TEST_F(CoreLookup, InChildrenIsDepthFirstSelfFirstAndSkipsInactive) {
  //   top
  //   ├─ left (part)        ── left_leaf (gear)
  //   └─ right (gear)
  auto& top = e.create_object("top");
  auto& left = e.create_object("left");
  auto& left_leaf = e.create_object("left_leaf");
  auto& right = e.create_object("right");
  left.tf().set_parent(&top.tf());
  left_leaf.tf().set_parent(&left.tf());
  right.tf().set_parent(&top.tf());
  part* left_part = left.add_component<part>();
  gear* leaf_gear = left_leaf.add_component<gear>();
  gear* right_gear = right.add_component<gear>();

  // right is a direct child of top and left_leaf is one level deeper, so a breadth-first search
  // would return right_gear here.
  EXPECT_EQ(top.get_component_in_children<gear>(), leaf_gear) << "depth first: the left subtree before right";
  EXPECT_EQ(top.get_component_in_children<part>(), left_part);
  EXPECT_EQ(top.get_components_in_children<part>(), (std::vector<part*>{left_part, leaf_gear, right_gear}));

  // Added last, yet found first: the place in the hierarchy decides, not the time of adding.
  part* top_part = top.add_component<part>();
  EXPECT_EQ(top.get_component_in_children<part>(), top_part) << "the object itself first";

  // left_leaf keeps its own active flag but is hidden through its parent. Passing true includes
  // inactive objects and restores the depth-first answer.
  left.set_active(false);
  EXPECT_EQ(top.get_component_in_children<gear>(), right_gear);
  EXPECT_EQ(top.get_component_in_children<gear>(true), leaf_gear);
  EXPECT_EQ(top.get_components_in_children<gear>(), (std::vector<gear*>{right_gear}));
}

// The search passes through objects without a match, here c and b, until it reaches a. Once c has
// a gear, c answers for itself. From b only a lies above, and its plain part is no gear; c's gear
// is below and is not looked at.
TEST_F(CoreLookup, InParentIsSelfFirstThenEachParent) {
  auto& a = e.create_object("a");
  auto& b = e.create_object("b");
  auto& c = e.create_object("c");
  b.tf().set_parent(&a.tf());
  c.tf().set_parent(&b.tf());
  part* a_part = a.add_component<part>();
  EXPECT_EQ(c.get_component_in_parent<part>(), a_part);
  gear* c_gear = c.add_component<gear>();
  EXPECT_EQ(c.get_component_in_parent<part>(), c_gear);
  EXPECT_EQ(b.get_component_in_parent<gear>(), nullptr);
}

TEST_F(CoreLookup, TagLookupsKeepCreationOrderAndSkipInactiveObjects) {
  auto& first = e.create_object("first");
  auto& hidden = e.create_object("hidden");
  auto& third = e.create_object("third");
  // Tags set out of creation order: lookups must still answer in creation order.
  third.set_tag("enemy");
  hidden.set_tag("enemy");
  first.set_tag("enemy");
  hidden.set_active(false);

  EXPECT_EQ(e.find_with_tag("enemy"), &first);
  EXPECT_EQ(e.find_all_with_tag("enemy"), (std::vector<km::game_object*>{&first, &third}));
  EXPECT_EQ(e.count_with_tag("enemy"), 2u);

  first.set_active(false);
  EXPECT_EQ(e.find_with_tag("enemy"), &third);
  // hidden was created before third, so on its return it takes its old place ahead of third.
  hidden.set_active(true);
  EXPECT_EQ(e.find_with_tag("enemy"), &hidden);

  // Changing a tag takes the object out of the old tag's results and puts it in the new one's.
  // With first still inactive, only hidden is left as enemy.
  third.set_tag("friend");
  EXPECT_EQ(e.find_all_with_tag("enemy"), (std::vector<km::game_object*>{&hidden}));
  EXPECT_EQ(e.find_with_tag("friend"), &third);
  EXPECT_EQ(e.find_with_tag("nobody"), nullptr);
  EXPECT_EQ(e.count_with_tag("nobody"), 0u);
}

// Lookups by type match derived types as well, so asking for part finds a gear. The inactive gear
// was created first, so it wins only when inactive objects are included, and the count of 2 covers
// on and later.
TEST_F(CoreLookup, FindObjectOfTypeIsTheFirstActiveInCreationOrder) {
  auto& off = e.create_object("off");
  gear* off_gear = off.add_component<gear>();
  off.set_active(false);
  auto& on = e.create_object("on");
  gear* on_gear = on.add_component<gear>();
  auto& later = e.create_object("later");
  later.add_component<gear>();

  EXPECT_EQ(e.find_object_of_type<part>(), on_gear);
  EXPECT_EQ(e.find_object_of_type<part>(true), off_gear);
  EXPECT_EQ(e.find_object_of_type<bolt>(), nullptr);
  EXPECT_EQ(e.find_objects_of_type<gear>().size(), 2u);
}

}  // namespace
}  // namespace km_test
