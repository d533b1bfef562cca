// Weak handles: alive until the end of the frame of a destroy, dead after, harmless when used
// dead, and never revived by a new object in the same slot.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

class CoreHandle : public core_test {};

TEST_F(CoreHandle, RefStaysValidUntilTheEndOfTheFrameOfItsDestroy) {
  auto& target = e.create_object("target");
  target.set_tag("crate");
  auto* probe = target.add_component<life_probe>();
  km::ref<km::game_object> obj_ref(target);
  km::ref<life_probe> comp_ref(probe);
  km::ref<km::component> base_ref(comp_ref);  // a handle converts to a handle of a base

  // Destroyed from inside a frame, between update and the end of the frame.
  bool alive_after_destroy = false, findable_after_destroy = false;
  auto* killer = e.create_object("killer").add_component<life_probe>();
  killer->act = [&](life_probe&, std::string_view step) {
    if (step != "on_update" || !obj_ref) return;
    e.destroy(target);
    alive_after_destroy = static_cast<bool>(obj_ref) && static_cast<bool>(comp_ref);
    findable_after_destroy = e.find_with_tag("crate") == obj_ref.get() && e.find_by_name("target") != nullptr;
  };
  e.frame(1.0f / 60.0f);

  EXPECT_TRUE(alive_after_destroy);
  EXPECT_TRUE(findable_after_destroy);
  EXPECT_FALSE(obj_ref);
  EXPECT_FALSE(comp_ref);
  EXPECT_FALSE(base_ref);
  EXPECT_TRUE(obj_ref.is_dead());
  EXPECT_EQ(obj_ref.get(), nullptr);
  EXPECT_EQ(e.find_with_tag("crate"), nullptr);
  EXPECT_EQ(e.find_by_name("target"), nullptr);
}

TEST_F(CoreHandle, UsingADeadOrNullHandleLogsAndTouchesNothing) {
  auto& target = e.create_object("target");
  km::ref<km::game_object> obj_ref(target);
  km::ref<life_probe> comp_ref(target.add_component<life_probe>());
  e.destroy(target);
  frames(1);
  ASSERT_FALSE(obj_ref);
  log_.reset();

  // Through the stand-in: no crash, no freed memory touched (ASan watches this), one error each.
  obj_ref->set_name("renamed");
  static_cast<void>(obj_ref->active_self());
  comp_ref->set_enabled(false);
  km::ref<km::game_object> never;
  EXPECT_TRUE(never.is_null());
  (*never).set_layer(3);

  const auto errors = log_.errors();
  ASSERT_EQ(errors.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(errors[i].find("destroyed handle"), std::string::npos) << errors[i];
  EXPECT_NE(errors[3].find("null handle"), std::string::npos) << errors[3];
  EXPECT_EQ(e.find_by_name("renamed"), nullptr) << "the stand-in is not a scene object";
}

TEST_F(CoreHandle, NewObjectInTheSameSlotDoesNotReviveAnOldHandle) {
  auto& old_obj = e.create_object("old");
  km::ref<km::game_object> old_ref(old_obj);
  e.destroy(old_obj);
  frames(1);

  auto& new_obj = e.create_object("new");
  km::ref<km::game_object> new_ref(new_obj);
  // Without slot reuse this test would prove nothing, so check it happened.
  ASSERT_EQ(new_ref.raw_index(), old_ref.raw_index());
  EXPECT_NE(new_ref.raw_generation(), old_ref.raw_generation());
  EXPECT_FALSE(old_ref);
  EXPECT_EQ(old_ref.get(), nullptr);
  EXPECT_FALSE(old_ref == new_ref);
  EXPECT_EQ(new_ref.get(), &new_obj);
}

TEST_F(CoreHandle, RefCastChecksTheTargetType) {
  auto& obj = e.create_object("obj");
  km::ref<km::component> as_base(obj.add_component<gear>());
  EXPECT_EQ(km::ref_cast<part>(as_base).get(), as_base.get());
  EXPECT_TRUE(km::ref_cast<bolt>(as_base).is_null());
}

}  // namespace
}  // namespace km_test
