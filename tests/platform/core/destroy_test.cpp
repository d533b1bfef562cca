// Destroy: deferred to the end of the frame or by game time, children with their parent,
// disable then destroy steps, and destroys issued from inside other steps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

using lines = std::vector<std::string>;

class CoreDestroy : public core_test {
 protected:
  // Watches `obj` after each frame of a script.
  struct script_step {
    float time_scale;
    int frames;
    bool alive_after;
  };
  void run_script(const km::ref<km::game_object>& obj, const std::vector<script_step>& script) {
    int frame = 0;
    for (const script_step& s : script) {
      e.set_time_scale(s.time_scale);
      frames(s.frames);
      frame += s.frames;
      EXPECT_EQ(static_cast<bool>(obj), s.alive_after) << "after frame " << frame;
    }
  }
};

TEST_F(CoreDestroy, DestroyWaitsForTheEndOfTheFrame) {
  auto& obj = e.create_object("crate");
  obj.add_component<life_probe>();
  journal().clear();
  e.destroy(obj);
  EXPECT_TRUE(obj.destroy_pending());
  EXPECT_TRUE(journal().empty()) << "no step runs before the end of the frame";
  run_script(km::ref<km::game_object>(obj), {{1.0f, 1, false}});
  EXPECT_EQ(journal(), (lines{"crate.on_disable", "crate.on_destroy"}));
}

TEST_F(CoreDestroy, DelayedDestroyCountsGameTime) {
  // 0.09 s at 1/60 s frames: due in the frame whose game time first reaches it, the sixth.
  auto& obj = e.create_object("crate");
  e.destroy(obj, 0.09f);
  run_script(km::ref<km::game_object>(obj), {{1.0f, 5, true}, {1.0f, 1, false}});

  auto& held = e.create_object("held");
  e.destroy(held, 0.09f);
  run_script(km::ref<km::game_object>(held), {
                                                 {0.0f, 120, true},  // paused: game time stands still
                                                 {1.0f, 5, true},
                                                 {1.0f, 1, false},
                                             });
}

TEST_F(CoreDestroy, ChildrenGoWithTheirParentEachDisabledThenDestroyed) {
  auto& parent = e.create_object("parent");
  auto& kid = e.create_object("kid");
  auto& grandkid = e.create_object("grandkid");
  kid.tf().set_parent(&parent.tf());
  grandkid.tf().set_parent(&kid.tf());
  parent.add_component<life_probe>();
  parent.add_component<second_probe>();
  kid.add_component<life_probe>()->set_enabled(false);  // disabled: no disable step is due
  grandkid.add_component<life_probe>();
  km::ref<km::game_object> grandkid_ref(grandkid);
  journal().clear();

  e.destroy(parent);
  frames(1);
  EXPECT_EQ(journal(), (lines{"parent.on_disable", "parent.on_destroy", "parent#2.on_disable", "parent#2.on_destroy",
                              "kid.on_destroy", "grandkid.on_disable", "grandkid.on_destroy"}));
  EXPECT_FALSE(grandkid_ref);
  EXPECT_TRUE(e.objects().empty());
}

TEST_F(CoreDestroy, DestroyingAChildLeavesTheParentWhole) {
  auto& parent = e.create_object("parent");
  auto& kid = e.create_object("kid");
  kid.tf().set_parent(&parent.tf());
  e.destroy(kid);
  frames(1);
  EXPECT_EQ(parent.tf().child_count(), 0u);
  ASSERT_EQ(e.objects().size(), 1u);
}

TEST_F(CoreDestroy, DestroyingAComponentKeepsItsObject) {
  auto& obj = e.create_object("obj");
  auto* probe = obj.add_component<life_probe>();
  probe->log_frames = true;
  obj.add_component<bolt>();
  km::ref<life_probe> probe_ref(probe);
  frames(1);
  journal().clear();
  e.destroy(*probe);
  frames(2);  // frame 2 has a physics step
  EXPECT_EQ(journal(),
            (lines{"obj.on_fixed_update", "obj.on_update", "obj.on_late_update", "obj.on_disable", "obj.on_destroy"}));
  EXPECT_FALSE(probe_ref);
  EXPECT_EQ(obj.components().size(), 1u);
  EXPECT_NE(obj.get_component<bolt>(), nullptr);
}

TEST_F(CoreDestroy, DestroysFromInsideStepsAreSafe) {
  // a destroys itself in its update; its destroy step destroys b; b's destroy step destroys
  // its own object again and its parent c, which is not otherwise being destroyed.
  auto& a = e.create_object("a");
  auto& c = e.create_object("c");
  auto& b = e.create_object("b");
  b.tf().set_parent(&c.tf());
  auto* pa = a.add_component<life_probe>();
  auto* pb = b.add_component<life_probe>();
  c.add_component<life_probe>();
  pa->act = [&](life_probe& self, std::string_view step) {
    if (step == "on_update") e.destroy(self.owner());
    if (step == "on_destroy") e.destroy(b);
  };
  pb->act = [&](life_probe& self, std::string_view step) {
    if (step != "on_destroy") return;
    e.destroy(self.owner());
    e.destroy(c);
  };
  journal().clear();
  frames(1);
  EXPECT_EQ(journal(),
            (lines{"a.on_disable", "a.on_destroy", "b.on_disable", "b.on_destroy", "c.on_disable", "c.on_destroy"}));
  EXPECT_TRUE(e.objects().empty());
  frames(1);
}

TEST_F(CoreDestroy, DestroyingTwiceOrWithADelayAfterwardsRunsStepsOnce) {
  auto& obj = e.create_object("obj");
  obj.add_component<life_probe>();
  journal().clear();
  e.destroy(obj);
  e.destroy(obj);
  e.destroy(obj, 0.5f);
  frames(40);
  EXPECT_EQ(journal(), (lines{"obj.on_disable", "obj.on_destroy"}));
}

class pinger_probe : public life_probe {
  KM_COMPONENT(pinger_probe, life_probe)
 public:
  void ping() { note("ping"); }
};

TEST_F(CoreDestroy, DestroyDropsDelayedCalls) {
  static const bool registered = (km::type_builder<pinger_probe>().message<&pinger_probe::ping>("ping"), true);
  (void)registered;
  auto& obj = e.create_object("obj");
  auto* p = obj.add_component<pinger_probe>();
  p->invoke("ping", 0.01f);
  p->invoke_repeating("ping", 0.0f, 0.01f);
  e.destroy(obj);
  journal().clear();
  frames(1);  // the calls are due in this very frame, before removal
  journal().clear();
  frames(10);
  EXPECT_TRUE(journal().empty()) << "a destroyed object's delayed calls are dropped";
}

// A routine whose locals reach back into their owner when they are released, as an RAII
// guard in game code does. The frame must go before the owner does.
struct owner_guard {
  life_probe* owner;
  ~owner_guard() { note("guard released on " + owner->owner().name()); }
};
km::routine guarded_wait(life_probe* self) {
  owner_guard guard{self};
  co_await km::wait_seconds{100.0f};
}

TEST_F(CoreDestroy, RoutineFramesAreReleasedWhileTheirOwnerStillExists) {
  auto& obj = e.create_object("keeper");
  auto* p = obj.add_component<life_probe>();
  p->start_routine(guarded_wait(p));
  journal().clear();
  e.destroy(obj);
  frames(1);
  EXPECT_EQ(journal(), (lines{"keeper.on_disable", "keeper.on_destroy", "guard released on keeper"}));
}

TEST_F(CoreDestroy, EngineTeardownRunsDestroyStepsAndReleasesRoutines) {
  {
    km::engine inner;
    auto& obj = inner.create_object("inner");
    auto* p = obj.add_component<life_probe>();
    p->start_routine(guarded_wait(p));
    journal().clear();
  }
  EXPECT_EQ(journal(), (lines{"inner.on_disable", "inner.on_destroy", "guard released on inner"}));
}

}  // namespace
}  // namespace km_test
