// Text labels. The authored text is either the words to show or, with `localized`, a key the
// text provider translates (the localisation layer installs one; without it the key shows).
// What a label shows is that text shaped (right-to-left Arabic in visual order) and laid out in
// its rectangle; the layout is remade only when something it depends on changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"

namespace km::ui {

// Translates a key; none leaves the key as the text.
using text_provider = std::function<std::optional<std::string>(std::string_view key)>;
void set_text_provider(text_provider provider);
// Tells every label that translations changed (a language switch).
void text_provider_changed();

class text_label : public graphic {
  KM_COMPONENT(text_label, graphic)
 public:
  text_label();

  std::string text;                                                        // content: "text"
  bool localized = false;                                                  // content: "localized": text is a key
  asset_ref<text::font> font;                                              // content: "font"; none: the default font
  int font_size = 24;                                                      // content: "font_size", units
  text::text_anchor alignment = text::text_anchor::upper_left;             // content: "alignment"
  text::horizontal_overflow horizontal = text::horizontal_overflow::wrap;  // content: "horizontal_overflow"
  text::vertical_overflow vertical = text::vertical_overflow::truncate;    // content: "vertical_overflow"
  float line_spacing = 1.0f;                                               // content: "line_spacing"
  text::base_direction direction = text::base_direction::automatic;        // content: "direction"
  bool arabic_digits = true;                                               // content: "arabic_digits"

  // Sets the words to show (a score, a name): no longer a key.
  void set_text(std::string words);
  // Sets a key for the text provider.
  void set_key(std::string key);

  // The text after translation, in logical order.
  const std::string& resolved_text() const;
  // What the label shows: translated and shaped, visual order, paragraphs joined by '\n'
  // (UTF-8); the runner's text condition compares this.
  std::string shown_text() const;
  // The layout at the current rectangle and canvas scale.
  const text::text_layout& layout(float pixels_per_unit = 1.0f) const;
  // Width and height the text needs (units) without wrapping or truncation, for fitting.
  vec2 preferred_size() const;

  void draw(const draw_context& ctx, const km::rect& local) const override;

 private:
  const text::font* font_in_use() const;
  void refresh_text() const;

  // Cache, remade when an input changes.
  mutable std::string resolved_;
  mutable std::string resolved_from_;
  mutable bool resolved_localized_ = false;
  mutable std::uint64_t resolved_version_ = 0;
  mutable std::vector<text::shaped_paragraph> shaped_;
  mutable std::string shaped_from_;
  mutable text::shape_options shaped_options_;
  mutable bool shaped_valid_ = false;
  mutable text::text_layout layout_;
  mutable text::layout_settings layout_settings_;
  mutable const text::font* layout_font_ = nullptr;
  mutable std::uint64_t layout_shape_serial_ = 0;
  mutable std::uint64_t shape_serial_ = 0;
  mutable bool layout_valid_ = false;
};

}  // namespace km::ui
