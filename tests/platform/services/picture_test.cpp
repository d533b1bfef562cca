// The picture decoder: PNG and JPEG only, by their first bytes, sizes capped before decoding,
// and inputs that once faulted a decoder refused or decoded within bounds.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/picture.h"
#include "services_test.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace km::services {
namespace {

using bytes = std::vector<std::uint8_t>;

// Feeds the picture decoder small PNG and JPEG files built in memory and checks the pixels, the
// size or the reason for a refusal. The stb writer hands its output to append() in pieces, and
// append() adds them to the byte vector passed as its context. Those pixels come from pattern(),
// so a decoded picture can be compared with values worked out from each position. The tables of
// bad and hostile inputs start from such valid files, short texts or a stored sample, and damage
// chosen bytes by their place in the format.
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<bytes*>(ctx);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// A w x h picture whose pixel (x, y) is (x, y, x ^ y, alpha).
std::vector<std::uint8_t> pattern(int w, int h, std::uint8_t alpha) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The casts keep the low eight bits, so values wrap on wide pictures: x = 300 is stored as
      // 44.
      px.push_back(static_cast<std::uint8_t>(x));
      px.push_back(static_cast<std::uint8_t>(y));
      px.push_back(static_cast<std::uint8_t>(x ^ y));
      px.push_back(alpha);
    }
  }
  return px;
}

bytes png_of(int w, int h, std::uint8_t alpha = 200) {
  bytes out;
  const auto px = pattern(w, h, alpha);
  // The last argument is the length of a row in bytes, four per pixel with no padding.
  stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

bytes jpeg_of(int w, int h) {
  bytes out;
  const auto px = pattern(w, h, 255);
  // JPEG carries no alpha, so the fourth channel is dropped on writing and decoded pictures come
  // back opaque. The 95 is the quality, high enough to keep colours near the originals.
  stbi_write_jpg_to_func(append, &out, w, h, 4, px.data(), 95);
  return out;
}

// A std::string passes its full length, zero bytes included, while a plain literal ends at its
// first zero byte.
bytes text(std::string_view s) { return bytes(s.begin(), s.end()); }

bytes read_bytes_of(const fs::path& p) {
  const std::string s = read_bytes(p);
  // A file that cannot be read becomes an empty vector, which the hostile test rejects before
  // decoding.
  return s == "<missing>" ? bytes{} : text(s);
}

TEST(ServicesPicture, PngDecodesExactlyIncludingAlpha) {
  const auto d = decode_picture(png_of(7, 5));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image.width, 7);
  EXPECT_EQ(d.image.height, 5);
  // PNG is lossless, so the bytes must match exactly. An alpha of 200 would reveal a decoder that
  // dropped alpha or multiplied the colours by it.
  EXPECT_EQ(d.image.rgba, pattern(7, 5, 200));
}

TEST(ServicesPicture, JpegDecodesToTheRightSizeAndRoughlyTheRightColours) {
  const auto d = decode_picture(jpeg_of(32, 16));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image.width, 32);
  EXPECT_EQ(d.image.height, 16);
  // The size is asserted first because the checks below index straight into the pixels; pixel (20,
  // 10) starts at byte (10 * 32 + 20) * 4 = 1360.
  ASSERT_EQ(d.image.rgba.size(), 32u * 16u * 4u);
  // Pixel (20, 10): lossy, so near (20, 10, 30).
  const std::size_t i = (10u * 32u + 20u) * 4u;
  EXPECT_NEAR(d.image.rgba[i], 20, 12);
  EXPECT_NEAR(d.image.rgba[i + 1], 10, 12);
  EXPECT_EQ(d.image.rgba[i + 3], 255);
}

TEST(ServicesPicture, GreyPicturesComeOutAsOpaqueRgba) {
  std::vector<std::uint8_t> grey(16 * 8);
  // 128 pixels times two gives greys from 0 to 254, which fit a byte without wrapping.
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i * 2);
  bytes png;
  // One channel per pixel, so a row is 16 bytes instead of 64.
  stbi_write_png_to_func(append, &png, 16, 8, 1, grey.data(), 16);
  bytes jpeg;
  stbi_write_jpg_to_func(append, &jpeg, 16, 8, 1, grey.data(), 100);
  // PNG must give the grey back exactly, hence a tolerance of 0, while JPEG may be off by up to
  // 12.
  for (const auto& [name, data, tolerance] : {std::tuple{"png", png, 0}, std::tuple{"jpeg", jpeg, 12}}) {
    SCOPED_TRACE(name);
    const auto d = decode_picture(data);
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.image.rgba.size(), 16u * 8u * 4u);
    // Steps of 37 sample pixels 0, 37, 74 and 111, spread over different rows and columns. The
    // three colour channels must agree even where JPEG has shifted the grey.
    for (std::size_t i = 0; i < grey.size(); i += 37) {
      EXPECT_NEAR(d.image.rgba[i * 4], grey[i], tolerance);
      EXPECT_EQ(d.image.rgba[i * 4], d.image.rgba[i * 4 + 1]);
      EXPECT_EQ(d.image.rgba[i * 4], d.image.rgba[i * 4 + 2]);
      EXPECT_EQ(d.image.rgba[i * 4 + 3], 255);
    }
  }
}

TEST(ServicesPicture, FormatComesFromTheFirstBytes) {
  EXPECT_EQ(sniff_picture(png_of(1, 1)), picture_format::png);
  EXPECT_EQ(sniff_picture(jpeg_of(1, 1)), picture_format::jpeg);
  EXPECT_EQ(sniff_picture(text("GIF89a")), picture_format::unknown);
  // Three bytes of the eight-byte PNG signature are not enough to name the format.
  EXPECT_EQ(sniff_picture(text("\x89PN")), picture_format::unknown);
  EXPECT_EQ(sniff_picture({}), picture_format::unknown);
}

struct bad_picture_case {
  const char* name;
  // A function instead of ready bytes, so the picture is built when its test runs and not while
  // the table is set up.
  std::function<bytes()> make;
  int max_side;
  const char* error_part;
};
// GoogleTest finds this by its name and prints the case's name in reports instead of a dump of the
// struct's bytes.
void PrintTo(const bad_picture_case& c, std::ostream* os) { *os << c.name; }

class ServicesPictureBad : public ::testing::TestWithParam<bad_picture_case> {};

TEST_P(ServicesPictureBad, IsRefusedWithAReason) {
  const auto d = decode_picture(GetParam().make(), GetParam().max_side);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error.find(GetParam().error_part), std::string::npos) << d.error;
  // A refusal must leave no partial picture behind: no pixels and a width of zero.
  EXPECT_TRUE(d.image.rgba.empty());
  EXPECT_EQ(d.image.width, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServicesPictureBad,
    ::testing::Values(
        bad_picture_case{"empty", [] { return bytes{}; }, max_picture_side, "empty"},
        bad_picture_case{"gif", [] { return text("GIF89a\x01\x00\x01\x00"); }, max_picture_side,
                         "neither PNG nor JPEG"},
        bad_picture_case{"bmp", [] { return text("BM\x3e\x00\x00\x00"); }, max_picture_side, "neither PNG nor JPEG"},
        bad_picture_case{"png_magic_only", [] { return text("\x89PNG\r\n\x1a\n"); }, max_picture_side,
                         "does not decode"},
        bad_picture_case{"png_cut_in_half",
                         [] {
                           auto b = png_of(40, 40);
                           // The signature and header survive the cut, so the format is recognised
                           // and the size is acceptable; the failure comes from the missing image
                           // data.
                           b.resize(b.size() / 2);
                           return b;
                         },
                         max_picture_side, "does not decode"},
        bad_picture_case{"png_bad_crc_in_data",
                         [] {
                           auto b = png_of(16, 16);
                           for (std::size_t i = 40; i < b.size() - 20; ++i) b[i] ^= 0x5A;
                           return b;
                         },
                         max_picture_side, "does not decode"},
        bad_picture_case{"jpeg_cut_short",
                         [] {
                           auto b = jpeg_of(16, 16);
                           // Twenty bytes hold the two-byte start marker and the 18-byte JFIF
                           // segment, so the data ends before any frame header gives a size.
                           b.resize(20);
                           return b;
                         },
                         max_picture_side, "does not decode"},
        bad_picture_case{"jpeg_cut_in_its_data",
                         [] {
                           auto b = jpeg_of(64, 64);
                           // Three quarters keeps the headers and cuts into the compressed data.
                           // The decoder must report the early end instead of returning a picture
                           // with its last rows unfilled.
                           b.resize(b.size() * 3 / 4);
                           return b;
                         },
                         max_picture_side, "ends before the picture does"},
        bad_picture_case{"wider_than_the_cap", [] { return png_of(65, 1); }, 64, "too large: 65x1 (at most 64x64)"},
        bad_picture_case{"taller_than_the_cap", [] { return png_of(1, 65); }, 64, "too large: 1x65 (at most 64x64)"},
        bad_picture_case{"jpeg_wider_than_the_cap", [] { return jpeg_of(65, 8); }, 64, "too large: 65x8"},
        bad_picture_case{"beyond_the_hard_cap", [] { return png_of(4097, 1); }, 100000,
                         "too large: 4097x1 (at most 4096x4096)"},
        bad_picture_case{"header_says_30000_square",
                         [] {
                           // A real 1x1 PNG whose header is rewritten (CRC left stale): the size
                           // is refused by its numbers, before any pixel memory is taken.
                           auto b = png_of(1, 1);
                           // 30000 as a big-endian 32-bit number: 0x75 * 256 + 0x30 = 29952 + 48.
                           const std::uint8_t big[4] = {0x00, 0x00, 0x75, 0x30};
                           // The width sits at byte 16, after the 8-byte signature and the 4-byte
                           // length and 4-byte type of the header chunk; the height follows at
                           // byte 20.
                           std::copy(big, big + 4, b.begin() + 16);
                           std::copy(big, big + 4, b.begin() + 20);
                           return b;
                         },
                         max_picture_side, "too large: 30000x30000"}),
    services_test::by_name());

// Returns the position of the 0xFF that opens the first match. The search starts at 2, past the
// start-of-image marker, so 0 can stand for not found.
std::size_t marker_at(const bytes& b, std::uint8_t marker) {
  for (std::size_t i = 2; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == marker) return i;
  return 0;
}

// Inputs that faulted the decoder the game used before (writes past tables, wild reads, a null
// memcpy, a 2 GiB allocation, an undefined shift). Under the sanitizers each must be refused
// with a reason or decode to a picture that holds exactly its pixels.
struct hostile_case {
  const char* name;
  std::function<bytes()> make;
  const char* error_part;  // nullptr: must decode
};
void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.name; }

class ServicesPictureHostile : public ::testing::TestWithParam<hostile_case> {};

TEST_P(ServicesPictureHostile, IsRefusedOrDecodesWithinBounds) {
  const bytes b = GetParam().make();
  // A maker gives back no bytes when it cannot find the marker it wants to damage. Failing here
  // keeps such a case from passing as an ordinary refusal of empty input.
  ASSERT_FALSE(b.empty());
  const auto d = decode_picture(b);
  if (GetParam().error_part == nullptr) {
    ASSERT_TRUE(d.ok()) << d.error;
  } else if (std::string_view(GetParam().error_part).empty()) {
    // Either outcome is sound; the sanitizers are the check.
  } else {
    ASSERT_FALSE(d.ok());
    EXPECT_NE(d.error.find(GetParam().error_part), std::string::npos) << d.error;
  }
  if (d.ok()) {
    EXPECT_GT(d.image.width, 0);
    EXPECT_GT(d.image.height, 0);
    // The casts come before the multiplication, so the product is worked out in std::size_t and
    // cannot overflow an int.
    EXPECT_EQ(d.image.rgba.size(),
              static_cast<std::size_t>(d.image.width) * static_cast<std::size_t>(d.image.height) * 4u);
  } else {
    EXPECT_TRUE(d.image.rgba.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServicesPictureHostile,
    ::testing::Values(hostile_case{"jpeg_huffman_table_of_512_codes",
                                   [] {
                                     auto b = jpeg_of(16, 16);
                                     const std::size_t dht = marker_at(b, 0xC4);
                                     if (dht == 0) return bytes{};
                                     // The 16 code counts begin five bytes in, after the marker
                                     // (2), the length (2) and the table id (1). Setting them to
                                     // 32 claims 16 * 32 = 512 codes, twice the 256 symbols a
                                     // table can hold.
                                     for (std::size_t k = 0; k < 16; ++k) b[dht + 5 + k] = 32;
                                     return b;
                                   },
                                   "Huffman"},
                      hostile_case{"jpeg_scan_naming_an_undefined_table",
                                   [] {
                                     auto b = jpeg_of(16, 16);
                                     const std::size_t sos = marker_at(b, 0xDA);
                                     if (sos == 0) return bytes{};
                                     // Six bytes in lies past the marker, the length, the
                                     // component count and the first component's id. The high half
                                     // of this byte picks the DC table and the low half the AC
                                     // table.
                                     b[sos + 6] = 0x03;  // first component: DC table 0, AC table 3 (never defined)
                                     return b;
                                   },
                                   ""},
                      hostile_case{"jpeg_entropy_data_running_into_a_marker",
                                   [] {
                                     // Read from the stored fuzzing corpus instead of being built
                                     // here, so the test depends on the source tree being present.
                                     return read_bytes_of(source_dir() /
                                                          "tests/fuzz/services/picture_corpus/jpeg_shift_exponent.jpg");
                                   },
                                   ""},
                      hostile_case{"png_chunk_claiming_2_gib",
                                   [] {
                                     auto b = png_of(8, 8);
                                     // The 8-byte signature and the 25-byte header chunk put the
                                     // next length at byte 33. With 0x7F and 0xFF on top it claims
                                     // just under 2 GiB, far more than the file holds, so the
                                     // length must not be believed.
                                     b[33] = 0x7F;  // the length of the chunk after IHDR
                                     b[34] = 0xFF;
                                     return b;
                                   },
                                   "does not decode"}),
    services_test::by_name());

TEST(ServicesPicture, PngWithAnEmptyFirstImageChunkKeepsItsPixels) {
  auto b = png_of(4, 4);
  // A complete chunk with no data: four length bytes of zero, the type and a four-byte checksum,
  // 12 bytes in all.
  const std::uint8_t empty_idat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  // Byte 33 is the end of the header chunk, so the empty chunk comes right before the real image
  // data. PNG joins consecutive IDAT chunks into one stream, so an empty one adds nothing and the
  // pixels stay the same.
  b.insert(b.begin() + 33, empty_idat, empty_idat + 12);
  const auto d = decode_picture(b);
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image.rgba, pattern(4, 4, 200));
}

TEST(ServicesPicture, HeaderSizeIsReadWithoutDecoding) {
  // The size comes back as an optional, asserted before use; it is empty when the header cannot be
  // read, as for the two inputs at the end.
  const auto png = read_picture_size(png_of(9, 3));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 9);
  EXPECT_EQ(png->height, 3);
  const auto jpeg = read_picture_size(jpeg_of(40, 24));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 40);
  EXPECT_EQ(jpeg->height, 24);
  EXPECT_FALSE(read_picture_size(text("GIF89a")));
  EXPECT_FALSE(read_picture_size(text("\xFF\xD8\xFF\xE0")));  // a JPEG cut inside its first segment
}

}  // namespace
}  // namespace km::services
