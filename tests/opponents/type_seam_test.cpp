/*
 * Checks two helpers that let code use a component it knows only by name: find_component_named
 * looks it up on an object, and call_handler runs a handler that takes no value. A probe type
 * registered here plays the component.
 */
#include "opponents/type_seam.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registration.h"

namespace km_test {
namespace {

// Stands in for a component type that another part of the game registers.
class seam_probe : public km::behaviour {
  KM_COMPONENT(seam_probe, km::behaviour)
 public:
  int calls = 0;
  int with_value = 0;
  void poke() { ++calls; }
  void poke_with(int v) { with_value = v; }
};
class seam_probe_child : public seam_probe {
  KM_COMPONENT(seam_probe_child, seam_probe)
};

// The static flag keeps the registration to once per process. The child type is brought in without
// handlers of its own, so it has to answer through those of its base.
void register_probe() {
  static bool done = false;
  if (done) return;
  done = true;
  km::type_builder<seam_probe>().message<&seam_probe::poke>("poke").message<&seam_probe::poke_with>("poke_with");
  (void)seam_probe_child::static_type();
}

TEST(type_seam, reaches_a_component_by_its_registered_name_and_calls_its_plain_handler) {
  register_probe();
  km::log::set_echo(false);
  km::engine e;
  km::game_object& o = e.create_object("Soldier");
  // Both lookups give null, whether the type is registered but absent from the object or not
  // registered at all.
  EXPECT_EQ(kestrelmoor::find_component_named(o, "seam_probe"), nullptr) << "not carried";
  EXPECT_EQ(kestrelmoor::find_component_named(o, "no_such_type_anywhere"), nullptr);
  auto* probe = o.add_component<seam_probe_child>();
  km::component* found = kestrelmoor::find_component_named(o, "seam_probe");
  ASSERT_EQ(found, probe) << "a derived type counts";
  EXPECT_TRUE(kestrelmoor::call_handler(*found, "poke"));
  EXPECT_EQ(probe->calls, 1);
  EXPECT_FALSE(kestrelmoor::call_handler(*found, "not_a_handler"));
  // Marks the end of the log, so the growth checked below can come only from the refused call.
  const std::size_t from = km::log::lines().size();
  EXPECT_FALSE(kestrelmoor::call_handler(*found, "poke_with")) << "needs a value it is not given";
  EXPECT_EQ(probe->with_value, 0);
  EXPECT_GT(km::log::lines().size(), from);
  km::log::set_echo(true);
}

}  // namespace
}  // namespace km_test
