// Pictures from outside the game (promotion icons and full-screen pictures): PNG or JPEG
// only, recognised by their first bytes, decoded by libpng and libjpeg-turbo to 8-bit RGBA with
// their size capped before any pixel memory is taken. Needs no running engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace km::services {

// Widest and tallest picture decoded, in pixels; typically 4096.
inline constexpr int max_picture_side = 4096;

struct picture {
  int width = 0;                   // pixels
  int height = 0;                  // pixels
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct decoded_picture {
  picture image;
  std::string error;  // empty when image holds the picture
  bool ok() const { return error.empty(); }
};

enum class picture_format : std::uint8_t { unknown, png, jpeg };

// What the first bytes say the data is.
picture_format sniff_picture(std::span<const std::uint8_t> bytes);

struct picture_size {
  long long width = 0;   // pixels, as the header states them
  long long height = 0;  // pixels
};

// The size a PNG or JPEG header states, read without decoding any pixels; nullopt when the
// data is neither or its header cannot be read. For size checks ahead of other decoders.
std::optional<picture_size> read_picture_size(std::span<const std::uint8_t> bytes);

// "too large: WxH (at most MxM)", the one wording of a picture over its size limit.
std::string picture_too_large(long long width, long long height, int max_side);

// Decodes PNG or JPEG data no wider or taller than max_side (clamped to max_picture_side).
decoded_picture decode_picture(std::span<const std::uint8_t> bytes, int max_side = max_picture_side);

}  // namespace km::services
