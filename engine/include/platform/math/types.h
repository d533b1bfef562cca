// The maths layer's types: glm's, under the engine's names, plus the constants that every other
// math header uses. A part of "platform/math/math.h", which includes them all.
//
// Conventions (ENGINE.md, "Maths conventions"): left-handed, +Y up, +Z forward, +X right; every
// angle at the API is in degrees. glm's own formulas are used unchanged (the cross product and
// quaternion rotation are the standard ones); handedness is only how the axes are read.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>

namespace km {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using ivec2 = glm::ivec2;
using ivec3 = glm::ivec3;
// glm::quat's constructor takes (w, x, y, z); its members are x, y, z, w.
using quat = glm::quat;
using mat3 = glm::mat3;
using mat4 = glm::mat4;

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg_to_rad = pi / 180.0f;
inline constexpr float rad_to_deg = 180.0f / pi;
inline constexpr float infinity = std::numeric_limits<float>::infinity();
// Below this length a vector counts as zero for normalising (as authoring tools do: 1e-5).
inline constexpr float vector_epsilon = 1e-5f;

inline constexpr vec2 vec2_zero{0.0f, 0.0f};
inline constexpr vec2 vec2_one{1.0f, 1.0f};
inline constexpr vec2 vec2_up{0.0f, 1.0f};
inline constexpr vec2 vec2_down{0.0f, -1.0f};
inline constexpr vec2 vec2_left{-1.0f, 0.0f};
inline constexpr vec2 vec2_right{1.0f, 0.0f};

inline constexpr vec3 vec3_zero{0.0f, 0.0f, 0.0f};
inline constexpr vec3 vec3_one{1.0f, 1.0f, 1.0f};
inline constexpr vec3 vec3_up{0.0f, 1.0f, 0.0f};
inline constexpr vec3 vec3_down{0.0f, -1.0f, 0.0f};
inline constexpr vec3 vec3_left{-1.0f, 0.0f, 0.0f};
inline constexpr vec3 vec3_right{1.0f, 0.0f, 0.0f};
inline constexpr vec3 vec3_forward{0.0f, 0.0f, 1.0f};
inline constexpr vec3 vec3_back{0.0f, 0.0f, -1.0f};

inline constexpr quat quat_identity{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr mat4 mat4_identity{1.0f};

}  // namespace km
