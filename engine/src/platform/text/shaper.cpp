/*
 * Turns UTF-8 text into characters in the order they are drawn from left to right, with Arabic
 * letters in their joined forms. shape_text() decodes and splits the text, shape_paragraph()
 * resolves bidi levels and shapes each paragraph while it is still in logical order, and
 * visual_line() reorders one line later, since the result depends on where lines break. chars_,
 * types_ and levels_ run parallel, one entry per character, so a step that changes one length must
 * change them all.
 */
#include "platform/text/shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/text/utf8.h"

namespace km::text {

// The buffers are passed to FriBidi through casts or as plain integer arrays, which works only
// while the sizes match.
static_assert(std::is_same_v<FriBidiChar, char32_t> || sizeof(FriBidiChar) == sizeof(char32_t));
static_assert(sizeof(FriBidiCharType) == sizeof(std::uint32_t));
static_assert(sizeof(FriBidiLevel) == sizeof(std::int8_t));
static_assert(sizeof(FriBidiParType) == sizeof(std::uint32_t));

namespace {

// FriBidi works on FriBidiChar (32-bit); char32_t has the same size and representation.
FriBidiChar* fb(char32_t* p) { return reinterpret_cast<FriBidiChar*>(p); }
const FriBidiChar* fb(const char32_t* p) { return reinterpret_cast<const FriBidiChar*>(p); }
FriBidiLevel* fb(std::int8_t* p) { return reinterpret_cast<FriBidiLevel*>(p); }

struct bidi_run {
  std::vector<std::uint32_t> types;
  std::vector<std::int8_t> levels;
  FriBidiParType base = FRIBIDI_PAR_ON;
};

bidi_run resolve(const std::u32string& s, base_direction direction) {
  bidi_run r;
  const auto n = static_cast<FriBidiStrIndex>(s.size());
  r.types.resize(s.size());
  r.levels.resize(s.size());
  std::vector<FriBidiBracketType> brackets(s.size());
  r.base = direction == base_direction::left_to_right   ? FRIBIDI_PAR_LTR
           : direction == base_direction::right_to_left ? FRIBIDI_PAR_RTL
                                                        : FRIBIDI_PAR_ON;
  // With no characters there is nothing to detect a direction from, so an automatic base settles
  // on left to right.
  if (s.empty()) {
    if (r.base == FRIBIDI_PAR_ON) r.base = FRIBIDI_PAR_LTR;
    return r;
  }
  fribidi_get_bidi_types(fb(s.data()), n, r.types.data());
  fribidi_get_bracket_types(fb(s.data()), n, r.types.data(), brackets.data());
  // FriBidi returns the highest level plus one, so zero means failure. With FRIBIDI_PAR_ON it
  // takes the direction from the first strong character and writes it to r.base.
  if (fribidi_get_par_embedding_levels_ex(r.types.data(), brackets.data(), n, &r.base, fb(r.levels.data())) == 0) {
    log::error("the bidi algorithm could not order a paragraph of {} characters; it is shown as written", s.size());
    std::fill(r.levels.begin(), r.levels.end(), std::int8_t{0});
    r.base = FRIBIDI_PAR_LTR;
  }
  return r;
}

}  // namespace

// The ranges cover Arabic combining marks; the gaps keep U+06DD, U+06DE, U+06E5, U+06E6 and
// U+06E9, which are not combining marks.
bool is_dropped_mark(char32_t cp) {
  return (cp >= 0x064B && cp <= 0x065F) || cp == 0x0670 || (cp >= 0x0610 && cp <= 0x061A) ||
         (cp >= 0x06D6 && cp <= 0x06DC) || (cp >= 0x06DF && cp <= 0x06E4) || cp == 0x06E7 || cp == 0x06E8 ||
         (cp >= 0x06EA && cp <= 0x06ED);
}

// Joiners and direction marks steer shaping and ordering, so they stay in the paragraph until
// visual_line() leaves them out. U+FEFF is also what FriBidi writes in the freed place of a
// lam-alef ligature.
bool is_invisible(char32_t cp) {
  return cp == 0xFEFF || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0x061C || cp == 0x00AD;
}

shaped_paragraph shape_paragraph(std::u32string logical, const shape_options& options) {
  // Must come before resolve(), or the levels would no longer line up with the characters. Indices
  // from visual_line() therefore count the text without the dropped marks.
  if (options.drop_diacritics) std::erase_if(logical, is_dropped_mark);
  bidi_run run = resolve(logical, options.direction);
  const bool rtl = FRIBIDI_IS_RTL(run.base);
  if (rtl && options.arabic_digits) {
    bool changed = false;
    for (char32_t& c : logical) {
      if (c >= U'0' && c <= U'9') {
        c = 0x0660 + (c - U'0');
        changed = true;
      }
    }
    // Eastern Arabic digits are Arabic numbers to the bidi algorithm, not European ones, which
    // changes how separators between them resolve: order them as what they now are.
    if (changed) run = resolve(logical, rtl ? base_direction::right_to_left : base_direction::left_to_right);
  }
  if (!logical.empty()) {
    const auto n = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiArabicProp> joining(logical.size());
    // Order matters: joining types come from the letters, fribidi_join_arabic() adjusts them to
    // their neighbours, and fribidi_shape() swaps in the joined forms without changing the length.
    fribidi_get_joining_types(fb(logical.data()), n, joining.data());
    fribidi_join_arabic(run.types.data(), n, fb(run.levels.data()), joining.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, fb(run.levels.data()), n, joining.data(),
                  fb(logical.data()));
  }
  shaped_paragraph p;
  p.chars_ = std::move(logical);
  p.types_ = std::move(run.types);
  p.levels_ = std::move(run.levels);
  p.base_ = run.base;
  p.rtl_ = FRIBIDI_IS_RTL(run.base);
  return p;
}

// begin and end are cut to the text: with 10 characters, 12 to 20 becomes 10 to 10 and gives an
// empty line. logical_index gets one paragraph index per returned character; a purely
// right-to-left line from 4 up to 7 yields 6, 5, 4.
std::u32string shaped_paragraph::visual_line(std::size_t begin, std::size_t end,
                                             std::vector<std::size_t>* logical_index) const {
  end = std::min(end, chars_.size());
  begin = std::min(begin, end);
  std::u32string out;
  if (logical_index) logical_index->clear();
  if (begin == end) return out;
  // Reordering rewrites the levels of trailing spaces and needs the whole paragraph's arrays.
  std::u32string str = chars_;
  std::vector<std::int8_t> levels = levels_;
  std::vector<FriBidiStrIndex> map(chars_.size());
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
  if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types_.data(),
                           static_cast<FriBidiStrIndex>(end - begin), static_cast<FriBidiStrIndex>(begin), base_,
                           fb(levels.data()), fb(str.data()), map.data()) == 0) {
    // Shown as written rather than not at all.
    str = chars_;
    // Text and map go back to logical order together, so the indices still match the characters.
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<FriBidiStrIndex>(i);
  }
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    if (is_invisible(str[i])) continue;
    out.push_back(str[i]);
    if (logical_index) logical_index->push_back(static_cast<std::size_t>(map[i]));
  }
  return out;
}

std::vector<shaped_paragraph> shape_text(std::string_view utf8, const shape_options& options, std::string_view what) {
  utf8_decoded d = decode_utf8(utf8);
  if (d.first_error)
    log::error("{} is not valid UTF-8 ({} malformed sequence{}, the first at byte {} of {}); showing the valid part",
               what, d.error_count, d.error_count == 1 ? "" : "s", *d.first_error, utf8.size());
  std::vector<shaped_paragraph> out;
  std::size_t start = 0;
  const std::u32string& cps = d.code_points;
  // Runs one step past the end to flush the last paragraph: "a\r\nb\n" gives a, b and an empty
  // one, and empty text gives one empty paragraph.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == U'\n') {
      std::u32string para = cps.substr(start, i - start);
      if (!para.empty() && para.back() == U'\r') para.pop_back();
      out.push_back(shape_paragraph(std::move(para), options));
      start = i + 1;
    }
  }
  return out;
}

// Line feeds stand between paragraphs, with none added after the last.
std::u32string to_visual(std::string_view utf8, const shape_options& options, std::string_view what) {
  std::u32string out;
  const auto paragraphs = shape_text(utf8, options, what);
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) out.push_back(U'\n');
    out += paragraphs[i].visual();
  }
  return out;
}

}  // namespace km::text
