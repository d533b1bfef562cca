#include "platform/services/picture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// Our own copy of the decoder, static to this file so it can never clash with another user of
// stb_image in the same program, and built for the two formats we accept only.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 8192
// Its internal asserts fire on some corrupt JPEGs; a hostile file must fail to decode, not
// abort a debug build. Release builds drop them anyway.
#define STBI_ASSERT(x) ((void)0)
// Zeroed memory, so no corrupt file can make it read what an earlier picture left behind.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace km::services {
namespace {

// The stb_image we build against (2.27) has faults that fuzzing finds and that can be refused
// before it runs. For JPEG: a Huffman table claiming more than 256 codes makes it write past its
// tables, and a scan using a table that was never defined makes it read uninitialised tables
// and then far outside them. This walks the stream the way that decoder does (junk skipped
// between segments, fill bytes before markers, entropy data scanned for markers); where the
// decoder would stop with an error the walk goes on, so it sees at least every table and scan
// the decoder could. Empty when nothing is wrong.
std::string jpeg_problem(std::span<const std::uint8_t> b) {
  const std::size_t n = b.size();
  auto at = [&](std::size_t k) -> unsigned { return k < n ? b[k] : 0u; };  // the decoder reads 0 past the end
  bool defined[2][4] = {};  // [DC, AC][table id]
  bool progressive = false;
  std::size_t i = 2;  // after FF D8
  bool entropy = false;
  while (i < n) {
    if (b[i] != 0xFF) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && b[j] == 0xFF) ++j;
    if (j >= n) return {};
    const unsigned m = b[j];
    i = j + 1;
    if (entropy && (m == 0x00 || (m >= 0xD0 && m <= 0xD7))) continue;  // stuffing and restarts
    entropy = false;
    if (m == 0xD9) return {};                                         // end of image
    if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
    if (i + 2 > n) return {};
    const std::size_t len = (at(i) << 8) | at(i + 1);
    if (len < 2) return {};  // the decoder skips to the end
    if (m == 0xC4) {
      std::size_t p = i + 2;
      long left = static_cast<long>(len) - 2;
      while (left > 0) {
        const unsigned q = at(p);
        if ((q >> 4) > 1 || (q & 15u) > 3) return {};  // the decoder refuses the table
        std::size_t codes = 0;
        for (std::size_t k = 1; k <= 16; ++k) codes += at(p + k);
        if (codes > 256) return "a JPEG Huffman table is corrupt";
        defined[q >> 4][q & 15u] = true;
        p += 17 + codes;
        left -= static_cast<long>(17 + codes);
      }
      if (left != 0) return {};  // the decoder fails on the segment's length
    } else if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      progressive = m == 0xC2;
    } else if (m == 0xDA) {
      const std::size_t count = at(i + 2);
      const unsigned spectral_start = at(i + 3 + 2 * count);
      const unsigned refining = at(i + 5 + 2 * count) >> 4;
      // Which tables the decoder reads in this scan: both in a sequential one; in a progressive
      // one DC tables for a first DC scan and AC tables for AC scans.
      const bool uses_dc = !progressive || (spectral_start == 0 && refining == 0);
      const bool uses_ac = !progressive || spectral_start > 0;
      for (std::size_t k = 0; k < count; ++k) {
        const unsigned tables = at(i + 4 + 2 * k);
        if ((tables >> 4) > 3 || (tables & 15u) > 3) return {};  // the decoder refuses the scan
        if ((uses_dc && !defined[0][tables >> 4]) || (uses_ac && !defined[1][tables & 15u])) {
          return "a JPEG scan uses a Huffman table that was never defined";
        }
      }
      entropy = true;
    }
    i += len;
  }
  return {};
}

// Two faults of the same decoder caught by walking the PNG chunks first: it passes a null
// buffer to memcpy when the first image-data chunk is empty, and it allocates whatever length a
// chunk claims (2 GiB from a 60-byte file) before finding the bytes are not there. Encoders
// write neither, so such a file is refused. Empty when the chunks look sound.
std::string png_chunk_problem(std::span<const std::uint8_t> b) {
  std::size_t i = 8;
  while (i + 8 <= b.size()) {
    const std::size_t len = (std::size_t{b[i]} << 24) | (std::size_t{b[i + 1]} << 16) | (std::size_t{b[i + 2]} << 8) |
                            std::size_t{b[i + 3]};
    const auto type = [&](const char* t) { return std::memcmp(&b[i + 4], t, 4) == 0; };
    if (type("IEND")) return {};
    if (len > b.size() - i - 8) return "a PNG chunk is longer than the data";
    if (type("IDAT") && len == 0) return "a PNG image-data chunk is empty";
    i += 12 + len;
  }
  return {};
}

}  // namespace

picture_format sniff_picture(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) return picture_format::png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return picture_format::jpeg;
  return picture_format::unknown;
}

decoded_picture decode_picture(std::span<const std::uint8_t> bytes, int max_side) {
  decoded_picture out;
  max_side = std::clamp(max_side, 1, max_picture_side);
  if (bytes.empty()) {
    out.error = "the picture is empty";
    return out;
  }
  if (sniff_picture(bytes) == picture_format::unknown) {
    out.error = "the data is neither PNG nor JPEG";
    return out;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    out.error = "the picture data is too large";
    return out;
  }
  const std::string why = sniff_picture(bytes) == picture_format::jpeg ? jpeg_problem(bytes) : png_chunk_problem(bytes);
  if (!why.empty()) {
    out.error = "the picture does not decode: " + why;
    return out;
  }
  const int len = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int comp = 0;
  if (stbi_info_from_memory(bytes.data(), len, &w, &h, &comp) == 0) {
    out.error = std::string("the picture does not decode: its header is unreadable (") + stbi_failure_reason() + ")";
    return out;
  }
  if (w <= 0 || h <= 0 || w > max_side || h > max_side) {
    out.error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
                std::to_string(max_side) + "x" + std::to_string(max_side);
    return out;
  }
  stbi_uc* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
  if (px == nullptr) {
    out.error = std::string("the picture does not decode: ") + stbi_failure_reason();
    return out;
  }
  // The header was checked above, but the decoder's own answer is what the buffer holds.
  if (w <= 0 || h <= 0 || w > max_side || h > max_side) {
    stbi_image_free(px);
    out.error = "the picture size changed while decoding";
    return out;
  }
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
  out.image.width = w;
  out.image.height = h;
  out.image.rgba.assign(px, px + n);
  stbi_image_free(px);
  return out;
}

}  // namespace km::services
