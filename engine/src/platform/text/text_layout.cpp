/*
 * Turns shaped paragraphs into placed glyph rectangles for one text box. Paragraphs are first cut
 * into index ranges in logical order, then vertical truncation decides how many of those lines
 * stay, and each kept line is converted to visual order, measured with kerning and aligned.
 * Positions are in layout units with y growing upwards from the bottom of the box, while font
 * metrics arrive in raster pixels and are scaled by 1 / pixels_per_unit. The result carries the
 * atlas generation it was built against, which tells layout_text whether to lay out again.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace km::text {

namespace {

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0; }
// The two sets differ: U+00A0 is trimmed like a space but gives no break, while '-' and U+200B
// allow a break after them and are not trimmed.
bool breaks_after(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == U'-' || c == 0x200B; }

// Half-open range into the logical characters of one paragraph. Lines are kept in this form until
// placement, because the visual order is worked out per line after the cuts are known.
struct line_range {
  std::size_t paragraph;
  std::size_t begin;
  std::size_t end;  // trailing spaces excluded
};

float horizontal_factor(text_anchor a) {
  switch (a) {
    case text_anchor::upper_left:
    case text_anchor::middle_left:
    case text_anchor::lower_left:
      return 0.0f;
    case text_anchor::upper_center:
    case text_anchor::middle_center:
    case text_anchor::lower_center:
      return 0.5f;
    default:
      return 1.0f;
  }
}
float vertical_factor(text_anchor a) {  // 1 top, 0.5 middle, 0 bottom
  switch (a) {
    case text_anchor::upper_left:
    case text_anchor::upper_center:
    case text_anchor::upper_right:
      return 1.0f;
    case text_anchor::middle_left:
    case text_anchor::middle_center:
    case text_anchor::middle_right:
      return 0.5f;
    default:
      return 0.0f;
  }
}

// Breaks one paragraph into lines no wider than `max_width` (units), at spaces when it can.
void break_paragraph(std::size_t pi, const std::u32string& s, const std::vector<float>& advance, float max_width,
                     bool wrap, std::vector<line_range>& out) {
  const std::size_t n = s.size();
  std::size_t start = 0;
  auto trimmed_end = [&](std::size_t b, std::size_t e) {
    while (e > b && is_space(s[e - 1])) --e;
    return e;
  };
  // An empty paragraph still yields one empty line, so a blank line keeps its height in the block.
  if (!wrap || n == 0) {
    out.push_back({pi, 0, trimmed_end(0, n)});
    return;
  }
  while (start < n) {
    float width = 0.0f;
    std::size_t last_break = start;  // first index after the last break opportunity
    std::size_t i = start;
    for (; i < n; ++i) {
      const float w = width + advance[i];
      // The i > start test puts at least one character on each line, so the outer loop advances
      // even when the box is narrower than a glyph. Spaces may hang over the edge, as they are
      // trimmed later. With max_width 10 and advances of 3, "ab cd" reaches 9 after the space and
      // would reach 12 at 'c', so the line is "ab" and the next starts at 'c'.
      if (w > max_width + 0.01f && i > start && !is_space(s[i])) break;
      width = w;
      if (breaks_after(s[i])) last_break = i + 1;
    }
    std::size_t cut = i;
    // When the loop stopped early, fall back to the last break opportunity; a word with none is
    // split at i.
    if (i < n && last_break > start) cut = last_break;
    out.push_back({pi, start, trimmed_end(start, cut)});
    start = cut;
    // A continuation line does not begin with the spaces it was broken at.
    while (start < n && is_space(s[start])) ++start;
  }
}

}  // namespace

namespace {

text_layout layout_once(const std::vector<shaped_paragraph>& paragraphs, const font* f, const layout_settings& s) {
  text_layout out;
  // Without a usable font the text is still reported, one unbroken line per paragraph, but no
  // glyphs are placed.
  if (!f || f->faces().empty()) {
    for (const auto& p : paragraphs) out.lines.push_back(p.visual());
    return out;
  }
  const float ppu = s.pixels_per_unit > 0.0f ? s.pixels_per_unit : 1.0f;
  // Glyphs are rasterised at the final pixel size: font size 14 at 2 pixels per unit asks for 28.
  const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(s.font_size) * ppu)), 1, 512);
  const float unit = 1.0f / ppu;  // units per raster pixel
  const line_metrics m = f->metrics(px);
  const float ascent = m.ascender * unit;
  const float descent = -m.descender * unit;
  const float line_step = m.line_height * unit * std::max(s.line_spacing, 0.0f);
  const bool wrap = s.horizontal == horizontal_overflow::wrap;

  // Break in logical order with unkerned advances.
  std::vector<line_range> ranges;
  for (std::size_t pi = 0; pi < paragraphs.size(); ++pi) {
    const std::u32string& chars = paragraphs[pi].logical();
    std::vector<float> advance(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
      advance[i] = is_invisible(chars[i]) ? 0.0f : f->get_glyph(chars[i], px).advance * unit;
    break_paragraph(pi, chars, advance, s.box.x, wrap, ranges);
  }

  std::size_t shown = ranges.size();
  if (s.vertical == vertical_overflow::truncate && shown > 0) {
    // Half a raster pixel of slack keeps a line that misses only by rounding.
    const float room = s.box.y + 0.5f * unit;
    // With ascent + descent 20, a step of 24 and a box 50 high, the lines need 20, 44 and 68, so
    // two fit.
    std::size_t fit = 0;
    while (fit < shown && ascent + descent + static_cast<float>(fit) * line_step <= room) ++fit;
    out.truncated = fit < shown;
    shown = fit;
  }

  const float block_height = shown == 0 ? 0.0f : ascent + descent + static_cast<float>(shown - 1) * line_step;
  const float vf = vertical_factor(s.alignment);
  // For a box 100 high and a block of 40 this gives 100 for upper, 70 for middle and 40 for lower
  // alignment.
  const float top = s.box.y * vf + block_height * (1.0f - vf);  // top of the block, from the bottom
  const float hf = horizontal_factor(s.alignment);

  std::vector<std::size_t> map;
  float widest = 0.0f;
  for (std::size_t li = 0; li < shown; ++li) {
    const line_range& r = ranges[li];
    std::u32string visual = paragraphs[r.paragraph].visual_line(r.begin, r.end, &map);
    // Pen positions in raster pixels, so kerning and advances add up as the font meant.
    std::vector<float> pen(visual.size());
    std::vector<glyph> gl(visual.size());
    float x = 0.0f;
    for (std::size_t i = 0; i < visual.size(); ++i) {
      gl[i] = f->get_glyph(visual[i], px);
      // Kerning applies between neighbours in visual order, so this width can differ from the
      // unkerned one used for breaking.
      if (i > 0) x += f->kerning(gl[i - 1], gl[i], px);
      pen[i] = x;
      x += gl[i].advance;
    }
    const float width = x * unit;
    widest = std::max(widest, width);
    // Line origins are snapped to whole raster pixels: at 2 pixels per unit, 3.3 becomes 3.5.
    const float left = std::round((s.box.x - width) * hf * ppu) / ppu;
    const float baseline = std::round((top - ascent - static_cast<float>(li) * line_step) * ppu) / ppu;
    for (std::size_t i = 0; i < visual.size(); ++i) {
      const glyph& g = gl[i];
      // A glyph without pixels has already moved the pen, so only its quad is left out.
      if (g.area.width == 0 || g.area.height == 0) continue;
      placed_glyph pg;
      pg.code_point = visual[i];
      pg.source = g.area;
      // The pen is rounded per glyph while the running sum stays exact, so rounding errors do not
      // pile up along the line.
      pg.area = rect{left + (std::round(pen[i]) + g.left) * unit,
                     baseline + (g.top - static_cast<float>(g.area.height)) * unit,
                     static_cast<float>(g.area.width) * unit, static_cast<float>(g.area.height) * unit};
      out.glyphs.push_back(pg);
    }
    out.lines.push_back(std::move(visual));
  }
  out.extent = vec2(widest, block_height);
  // Read after the last get_glyph call, so an atlas reset during this layout shows up as a changed
  // number.
  out.atlas_generation = f->atlas().generation();
  return out;
}

}  // namespace

text_layout layout_text(const std::vector<shaped_paragraph>& paragraphs, const font* f, const layout_settings& s) {
  if (!f) return layout_once(paragraphs, f, s);
  // The atlas may be emptied while this text fills it; the glyphs placed before then point at
  // pixels that are gone, so such a layout is made once more on the fresh atlas.
  const std::uint64_t before = f->atlas().generation();
  text_layout out = layout_once(paragraphs, f, s);
  if (out.atlas_generation != before) out = layout_once(paragraphs, f, s);
  return out;
}

}  // namespace km::text
