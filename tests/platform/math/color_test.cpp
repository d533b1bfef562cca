// Colours: palette, operators, interpolation, 8-bit conversion and HTML parsing.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "math_test_util.h"
#include "platform/math/math.h"

namespace km {
namespace {

// EXPECT_EQ compares without tolerance, so each constant has to hold these literals exactly.
// Yellow is 235/255 and 4/255, which is why EightBit gets 235 and 4 back from it. Black is opaque,
// while clear has alpha 0 as well.
TEST(MathColor, Palette) {
  EXPECT_EQ(color::white, (color{1, 1, 1, 1}));
  EXPECT_EQ(color::black, (color{0, 0, 0, 1}));
  EXPECT_EQ(color::red, (color{1, 0, 0, 1}));
  EXPECT_EQ(color::green, (color{0, 1, 0, 1}));
  EXPECT_EQ(color::blue, (color{0, 0, 1, 1}));
  EXPECT_EQ(color::yellow, (color{1, 0.92156863f, 0.015686275f, 1}));
  EXPECT_EQ(color::cyan, (color{0, 1, 1, 1}));
  EXPECT_EQ(color::magenta, (color{1, 0, 1, 1}));
  EXPECT_EQ(color::gray, (color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(color::grey, color::gray);
  EXPECT_EQ(color::clear, (color{0, 0, 0, 0}));
  static_assert(color::red.r == 1.0f, "constants are usable at compile time");
}

TEST(MathColor, OperatorsIncludeAlpha) {
  const color a{0.2f, 0.4f, 0.6f, 0.8f};
  const color b{0.5f, 0.5f, 0.5f, 0.5f};
  // Results are not clamped to 0..1: blue gives 0.6 + 0.5 = 1.1 here, and red gives 0.2 - 0.5 =
  // -0.3 in the next check.
  EXPECT_TRUE(approximately(a + b, color{0.7f, 0.9f, 1.1f, 1.3f}));
  EXPECT_TRUE(approximately(a - b, color{-0.3f, -0.1f, 0.1f, 0.3f}));
  EXPECT_TRUE(approximately(a * b, color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(approximately(a * 2.0f, color{0.4f, 0.8f, 1.2f, 1.6f}));
  EXPECT_TRUE(approximately(2.0f * a, a * 2.0f));
  EXPECT_FALSE(approximately(a, b));
  EXPECT_TRUE(approximately(a, color{0.2f, 0.4f, 0.6f, 0.8005f}, 1e-3f));
}

TEST(MathColor, LerpClamps) {
  EXPECT_TRUE(approximately(lerp(color::black, color::white, 0.5f), color{0.5f, 0.5f, 0.5f, 1}));
  // The factor 2 is cut to 1 and -1 to 0, and the ends must then come out exactly, not just
  // nearly.
  EXPECT_EQ(lerp(color::black, color::white, 2.0f), color::white);
  EXPECT_EQ(lerp(color::black, color::white, -1.0f), color::black);
  EXPECT_TRUE(approximately(lerp(color::clear, color::red, 0.25f), color{0.25f, 0, 0, 0.25f}));
  // Without the clamp black to white at 2 gives 0 + 2 * 1 = 2; alpha is 1 at both ends and stays
  // 1.
  EXPECT_TRUE(approximately(lerp_unclamped(color::black, color::white, 2.0f), color{2, 2, 2, 1}));
}

TEST(MathColor, EightBit) {
  EXPECT_EQ(to_color32(color::white), (color32{255, 255, 255, 255}));
  // Channels are clamped before scaling, so 2 and -1 cannot wrap around in a byte; 0.5 * 255 =
  // 127.5 rounds up to 128.
  EXPECT_EQ(to_color32(color{2.0f, -1.0f, 0.5f, 0.0f}), (color32{255, 0, 128, 0}));
  EXPECT_EQ(to_color32(color::yellow), (color32{255, 235, 4, 255}));
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int v = 0; v < 256; ++v) {
    const auto byte = static_cast<std::uint8_t>(v);
    const color32 c{byte, byte, byte, byte};
    EXPECT_EQ(to_color32(to_color(c)), c) << v;
  }
}

// An empty expected means that the text must be rejected.
struct html_case {
  const char* text;
  std::optional<color32> expected;
};

void PrintTo(const html_case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MathColorHtml : public testing::TestWithParam<html_case> {};

TEST_P(MathColorHtml, Parses) {
  const html_case& c = GetParam();
  const std::optional<color> parsed = from_html(c.text);
  // Must stop the test on a mismatch: the branch below dereferences expected after checking only
  // parsed.
  ASSERT_EQ(parsed.has_value(), c.expected.has_value());
  if (parsed) {
    EXPECT_EQ(to_color32(*parsed), *c.expected);
    // Stricter than the byte check above: the floats themselves must equal the converted bytes.
    EXPECT_EQ(*parsed, to_color(*c.expected));
  }
}

// Short forms double each digit, so #1238 is 11 22 33 with alpha 88, and a missing alpha means
// 255. Wrong lengths, a missing #, non-hex digits and spaces are rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, MathColorHtml,
    testing::Values(html_case{"#FF0000", color32{255, 0, 0, 255}}, html_case{"#00ff7f", color32{0, 255, 127, 255}},
                    html_case{"#12345678", color32{0x12, 0x34, 0x56, 0x78}},
                    html_case{"#aBcDeF80", color32{0xab, 0xcd, 0xef, 0x80}}, html_case{"#F00", color32{255, 0, 0, 255}},
                    html_case{"#1238", color32{0x11, 0x22, 0x33, 0x88}}, html_case{"", std::nullopt},
                    html_case{"#", std::nullopt}, html_case{"FF0000", std::nullopt}, html_case{"#FF000", std::nullopt},
                    html_case{"#GG0000", std::nullopt}, html_case{"#FF0000FF00", std::nullopt},
                    html_case{" #FF0000", std::nullopt}, html_case{"#FF 000", std::nullopt},
                    html_case{"red", std::nullopt}));

TEST(MathColor, ToHtml) {
  EXPECT_EQ(to_html(color::red), "#FF0000");
  EXPECT_EQ(to_html(color{0, 0.5f, 1, 0.5f}, true), "#0080FF80");
  // Survives the trip through bytes because magenta's channels are all 0 or 1; 0.5 would return as
  // 128/255.
  EXPECT_EQ(from_html(to_html(color::magenta, true)), color::magenta);
}

}  // namespace
}  // namespace km
