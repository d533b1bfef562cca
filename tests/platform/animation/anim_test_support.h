// Shared by the animation tests: a fixture with an engine, a content folder of its own and the
// animation system; a small jointed figure; clips built in code; and a watcher that records
// which named messages reached the animated object on which frame.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registration.h"

namespace km_test {

inline constexpr float frame_time = 1.0f / 60.0f;

// Records "method(arg)@frame" for the messages clips send to its object.
class event_watcher : public km::behaviour {
  KM_COMPONENT(event_watcher, km::behaviour)
 public:
  std::vector<std::string> seen;
  void fire(int n) { seen.push_back(fmt::format("fire({})@{}", n, km::eng().time().frame_count)); }
  void step() { seen.push_back(fmt::format("step@{}", km::eng().time().frame_count)); }
  static void register_type() {
    static bool done = false;
    if (done) return;
    done = true;
    km::type_builder<event_watcher>().message<&event_watcher::fire>("fire").message<&event_watcher::step>("step");
  }
};

// Error lines written since `from` (a log::lines() size).
inline std::vector<std::string> errors_since(std::size_t from) {
  std::vector<std::string> out;
  const auto& l = km::log::lines();
  for (std::size_t i = from; i < l.size(); ++i)
    if (l[i].lvl == km::log::level::error) out.push_back(l[i].text);
  return out;
}

class anim_test : public ::testing::Test {
 protected:
  anim_test() {
    km::anim::register_types();
    event_watcher::register_type();
    km::log::set_echo(false);
    root_ = std::filesystem::temp_directory_path() /
            fmt::format("km_anim_{}_{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                        reinterpret_cast<std::uintptr_t>(this));
    std::filesystem::create_directories(root_);
    cs_ = std::make_unique<km::content::content_system>(e, root_);
    anim_ = std::make_unique<km::anim::animation_system>(e, *cs_);
    log_start_ = km::log::lines().size();
  }
  ~anim_test() override {
    anim_.reset();
    cs_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    km::log::set_echo(true);
  }

  // Writes a content file and returns its content path.
  std::string write(const std::string& path, const std::string& text) {
    const auto file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return path;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(frame_time);
  }
  std::uint64_t frame() const { return e.time().frame_count; }
  std::vector<std::string> errors() const { return errors_since(log_start_); }

  // A figure: Root/Hips/Spine/Arm, all at the origin.
  km::game_object& figure(const char* name = "Figure") {
    km::game_object& root = e.create_object(name);
    km::game_object& hips = e.create_object("Hips");
    hips.tf().set_parent(&root.tf());
    km::game_object& spine = e.create_object("Spine");
    spine.tf().set_parent(&hips.tf());
    km::game_object& arm = e.create_object("Arm");
    arm.tf().set_parent(&spine.tf());
    return root;
  }

  km::engine e;
  std::filesystem::path root_;
  std::unique_ptr<km::content::content_system> cs_;
  std::unique_ptr<km::anim::animation_system> anim_;
  std::size_t log_start_ = 0;
};

// A clip that moves `path` along x from `from` to `to` over its length (a straight line).
inline km::asset_ref<km::animation_clip> slide(const char* name, float length, km::clip_wrap wrap,
                                               const char* path = "Hips/Spine/Arm", float from = 0.0f,
                                               float to = 1.0f) {
  auto c = std::make_shared<km::animation_clip>(name, length, wrap);
  c->set_curve(path, km::clip_channel::position_x, km::animation_curve::linear(0.0f, from, length, to));
  return km::asset_ref<km::animation_clip>(c);
}

inline km::asset_ref<km::animation_clip> with_events(km::asset_ref<km::animation_clip> c,
                                                     std::vector<std::pair<float, int>> events) {
  auto copy = std::make_shared<km::animation_clip>(*c.get());
  for (auto [t, n] : events) copy->add_event(t, "fire", n);
  return km::asset_ref<km::animation_clip>(copy);
}

}  // namespace km_test
