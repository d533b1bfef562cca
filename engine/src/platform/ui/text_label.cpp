/*
 * Takes a label from its stored string to glyph quads through a chain of caches: resolved text,
 * shaped lines, then a layout for one box, font and scale. Each stage compares the inputs it last
 * used with the current ones and redoes its work only on a difference, so fields can be changed
 * directly without notifying anyone. The stages fill in from const methods, on demand. Localized
 * labels look their string up through one provider shared by all labels.
 */
#include "platform/ui/text_label.h"

#include "platform/core/game_object.h"
#include "platform/text/utf8.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

namespace {
text_provider& provider_slot() {
  static text_provider p;
  return p;
}
// Labels compare this counter with the one they last resolved under, so raising it makes each of
// them look its text up again on next use.
std::uint64_t& provider_version() {
  static std::uint64_t v = 1;
  return v;
}
// This is the cache test for layouts: a setting that affects layout but is not compared here would
// leave stale glyph positions on screen.
bool same(const text::layout_settings& a, const text::layout_settings& b) {
  return a.font_size == b.font_size && a.pixels_per_unit == b.pixels_per_unit && a.box == b.box &&
         a.alignment == b.alignment && a.horizontal == b.horizontal && a.vertical == b.vertical &&
         a.line_spacing == b.line_spacing;
}
bool same(const text::shape_options& a, const text::shape_options& b) {
  return a.direction == b.direction && a.arabic_digits == b.arabic_digits && a.drop_diacritics == b.drop_diacritics;
}
}  // namespace

void set_text_provider(text_provider provider) {
  provider_slot() = std::move(provider);
  text_provider_changed();
}

// Needed also when the same provider starts to give different answers, since labels cannot notice
// that themselves.
void text_provider_changed() { ++provider_version(); }

text_label::text_label() {
  // Text usually sits on a button or panel that takes the pointer itself.
  raycast_target = false;
}

void text_label::set_text(std::string words) {
  text = std::move(words);
  localized = false;
}

void text_label::set_key(std::string key) {
  text = std::move(key);
  localized = true;
}

// A localized label falls back to showing its key when there is no provider or the provider has no
// answer for it.
const std::string& text_label::resolved_text() const {
  if (resolved_from_ != text || resolved_localized_ != localized || resolved_version_ != provider_version()) {
    resolved_from_ = text;
    resolved_localized_ = localized;
    resolved_version_ = provider_version();
    resolved_ = text;
    if (localized && provider_slot()) {
      if (auto t = provider_slot()(text)) resolved_ = std::move(*t);
    }
  }
  return resolved_;
}

void text_label::refresh_text() const {
  const std::string& t = resolved_text();
  const text::shape_options o{direction, arabic_digits, true};
  if (shaped_valid_ && shaped_from_ == t && same(shaped_options_, o)) return;
  shaped_from_ = t;
  shaped_options_ = o;
  const std::string what = attached() ? "the text of " + owner().path() : std::string("a label's text");
  shaped_ = text::shape_text(t, o, what);
  shaped_valid_ = true;
  // The layout cache compares this number instead of the shaped lines to learn that they were
  // replaced.
  ++shape_serial_;
}

std::string text_label::shown_text() const {
  refresh_text();
  std::string out;
  for (std::size_t i = 0; i < shaped_.size(); ++i) {
    if (i) out.push_back('\n');
    out += text::encode_utf8(shaped_[i].visual());
  }
  return out;
}

const text::font* text_label::font_in_use() const {
  // The default font's slot keeps it alive while it is the default.
  return font ? font.get() : text::font::default_font().get();
}

// The returned reference is to the label's single cached layout, so a call with another scale
// overwrites it. A changed atlas generation also forces a new layout, because the glyphs' source
// rectangles refer to the atlas as it was.
const text::text_layout& text_label::layout(float pixels_per_unit) const {
  refresh_text();
  text::layout_settings s;
  s.font_size = font_size;
  s.pixels_per_unit = pixels_per_unit;
  const rect_transform* rt = rect();
  s.box = rt ? rt->size() : vec2(0.0f);
  s.alignment = alignment;
  s.horizontal = horizontal;
  s.vertical = vertical;
  s.line_spacing = line_spacing;
  const text::font* f = font_in_use();
  const bool fresh = layout_valid_ && layout_font_ == f && layout_shape_serial_ == shape_serial_ &&
                     same(layout_settings_, s) && (!f || layout_.atlas_generation == f->atlas().generation());
  if (!fresh) {
    layout_ = text::layout_text(shaped_, f, s);
    layout_settings_ = s;
    layout_font_ = f;
    layout_shape_serial_ = shape_serial_;
    layout_valid_ = true;
  }
  return layout_;
}

// The huge box and the overflow modes keep the label's present rectangle from influencing the
// result. This runs a full layout on each call and leaves the cached one alone.
vec2 text_label::preferred_size() const {
  refresh_text();
  text::layout_settings s;
  s.font_size = font_size;
  s.box = vec2(1e6f);
  s.horizontal = text::horizontal_overflow::overflow;
  s.vertical = text::vertical_overflow::overflow;
  s.line_spacing = line_spacing;
  return text::layout_text(shaped_, font_in_use(), s).extent;
}

void text_label::draw(const draw_context& ctx, const km::rect& local) const {
  const text::font* f = font_in_use();
  if (!f) return;
  // Must come before the atlas size is read below, since laying out can grow the atlas.
  const text::text_layout& l = layout(ctx.pixels_per_unit);
  if (l.glyphs.empty()) return;
  const picture* atlas = f->atlas().image().get();
  const float aw = static_cast<float>(atlas->width());
  const float ah = static_cast<float>(atlas->height());
  // Reused between labels to save allocations, hence the clear before filling.
  thread_local std::vector<local_quad> quads;
  quads.clear();
  quads.reserve(l.glyphs.size());
  for (const text::placed_glyph& g : l.glyphs) {
    const km::rect area{local.x + g.area.x, local.y + g.area.y, g.area.width, g.area.height};
    // Pixels in the atlas become fractions of it: a glyph at x 128 in an atlas 512 wide starts at
    // 0.25.
    const km::rect uv{static_cast<float>(g.source.x) / aw, static_cast<float>(g.source.y) / ah,
                      static_cast<float>(g.source.width) / aw, static_cast<float>(g.source.height) / ah};
    add_simple(quads, area, uv);
  }
  ctx.emit(quads, drawn_colour(), draw_texture{atlas, nullptr});
}

}  // namespace km::ui
