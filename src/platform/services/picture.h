// Pictures from outside the game (promotion icons and full-screen pictures): PNG or JPEG
// only, recognised by their first bytes, decoded to 8-bit RGBA with their size capped before
// any pixel memory is taken. Needs no running engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace km::services {

// Widest and tallest picture decoded, in pixels; typically 4096.
inline constexpr int max_picture_side = 4096;

struct picture {
  int width = 0;                    // pixels
  int height = 0;                   // pixels
  std::vector<std::uint8_t> rgba;   // width * height * 4 bytes, rows top to bottom
};

struct decoded_picture {
  picture image;
  std::string error;  // empty when image holds the picture
  bool ok() const { return error.empty(); }
};

enum class picture_format : std::uint8_t { unknown, png, jpeg };

// What the first bytes say the data is.
picture_format sniff_picture(std::span<const std::uint8_t> bytes);

// Decodes PNG or JPEG data no wider or taller than max_side (clamped to max_picture_side).
decoded_picture decode_picture(std::span<const std::uint8_t> bytes, int max_side = max_picture_side);

}  // namespace km::services
