// Colours: linear RGBA floats (usually 0 to 1, not clamped by the operators) and their 8-bit form.
// A part of "platform/math/math.h", which includes them all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/scalar.h"
#include "platform/math/types.h"

namespace km {

struct color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  // Exact comparison; for a tolerance use approximately(color, color, tolerance).
  friend constexpr bool operator==(const color&, const color&) = default;

  // The authoring tools' palette (yellow is theirs, not (1, 1, 0)).
  static const color white;    // (1, 1, 1, 1)
  static const color black;    // (0, 0, 0, 1)
  static const color red;      // (1, 0, 0, 1)
  static const color green;    // (0, 1, 0, 1)
  static const color blue;     // (0, 0, 1, 1)
  static const color yellow;   // (1, 0.92156863, 0.015686275, 1)
  static const color cyan;     // (0, 1, 1, 1)
  static const color magenta;  // (1, 0, 1, 1)
  static const color gray;     // (0.5, 0.5, 0.5, 1)
  static const color grey;     // same as gray
  static const color clear;    // (0, 0, 0, 0)
};

inline constexpr color color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr color color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr color color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr color color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr color color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr color color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr color color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr color color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr color color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr color color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr color color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Component-wise, alpha included.
constexpr color operator+(const color& x, const color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr color operator-(const color& x, const color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr color operator*(const color& x, const color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr color operator*(const color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr color operator*(float s, const color& c) { return c * s; }
constexpr color operator/(const color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }

// Every component within tolerance (absolute).
inline bool approximately(const color& x, const color& y, float tolerance = 1e-5f) {
  return approximately(x.r, y.r, tolerance) && approximately(x.g, y.g, tolerance) &&
         approximately(x.b, y.b, tolerance) && approximately(x.a, y.a, tolerance);
}

// Component-wise, alpha included; t clamped to [0, 1].
inline color lerp(const color& x, const color& y, float t) {
  t = clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline color lerp_unclamped(const color& x, const color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline vec4 to_vec4(const color& c) { return {c.r, c.g, c.b, c.a}; }
inline color to_color(const vec4& v) { return {v.x, v.y, v.z, v.w}; }

// 8 bits per channel, 0 to 255.
struct color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend constexpr bool operator==(const color32&, const color32&) = default;
};

// Each channel clamped to [0, 1], times 255, rounded to the nearest (halves to even).
color32 to_color32(const color& c);
// Each channel / 255.
constexpr color to_color(const color32& c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
          static_cast<float>(c.a) / 255.0f};
}

// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case; alpha 255 when left out), and the
// short forms "#RGB" and "#RGBA" where each digit is doubled. Anything else gives nullopt.
std::optional<color> from_html(std::string_view text);
// "#RRGGBB" or, with alpha, "#RRGGBBAA", upper-case hex of to_color32(c).
std::string to_html(const color& c, bool with_alpha = false);

}  // namespace km
