// PNG through libpng's simplified reader: it keeps its error handling to itself (no longjmp
// crosses our frames) and converts every colour type, bit depth and interlacing to RGBA.
#include <png.h>

#include <cstddef>
#include <string>

#include "platform/services/detail/picture_decoders.h"

namespace km::services::detail {

std::string decode_png(std::span<const std::uint8_t> bytes, int max_side, picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The header states the size before libpng is asked to keep anything: a 30000x30000 file
  // of a few hundred bytes is refused by its numbers, not by trying.
  if (bytes.size() >= 24) {
    const auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned long long>(bytes[at]) << 24) |
             (static_cast<unsigned long long>(bytes[at + 1]) << 16) |
             (static_cast<unsigned long long>(bytes[at + 2]) << 8) | static_cast<unsigned long long>(bytes[at + 3]);
    };
    if (bytes[12] == 'I' && bytes[13] == 'H' && bytes[14] == 'D' && bytes[15] == 'R') {
      const unsigned long long w = be32(16);
      const unsigned long long h = be32(20);
      if (w > static_cast<unsigned long long>(max_side) || h > static_cast<unsigned long long>(max_side))
        return too_large(static_cast<long long>(w), static_cast<long long>(h), max_side);
    }
  }
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    std::string why = image.message;
    png_image_free(&image);
    return "the PNG header is unreadable (" + why + ")";
  }
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(max_side) ||
      image.height > static_cast<png_uint_32>(max_side)) {
    const std::string why = too_large(image.width, image.height, max_side);
    png_image_free(&image);
    return why;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  // Finishing frees libpng's state whether it succeeds or not.
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    std::string why = image.message;
    png_image_free(&image);
    return "the PNG data does not decode (" + why + ")";
  }
  png_image_free(&image);
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(rgba);
  return {};
}

}  // namespace km::services::detail
