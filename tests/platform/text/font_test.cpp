// Fonts and the glyph atlas: glyphs are made once, the atlas grows without losing what it
// holds, missing characters fall back and then show as boxes with one error line per font.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"

namespace km::text {
namespace {

const std::filesystem::path shipped_font = std::filesystem::path(KM_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf";
// A face of the same family without Arabic letters (fonts-dejavu-core), to show the fallback.
const std::filesystem::path serif_font = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

std::shared_ptr<font_face> open_face(const std::filesystem::path& p) {
  std::string error;
  auto f = font_face::from_file(p, error);
  EXPECT_TRUE(f) << p << ": " << error;
  return f;
}

class TextFont : public ::testing::Test {
 protected:
  TextFont() { log::set_echo(false); }
  ~TextFont() override { log::set_echo(true); }
};

TEST_F(TextFont, a_glyph_is_rasterised_once_per_size) {
  font f({open_face(shipped_font)});
  const glyph& a = f.get_glyph(U'A', 32);
  const std::uint64_t version = f.atlas().image()->version();
  EXPECT_GT(a.area.width, 10);
  EXPECT_GT(a.area.height, 15);
  EXPECT_GT(a.advance, 15.0f);
  const glyph& again = f.get_glyph(U'A', 32);
  EXPECT_EQ(&again, &a);
  EXPECT_EQ(f.atlas().image()->version(), version) << "a cached glyph must not touch the atlas";
  const glyph& bigger = f.get_glyph(U'A', 64);
  EXPECT_GT(bigger.area.height, a.area.height + 10);
  EXPECT_GT(f.atlas().image()->version(), version);
  // Coverage lands as white with alpha: some pixel inside the bitmap is opaque.
  int opaque = 0;
  for (int y = a.area.y; y < a.area.y + a.area.height; ++y)
    for (int x = a.area.x; x < a.area.x + a.area.width; ++x) opaque += f.atlas().image()->pixel(x, y).a > 200;
  EXPECT_GT(opaque, 20);
}

TEST_F(TextFont, kerning_closes_up_AV) {
  font f({open_face(shipped_font)});
  const glyph a = f.get_glyph(U'A', 32);
  const glyph v = f.get_glyph(U'V', 32);
  const glyph o = f.get_glyph(U'o', 32);
  EXPECT_LT(f.kerning(a, v, 32), -0.5f);
  EXPECT_EQ(f.kerning(o, o, 32), 0.0f);
}

TEST_F(TextFont, missing_characters_fall_back_then_show_a_box_with_one_error_line_per_font) {
  if (!std::filesystem::exists(serif_font)) GTEST_SKIP() << serif_font << " is not installed";
  font f({open_face(serif_font), open_face(shipped_font)});
  log::mark();
  const std::size_t errors_before = log::error_count();
  const glyph& latin = f.get_glyph(U'k', 24);
  const glyph& arabic = f.get_glyph(0xFEE3, 24);  // meem, initial form: only the fallback has it
  EXPECT_EQ(latin.face, 0);
  EXPECT_EQ(arabic.face, 1);
  EXPECT_EQ(log::error_count(), errors_before);

  const glyph& han = f.get_glyph(0x4E2D, 24);
  const glyph& kana = f.get_glyph(0x30AB, 24);
  EXPECT_EQ(han.face, -1);
  EXPECT_EQ(kana.face, -1);
  EXPECT_GT(han.area.width, 0) << "the box must be visible";
  EXPECT_GT(han.advance, 0.0f);
  EXPECT_EQ(log::error_count(), errors_before + 1);
  EXPECT_TRUE(log::contains_since_mark(
      "font " + serif_font.string() +
      " has no glyph for U+4E2D (nor have its fallback fonts); characters no face has are drawn as boxes"));
}

TEST_F(TextFont, unreadable_font_bytes_are_refused_with_a_reason) {
  std::string error;
  EXPECT_FALSE(font_face::from_memory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk.ttf", error));
  EXPECT_NE(error.find("cannot read it as a font"), std::string::npos) << error;
  EXPECT_FALSE(font_face::from_memory({}, "empty.ttf", error));
  EXPECT_EQ(error, "the font file is empty");
}

TEST(TextAtlas, grows_keeping_its_pixels_and_empties_only_when_full_at_its_largest) {
  glyph_atlas atlas(32, 64);
  std::vector<std::uint8_t> ink(20 * 20, 255);
  const auto first = atlas.allocate(20, 20);
  ASSERT_TRUE(first);
  atlas.write_coverage(*first, ink.data(), 20);
  const std::uint64_t id = atlas.image()->id();
  // The second square does not fit in 32 by 32 next to the first: the picture grows.
  const auto second = atlas.allocate(20, 20);
  ASSERT_TRUE(second);
  EXPECT_GT(atlas.width() * atlas.height(), 32 * 32);
  EXPECT_EQ(atlas.image()->id(), id) << "growing keeps the picture, so its uploads are versions";
  EXPECT_EQ(atlas.image()->pixel(first->x + 5, first->y + 5).a, 255) << "grown atlas lost a glyph";
  EXPECT_FALSE(second->x < first->x + first->width && first->x < second->x + second->width &&
               second->y < first->y + first->height && first->y < second->y + second->height)
      << "areas overlap";
  EXPECT_EQ(atlas.generation(), 1u);
  // Bigger than the largest atlas: refused, nothing emptied.
  EXPECT_FALSE(atlas.allocate(80, 10));
  EXPECT_EQ(atlas.generation(), 1u);
  int placed = 2;
  while (atlas.allocate(20, 20)) ++placed;
  EXPECT_EQ(placed, 9) << "64 by 64 holds 3 by 3 squares of 21 pixels";
  atlas.clear();
  EXPECT_EQ(atlas.generation(), 2u);
  EXPECT_NE(atlas.image()->id(), id);
  EXPECT_EQ(atlas.width(), 32);
}

TEST_F(TextFont, a_full_atlas_is_refilled_and_new_glyphs_say_so) {
  // 64 by 64 pixels hold only a handful of 40-pixel glyphs.
  font f({open_face(shipped_font)}, 64, 64);
  const std::uint64_t first_generation = f.get_glyph(U'W', 40).generation;
  std::uint64_t last = first_generation;
  for (char32_t c = U'A'; c <= U'Z'; ++c) last = f.get_glyph(c, 40).generation;
  EXPECT_GT(last, first_generation);
  EXPECT_EQ(last, f.atlas().generation());
  EXPECT_GT(f.get_glyph(U'Z', 40).area.width, 0);
}

}  // namespace
}  // namespace km::text
