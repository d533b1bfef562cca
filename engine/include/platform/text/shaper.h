// Right-to-left text: the platform's shaping service over FriBidi. Text arrives in logical
// (reading) order and leaves in visual order, left to right as drawn, with Arabic letters in
// their joined presentation forms (U+FE70-U+FEFF), marks the shipped font cannot stack left out
// and, in right-to-left paragraphs, digits written as Eastern Arabic digits (U+0660-U+0669).
//
// Layout cuts lines from a shaped paragraph in logical order and asks for each line's visual
// order, so a wrapped right-to-left paragraph reads from its first line down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace km::text {

enum class base_direction : std::uint8_t {
  automatic,  // from the first strong letter; left to right when there is none
  left_to_right,
  right_to_left
};

struct shape_options {
  base_direction direction = base_direction::automatic;
  bool arabic_digits = true;    // 0-9 become U+0660-U+0669 in right-to-left paragraphs
  bool drop_diacritics = true;  // Arabic vowel marks (harakat, shadda, superscript alef) are left out
};

// One paragraph (no line break inside), shaped but still in logical order.
class shaped_paragraph {
 public:
  // Shaped characters in logical order; may hold invisible fillers (see is_invisible).
  const std::u32string& logical() const { return chars_; }
  bool right_to_left() const { return rtl_; }
  // The characters [begin, end) of logical() in visual order, invisible fillers and bidi
  // controls left out; `logical_index`, when given, receives each visual character's index
  // into logical().
  std::u32string visual_line(std::size_t begin, std::size_t end,
                             std::vector<std::size_t>* logical_index = nullptr) const;
  std::u32string visual() const { return visual_line(0, chars_.size()); }

 private:
  friend shaped_paragraph shape_paragraph(std::u32string logical, const shape_options& options);
  std::u32string chars_;
  std::vector<std::uint32_t> types_;  // bidi character classes, one per character
  std::vector<std::int8_t> levels_;   // resolved embedding levels, one per character
  std::uint32_t base_ = 0;            // resolved paragraph direction
  bool rtl_ = false;
};

// Shapes code points of one paragraph (line breaks are treated as ordinary characters).
shaped_paragraph shape_paragraph(std::u32string logical, const shape_options& options = {});

// Splits UTF-8 text at '\n' and shapes each paragraph. Invalid UTF-8 keeps its valid part and
// logs one error line naming `what` (for example the label's object path).
std::vector<shaped_paragraph> shape_text(std::string_view utf8, const shape_options& options = {},
                                         std::string_view what = "text");

// The whole text in visual order, paragraphs joined by '\n': what a label shows, before wrapping.
std::u32string to_visual(std::string_view utf8, const shape_options& options = {}, std::string_view what = "text");

// Zero-width characters that shaping leaves behind or that only steer the bidi algorithm
// (U+FEFF fillers after lam-alef ligatures, LRM/RLM, embeddings, isolates); never drawn.
bool is_invisible(char32_t cp);
// Arabic marks that shaping drops (U+064B-U+065F, U+0670, Quranic annotation marks).
bool is_dropped_mark(char32_t cp);

}  // namespace km::text
