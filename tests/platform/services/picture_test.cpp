// The picture decoder: PNG and JPEG only, by their first bytes, sizes capped before decoding.
#include <cstdint>
#include <string>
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
  stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

bytes jpeg_of(int w, int h) {
  bytes out;
  const auto px = pattern(w, h, 255);
  stbi_write_jpg_to_func(append, &out, w, h, 4, px.data(), 95);
  return out;
}

bytes text(std::string_view s) { return bytes(s.begin(), s.end()); }

TEST(ServicesPicture, PngDecodesExactlyIncludingAlpha) {
  const auto d = decode_picture(png_of(7, 5));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image.width, 7);
  EXPECT_EQ(d.image.height, 5);
  EXPECT_EQ(d.image.rgba, pattern(7, 5, 200));
}

TEST(ServicesPicture, JpegDecodesToTheRightSizeAndRoughlyTheRightColours) {
  const auto d = decode_picture(jpeg_of(32, 16));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image.width, 32);
  EXPECT_EQ(d.image.height, 16);
  ASSERT_EQ(d.image.rgba.size(), 32u * 16u * 4u);
  // Pixel (20, 10): lossy, so near (20, 10, 30).
  const std::size_t i = (10u * 32u + 20u) * 4u;
  EXPECT_NEAR(d.image.rgba[i], 20, 12);
  EXPECT_NEAR(d.image.rgba[i + 1], 10, 12);
  EXPECT_EQ(d.image.rgba[i + 3], 255);
}

TEST(ServicesPicture, FormatComesFromTheFirstBytes) {
  EXPECT_EQ(sniff_picture(png_of(1, 1)), picture_format::png);
  EXPECT_EQ(sniff_picture(jpeg_of(1, 1)), picture_format::jpeg);
  EXPECT_EQ(sniff_picture(text("GIF89a")), picture_format::unknown);
  EXPECT_EQ(sniff_picture(text("\x89PN")), picture_format::unknown);
  EXPECT_EQ(sniff_picture({}), picture_format::unknown);
}

struct bad_picture_case {
  const char* name;
  std::function<bytes()> make;
  int max_side;
  const char* error_part;
};
void PrintTo(const bad_picture_case& c, std::ostream* os) { *os << c.name; }

class ServicesPictureBad : public ::testing::TestWithParam<bad_picture_case> {};

TEST_P(ServicesPictureBad, IsRefusedWithAReason) {
  const auto d = decode_picture(GetParam().make(), GetParam().max_side);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error.find(GetParam().error_part), std::string::npos) << d.error;
  EXPECT_TRUE(d.image.rgba.empty());
  EXPECT_EQ(d.image.width, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Services, ServicesPictureBad,
    ::testing::Values(
        bad_picture_case{"empty", [] { return bytes{}; }, max_picture_side, "empty"},
        bad_picture_case{"gif", [] { return text("GIF89a\x01\x00\x01\x00"); }, max_picture_side, "neither PNG nor JPEG"},
        bad_picture_case{"bmp", [] { return text("BM\x3e\x00\x00\x00"); }, max_picture_side, "neither PNG nor JPEG"},
        bad_picture_case{"png_magic_only", [] { return text("\x89PNG\r\n\x1a\n"); }, max_picture_side, "does not decode"},
        bad_picture_case{"png_cut_in_half",
                         [] {
                           auto b = png_of(40, 40);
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
                           b.resize(20);
                           return b;
                         },
                         max_picture_side, "does not decode"},
        bad_picture_case{"wider_than_the_cap", [] { return png_of(65, 1); }, 64, "larger than 64x64"},
        bad_picture_case{"taller_than_the_cap", [] { return png_of(1, 65); }, 64, "larger than 64x64"},
        bad_picture_case{"beyond_the_hard_cap", [] { return png_of(4097, 1); }, 100000, "larger than 4096x4096"}),
    services_test::by_name());

TEST(ServicesPicture, JpegHuffmanTableWithTooManyCodesIsRefusedBeforeDecoding) {
  // A real JPEG whose first Huffman table claims 16 x 32 = 512 codes; the decoder we build
  // against would write past its tables (the sanitizers stop the test if it gets there).
  auto b = jpeg_of(16, 16);
  std::size_t dht = 0;
  for (std::size_t i = 2; i + 1 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0xC4) {
      dht = i;
      break;
    }
  }
  ASSERT_NE(dht, 0u);
  ASSERT_TRUE(decode_picture(b).ok());
  for (std::size_t k = 0; k < 16; ++k) b[dht + 5 + k] = 32;
  const auto d = decode_picture(b);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error.find("Huffman"), std::string::npos) << d.error;
}

TEST(ServicesPicture, JpegScanUsingAnUndefinedHuffmanTableIsRefused) {
  // The decoder would read an uninitialised table and then far outside it.
  auto b = jpeg_of(16, 16);
  std::size_t sos = 0;
  for (std::size_t i = 2; i + 1 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0xDA) {
      sos = i;
      break;
    }
  }
  ASSERT_NE(sos, 0u);
  b[sos + 6] = 0x03;  // first component: DC table 0, AC table 3 (never defined)
  const auto d = decode_picture(b);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error.find("never defined"), std::string::npos) << d.error;
}

TEST(ServicesPicture, PngWithAnEmptyFirstImageChunkIsRefused) {
  // The decoder would hand memcpy a null buffer for it (the sanitizers stop the test there).
  auto b = png_of(4, 4);
  const std::uint8_t empty_idat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  b.insert(b.begin() + 33, empty_idat, empty_idat + 12);  // right after IHDR
  const auto d = decode_picture(b);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error.find("empty"), std::string::npos) << d.error;
}

TEST(ServicesPicture, PngChunkClaimingMoreThanTheDataIsRefusedBeforeAnyAllocation) {
  // The decoder would first allocate the claimed 2 GiB.
  auto b = png_of(8, 8);
  const std::size_t idat = 33;  // the chunk after IHDR
  ASSERT_EQ(std::string(b.begin() + idat + 4, b.begin() + idat + 8), "IDAT");
  b[idat] = 0x7F;
  b[idat + 1] = 0xFF;
  const auto d = decode_picture(b);
  EXPECT_FALSE(d.ok());
  EXPECT_NE(d.error.find("longer than the data"), std::string::npos) << d.error;
}

TEST(ServicesPicture, HeaderClaimingAHugePictureIsRefusedBeforeDecoding) {
  // A real 1x1 PNG whose header is rewritten to say 60000 x 60000 (CRC left stale; the size
  // check must come first and take no pixel memory).
  auto b = png_of(1, 1);
  const std::uint8_t big[4] = {0x00, 0x00, 0xEA, 0x60};
  std::copy(big, big + 4, b.begin() + 16);
  std::copy(big, big + 4, b.begin() + 20);
  const auto d = decode_picture(b);
  EXPECT_FALSE(d.ok());
  EXPECT_TRUE(d.image.rgba.empty());
}

}  // namespace
}  // namespace km::services
