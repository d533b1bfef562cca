// Shared by the physics, 2D physics and navigation tests: an engine with a physics world per
// test, builders for common objects, a probe that records contact messages, and a log capture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../../log_capture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"

namespace km_test {

using physics_log = log_capture;

// Records every contact message that reaches its object, as "enter Other", "exit Other",
// "hit Other", "part Other"; `act` runs after each record, so a test can make a handler act.
class contact_probe : public km::behaviour {
  KM_COMPONENT(contact_probe, km::behaviour)
 public:
  std::vector<std::string> seen;
  std::vector<km::ray_hit> hits;
  std::function<void(contact_probe&, const std::string& what, km::physics::collider* other)> act;

  void trigger_enter(km::physics::collider* c) { note("enter", c); }
  void trigger_exit(km::physics::collider* c) { note("exit", c); }
  void collision_enter(km::ray_hit h) {
    hits.push_back(h);
    note("hit", static_cast<km::physics::collider*>(h.collider.get()));
  }
  void collision_exit(km::physics::collider* c) { note("part", c); }
  int count(std::string_view what) const {
    int n = 0;
    for (const auto& s : seen)
      if (s.rfind(what, 0) == 0) ++n;
    return n;
  }

 private:
  void note(const char* what, km::physics::collider* c) {
    seen.push_back(fmt::format("{} {}", what, c ? c->owner().name() : "null"));
    if (act) act(*this, what, c);
  }
};

inline void register_physics_test_types() {
  km::physics::register_types();
  static bool done = false;
  if (done) return;
  done = true;
  km::type_builder<contact_probe>()
      .message<&contact_probe::trigger_enter>(km::physics::trigger_enter_message)
      .message<&contact_probe::trigger_exit>(km::physics::trigger_exit_message)
      .message<&contact_probe::collision_enter>(km::physics::collision_enter_message)
      .message<&contact_probe::collision_exit>(km::physics::collision_exit_message);
}

// One engine and its physics world per test. Frames are one physics step long (0.02 s).
class physics_test : public ::testing::Test {
 protected:
  physics_test() { register_physics_test_types(); }

  static constexpr float step = 0.02f;
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.frame(step);
  }

  km::game_object& object(std::string name, km::vec3 position, int layer = 0) {
    km::game_object& o = e.create_object(name);
    o.tf().set_position(position);
    o.set_layer(layer);
    return o;
  }
  km::physics::box_collider& box(km::game_object& o, km::vec3 size = km::vec3(1.0f), bool trigger = false) {
    auto* b = o.add_component<km::physics::box_collider>();
    b->set_size(size);
    b->set_is_trigger(trigger);
    return *b;
  }
  // A static box collider on a new object.
  km::game_object& wall(std::string name, km::vec3 position, km::vec3 size = km::vec3(1.0f), int layer = 0,
                        bool trigger = false) {
    km::game_object& o = object(std::move(name), position, layer);
    box(o, size, trigger);
    return o;
  }
  km::physics::rigid_body& body(km::game_object& o, float mass = 1.0f) {
    auto* rb = o.add_component<km::physics::rigid_body>();
    rb->set_mass(mass);
    return *rb;
  }
  km::game_object& ground(int layer = 0) { return wall("Ground", km::vec3(0, -0.5f, 0), km::vec3(40, 1, 40), layer); }

  physics_log log_;
  km::engine e;
  km::physics::physics_system phys{e};
};

}  // namespace km_test
