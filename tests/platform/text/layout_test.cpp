// Text layout: lines broken at spaces inside the box, aligned, truncated, and right-to-left
// paragraphs wrapped in reading order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8.h"

namespace km::text {
namespace {

// Lays out short texts with one real font and compares the result with the box they were given.
// The fixture loads the font once per test; lay() shapes a text and passes it on with the
// settings, and the small helpers read back a line as UTF-8 or the outermost glyph edges. Tests
// often reuse one settings object and change a single field between two layouts, so earlier
// changes stay in force. Coordinates grow upwards, with the box's lower left corner at zero.
class TextLayout : public ::testing::Test {
 protected:
  static std::shared_ptr<font> make_font() {
    std::string error;
    // The check after this is an EXPECT because ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    auto face = font_face::from_file(std::filesystem::path(KM_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", error);
    EXPECT_TRUE(face) << error;
    return std::make_shared<font>(std::vector<std::shared_ptr<font_face>>{face});
  }
  text_layout lay(std::string_view text, layout_settings s) { return layout_text(shape_text(text), f_.get(), s); }
  static std::string line(const text_layout& l, std::size_t i) {
    return i < l.lines.size() ? encode_utf8(l.lines[i]) : std::string("(no line)");
  }
  static float right_edge(const text_layout& l) {
    // Starts at the box's left edge, so a layout without glyphs answers 0.
    float r = 0.0f;
    for (const auto& g : l.glyphs) r = std::max(r, g.area.x_max());
    return r;
  }
  static float left_edge(const text_layout& l) {
    // Starts far to the right so that the first glyph replaces it; without glyphs the huge value
    // remains and fails a nearness check.
    float r = 1e9f;
    for (const auto& g : l.glyphs) r = std::min(r, g.area.x_min());
    return r;
  }

  std::shared_ptr<font> f_ = make_font();
};

TEST_F(TextLayout, wraps_at_spaces_and_never_wider_than_the_box) {
  layout_settings s;
  s.font_size = 20;
  s.box = {120.0f, 200.0f};
  const text_layout l = lay("the quick brown fox jumps over", s);
  ASSERT_GE(l.lines.size(), 3u);
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    const std::string t = line(l, i);
    EXPECT_FALSE(t.empty());
    EXPECT_NE(t.front(), ' ') << "line " << i << " starts with the space it broke at";
    EXPECT_NE(t.back(), ' ');
  }
  EXPECT_EQ(line(l, 0), "the quick");
  EXPECT_LE(l.extent.x, 120.0f);
  EXPECT_LE(right_edge(l), 120.5f);
  // No letter is lost to wrapping: every non-space character has a glyph.
  EXPECT_EQ(l.glyphs.size(), std::string("thequickbrownfoxjumpsover").size());
}

TEST_F(TextLayout, a_word_longer_than_the_box_is_cut_and_overflow_keeps_one_line) {
  layout_settings s;
  s.font_size = 20;
  s.box = {60.0f, 200.0f};
  // The word has no space to break at, so the only way to respect 60 units is to cut inside it.
  const text_layout cut = lay("Kestrelmoor", s);
  EXPECT_GE(cut.lines.size(), 2u);
  s.horizontal = horizontal_overflow::overflow;
  // This text does have a space, which shows that overflow turns off breaking at spaces as well as
  // cutting.
  const text_layout one = lay("Kestrelmoor rises", s);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_GT(one.extent.x, 60.0f);
}

TEST_F(TextLayout, alignment_places_the_block_inside_the_box) {
  struct row {
    text_anchor anchor;
    float h;  // 0 left, 0.5 centre, 1 right
    float v;  // 1 top, 0.5 middle, 0 bottom
  };
  const row rows[] = {{text_anchor::upper_left, 0.0f, 1.0f},
                      {text_anchor::middle_center, 0.5f, 0.5f},
                      {text_anchor::lower_right, 1.0f, 0.0f},
                      {text_anchor::upper_right, 1.0f, 1.0f},
                      {text_anchor::lower_left, 0.0f, 0.0f}};
  layout_settings s;
  s.font_size = 24;
  s.box = {300.0f, 100.0f};
  const line_metrics m = f_->metrics(24);
  for (const row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.anchor));
    s.alignment = r.anchor;
    const text_layout l = lay("Hi", s);
    ASSERT_EQ(l.glyphs.size(), 2u);
    const float width = l.extent.x;
    const float block = l.extent.y;
    // One line is as tall as the ascender plus the depth below the baseline; the descender is
    // negative, so subtracting it adds that depth.
    EXPECT_NEAR(block, m.ascender - m.descender, 0.01f);
    // The pen starts where the alignment puts the line (a glyph's own bearing is small).
    EXPECT_NEAR(left_edge(l), (300.0f - width) * r.h, 3.0f);
    // Upper gives 100, the top of the box; middle gives 50 plus half the block; lower gives the
    // block's own height, so its bottom rests at 0.
    const float block_top = 100.0f * r.v + block * (1.0f - r.v);
    const float baseline = block_top - m.ascender;
    // 'H' sits on the baseline.
    EXPECT_NEAR(l.glyphs[0].area.y_min(), baseline, 1.01f);
  }
}

TEST_F(TextLayout, truncation_drops_lines_that_do_not_fit_and_spacing_spreads_them) {
  layout_settings s;
  s.font_size = 20;
  // Two lines need about 46 units and three about 69, so a height of 50 keeps exactly two.
  s.box = {60.0f, 50.0f};
  const text_layout t = lay("one\ntwo\nthree\nfour", s);
  EXPECT_TRUE(t.truncated);
  EXPECT_EQ(t.lines.size(), 2u);  // 20 px DejaVu lines are about 23 px apart
  EXPECT_LE(t.extent.y, 50.5f);
  s.vertical = vertical_overflow::overflow;
  const text_layout all = lay("one\ntwo\nthree\nfour", s);
  EXPECT_FALSE(all.truncated);
  EXPECT_EQ(all.lines.size(), 4u);
  s.line_spacing = 2.0f;
  const text_layout spread = lay("one\ntwo", s);
  const float step = f_->metrics(20).line_height;
  ASSERT_EQ(spread.glyphs.size(), 6u);
  // The newline makes no glyph, so glyph 3 is the t that opens the second line. It and the first o
  // both stand near the baseline, so their bottoms differ by the line step, here doubled.
  EXPECT_NEAR(spread.glyphs[0].area.y_min() - spread.glyphs[3].area.y_min(), 2.0f * step, 1.01f);
}

TEST_F(TextLayout, a_wrapped_arabic_paragraph_starts_on_the_first_line_at_the_right) {
  layout_settings s;
  s.font_size = 24;
  s.box = {90.0f, 200.0f};
  s.alignment = text_anchor::upper_right;
  // "one two three": each word alone fits the box, two do not.
  const text_layout l = lay("واحد اثنان ثلاثة", s);
  ASSERT_EQ(l.lines.size(), 3u);
  // Each line is compared with its word shaped alone: breaking has to follow reading order first,
  // and only then is each line turned into visual order.
  EXPECT_EQ(code_point_list(l.lines[0]), code_point_list(to_visual("واحد")));
  EXPECT_EQ(code_point_list(l.lines[2]), code_point_list(to_visual("ثلاثة")));
  EXPECT_NEAR(right_edge(l), 90.0f, 3.0f);
}

TEST_F(TextLayout, a_scaled_canvas_rasterises_at_its_pixel_size_but_keeps_units) {
  layout_settings s;
  s.font_size = 20;
  s.box = {400.0f, 100.0f};
  const text_layout one = lay("Wide", s);
  s.pixels_per_unit = 2.0f;
  const text_layout two = lay("Wide", s);
  ASSERT_EQ(one.glyphs.size(), two.glyphs.size());
  EXPECT_NEAR(two.extent.x, one.extent.x, 2.0f);
  // The source area is in atlas pixels and should roughly double; asking for more than one and a
  // half times leaves room for rounding. The drawn area below is in units and must stay the same.
  EXPECT_GT(two.glyphs[0].source.height, one.glyphs[0].source.height * 3 / 2) << "not rasterised at 40 px";
  EXPECT_NEAR(two.glyphs[0].area.height, one.glyphs[0].area.height, 1.01f);
}

TEST_F(TextLayout, without_a_font_only_the_visual_lines_are_known) {
  // Breaking at the newline and visual ordering need no font, so both lines come out; glyphs need
  // one, so that list stays empty.
  const text_layout l = layout_text(shape_text("مرحبا 123\nok"), nullptr, layout_settings{});
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(code_point_list(l.lines[0]), "U+0661 U+0662 U+0663 U+0020 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3");
  EXPECT_TRUE(l.glyphs.empty());
}

}  // namespace
}  // namespace km::text
