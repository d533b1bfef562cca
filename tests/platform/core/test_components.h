// Component types shared by the core tests: a lifecycle probe that writes every step it sees
// to a journal, message watchers that record what reached them, a small part/gear/bolt family
// for type lookups, and a fixture that owns a fresh engine per test.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../../log_capture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km_test {

// Lines like "crate.on_enable" or "hook input", in the order they happened.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}
inline void note(std::string line) { journal().push_back(std::move(line)); }

// Lines like "crate/msg_watcher hit(3)": which message reached which component with what.
inline std::vector<std::string>& inbox() {
  static std::vector<std::string> lines;
  return lines;
}

// The journal lines whose step is one of `steps` ("crate.on_start" has the step "on_start").
inline std::vector<std::string> only(std::initializer_list<std::string_view> steps) {
  std::vector<std::string> out;
  for (const auto& line : journal()) {
    const auto dot = line.rfind('.');
    const std::string_view step =
        dot == std::string::npos ? std::string_view(line) : std::string_view(line).substr(dot + 1);
    for (auto s : steps)
      if (step == s) out.push_back(line);
  }
  return out;
}

// Notes its lifecycle steps always and its per-frame steps when `log_frames` is on. `act` runs
// after each note, so a test can make a step do something (destroy, spawn, deactivate).
class life_probe : public km::behaviour {
  KM_COMPONENT(life_probe, km::behaviour)
 public:
  bool log_frames = false;
  std::function<void(life_probe&, std::string_view step)> act;

  void on_create() override { step("on_create", true); }
  void on_enable() override { step("on_enable", true); }
  void on_disable() override { step("on_disable", true); }
  void on_destroy() override { step("on_destroy", true); }
  void on_start() override { step("on_start", log_frames); }
  void on_update() override { step("on_update", log_frames); }
  void on_fixed_update() override { step("on_fixed_update", log_frames); }
  void on_late_update() override { step("on_late_update", log_frames); }

  virtual std::string label() const { return owner().name(); }

 private:
  void step(std::string_view name, bool record) {
    if (record) note(label() + "." + std::string(name));
    if (act) act(*this, name);
  }
};

// A second probe type, for objects that carry two probes.
class second_probe : public life_probe {
  KM_COMPONENT(second_probe, life_probe)
 public:
  std::string label() const override { return owner().name() + "#2"; }
};

// A family for lookups and component-reference arguments: gear is a part, bolt is not.
class part : public km::component {
  KM_COMPONENT(part, km::component)
};
class gear : public part {
  KM_COMPONENT(gear, part)
};
class bolt : public km::component {
  KM_COMPONENT(bolt, km::component)
};

inline std::string describe_arg(const km::component* c) {
  return c ? fmt::format("{}@{}", c->component_type().name, c->owner().name()) : std::string("null");
}

// Records every message that reaches it in the inbox.
class msg_watcher : public km::behaviour {
  KM_COMPONENT(msg_watcher, km::behaviour)
 public:
  void hit(int v) { got("hit", std::to_string(v)); }
  void heal(float v) { got("heal", fmt::format("{}", v)); }
  void ping() { got("ping", ""); }
  void say(std::string text) { got("say", text); }
  void say_view(std::string_view text) { got("say_view", std::string(text)); }
  void flag(bool on) { got("flag", on ? "true" : "false"); }
  void aim(km::vec3 p) { got("aim", fmt::format("{},{},{}", p.x, p.y, p.z)); }
  void seen(km::game_object* o) { got("seen", o ? o->name() : "null"); }
  void fit(km::ref<part> p) { got("fit", describe_arg(p.get())); }
  void fit_gear(gear* g) { got("fit_gear", describe_arg(g)); }
  // Started as a routine on the receiver when sent as a message.
  km::routine walk() {
    got("walk", "first leg");
    co_await km::next_frame{};
    got("walk", "second leg");
    co_await km::wait_seconds{1.0f};
    got("walk", "arrived");
  }

 protected:
  void got(std::string_view message, const std::string& arg) {
    inbox().push_back(fmt::format("{}/{} {}({})", owner().name(), component_type().name, message, arg));
  }
};

// Inherits every handler of msg_watcher without registering any of its own.
class msg_watcher_child : public msg_watcher {
  KM_COMPONENT(msg_watcher_child, msg_watcher)
};

// A plain component (no per-frame steps) that also answers "hit".
class msg_echo : public km::component {
  KM_COMPONENT(msg_echo, km::component)
 public:
  void hit(int v) { inbox().push_back(fmt::format("{}/msg_echo hit({})", owner().name(), v)); }
};

inline void register_test_components() {
  static bool done = false;
  if (done) return;
  done = true;
  km::type_builder<msg_watcher>()
      .message<&msg_watcher::hit>("hit")
      .message<&msg_watcher::heal>("heal")
      .message<&msg_watcher::ping>("ping")
      .message<&msg_watcher::say>("say")
      .message<&msg_watcher::say_view>("say_view")
      .message<&msg_watcher::flag>("flag")
      .message<&msg_watcher::aim>("aim")
      .message<&msg_watcher::seen>("seen")
      .message<&msg_watcher::fit>("fit")
      .message<&msg_watcher::fit_gear>("fit_gear")
      .message<&msg_watcher::walk>("walk");
  km::type_builder<msg_echo>().message<&msg_echo::hit>("hit");
  msg_watcher_child::static_type();
  second_probe::static_type();
}

// One engine per test, made current by its construction; journal and inbox start empty.
class core_test : public ::testing::Test {
 protected:
  core_test() {
    register_test_components();
    journal().clear();
    inbox().clear();
  }

  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) e.frame(dt);
  }

  log_capture log_;
  km::engine e;
};

}  // namespace km_test
