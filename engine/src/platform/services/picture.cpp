/*
 * Tells PNG from JPEG by leading bytes, reads the pixel size from the header, and decodes a whole
 * picture within a side limit. sniff_picture picks the format handler for the other two paths, so
 * a file name or declared type plays no part. read_picture_size reports failure as an empty
 * optional, while decode_picture puts a reason in the result's error text.
 */
#include "platform/services/picture.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/services/detail/picture_decoders.h"

namespace km::services {

namespace detail {
std::string too_large(long long width, long long height, int max_side) {
  return "too large: " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
         std::to_string(max_side) + "x" + std::to_string(max_side) + ")";
}
}  // namespace detail

std::string picture_too_large(long long width, long long height, int max_side) {
  return detail::too_large(width, height, max_side);
}

picture_format sniff_picture(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) return picture_format::png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return picture_format::jpeg;
  return picture_format::unknown;
}

std::optional<picture_size> read_picture_size(std::span<const std::uint8_t> bytes) {
  switch (sniff_picture(bytes)) {
    case picture_format::png: {
      // The first chunk must be the header, at a fixed place.
      if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
      // PNG stores numbers high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. Each byte is
      // widened before its shift, so a top byte of 0x80 or more cannot overflow an int.
      const auto be32 = [&](std::size_t at) {
        return (static_cast<long long>(bytes[at]) << 24) | (static_cast<long long>(bytes[at + 1]) << 16) |
               (static_cast<long long>(bytes[at + 2]) << 8) | static_cast<long long>(bytes[at + 3]);
      };
      return picture_size{be32(16), be32(20)};
    }
    case picture_format::jpeg: {
      int w = 0;
      int h = 0;
      if (!detail::jpeg_size(bytes, w, h).empty()) return std::nullopt;
      return picture_size{w, h};
    }
    case picture_format::unknown:
      break;
  }
  return std::nullopt;
}

decoded_picture decode_picture(std::span<const std::uint8_t> bytes, int max_side) {
  decoded_picture out;
  // Zero or a negative limit becomes 1, and no caller can raise the limit above max_picture_side.
  max_side = std::clamp(max_side, 1, max_picture_side);
  if (bytes.empty()) {
    out.error = "the picture is empty";
    return out;
  }
  const picture_format format = sniff_picture(bytes);
  if (format == picture_format::unknown) {
    out.error = "the data is neither PNG nor JPEG";
    return out;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    out.error = "the picture data is too large";
    return out;
  }
  std::string why = format == picture_format::png ? detail::decode_png(bytes, max_side, out.image)
                                                  : detail::decode_jpeg(bytes, max_side, out.image);
  if (!why.empty()) {
    // A result with an error carries no image, even if the decoder had begun to fill one.
    out.image = {};
    // Matches the opening words of detail::too_large; rewording that message would put the general
    // prefix in front of it.
    out.error = why.starts_with("too large") ? why : "the picture does not decode: " + why;
  }
  return out;
}

}  // namespace km::services
