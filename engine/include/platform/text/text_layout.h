// Text layout: shaped paragraphs broken into lines inside a box, aligned, and turned into
// positioned glyph quads. Units are the box's (UI units); glyphs are rasterised at
// font_size * pixels_per_unit pixels so text on a scaled canvas stays sharp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/text/font.h"
#include "platform/text/shaper.h"

namespace km::text {

enum class text_anchor : std::uint8_t {
  upper_left,
  upper_center,
  upper_right,
  middle_left,
  middle_center,
  middle_right,
  lower_left,
  lower_center,
  lower_right
};
enum class horizontal_overflow : std::uint8_t { wrap, overflow };
enum class vertical_overflow : std::uint8_t { truncate, overflow };

struct layout_settings {
  int font_size = 24;            // UI units, typically 18 to 48
  float pixels_per_unit = 1.0f;  // raster pixels per UI unit (the canvas scale factor)
  vec2 box{160.0f, 30.0f};       // UI units: width and height of the label's rectangle
  text_anchor alignment = text_anchor::upper_left;
  horizontal_overflow horizontal = horizontal_overflow::wrap;
  vertical_overflow vertical = vertical_overflow::truncate;
  float line_spacing = 1.0f;  // times the font's line height
};

struct placed_glyph {
  rect area;          // UI units, from the box's bottom-left corner
  atlas_area source;  // pixels in the font's atlas
  char32_t code_point = 0;
};

struct text_layout {
  std::vector<placed_glyph> glyphs;    // in drawing order: line by line, left to right
  std::vector<std::u32string> lines;   // each shown line in visual order
  vec2 extent{0.0f};                   // UI units: widest line and the height of all lines
  bool truncated = false;              // lines were left out because the box is too short
  std::uint64_t atlas_generation = 0;  // the atlas the sources refer to
};

// Lays out paragraphs with `f`; with no font, only the lines are filled (one per paragraph).
text_layout layout_text(const std::vector<shaped_paragraph>& paragraphs, const font* f, const layout_settings& s);

}  // namespace km::text
