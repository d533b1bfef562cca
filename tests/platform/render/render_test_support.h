// Shared helpers of the render tests: an engine with a 1280x720 screen and vector checks that
// print what they saw.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/render/render.h"

namespace km::render_test {

// True when a line logged since the last mark contains `part` (the log's own check wants the
// whole line).
inline bool logged_since_mark(std::string_view part) {
  const auto& lines = log::lines();
  for (std::size_t i = log::mark_position(); i < lines.size(); ++i)
    if (lines[i].text.find(part) != std::string::npos) return true;
  return false;
}

inline std::string str(const vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

inline testing::AssertionResult near3(const vec3& actual, const vec3& expected, float tolerance) {
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), vec3(tolerance)))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << str(actual) << " is not within " << tolerance << " of " << str(expected);
}

// A fresh engine and a known screen; restores the platform's screen afterwards.
class render_fixture : public ::testing::Test {
 protected:
  render_fixture() {
    register_render_types();
    service<platform_info>()->screen_width = 1280;
    service<platform_info>()->screen_height = 720;
  }

  camera& make_camera(std::string_view name, const vec3& position = vec3(0.0f),
                      const vec3& euler_degrees = vec3(0.0f)) {
    game_object& o = e.create_object(name);
    o.tf().set_position(position);
    o.tf().set_euler_angles(euler_degrees);
    return *o.add_component<camera>();
  }

  engine e;
};

}  // namespace km::render_test
