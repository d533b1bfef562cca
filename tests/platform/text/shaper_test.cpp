// Shaping: logical UTF-8 in, visual code points out. The golden table is the contract with the
// font: every expected form below is a glyph DejaVu Sans has.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/text/shaper.h"
#include "platform/text/utf8.h"

namespace km::text {
namespace {

// Checks the way from UTF-8 bytes to the code points that are drawn: decoding, joining forms,
// digits, marks and visual order. Each golden row pairs a logical text and its options with the
// expected result written as a list of code points, which keeps failures readable where raw Arabic
// would be reordered on screen. Further tests cover malformed bytes, the mapping from a visual
// line back to logical positions, and the decoder on its own.
struct golden_row {
  const char* name;
  const char* logical;
  shape_options options;
  const char* visual;
};

// The entries after the direction say whether digits may turn into Arabic-Indic ones and whether
// vowel marks are dropped.
constexpr shape_options rtl{base_direction::right_to_left, true, true};
constexpr shape_options rtl_ascii_digits{base_direction::right_to_left, false, true};
// Digits may be converted here too, yet the golden row keeps 123 Western: the paragraph's
// direction also has a say.
constexpr shape_options ltr{base_direction::left_to_right, true, true};
// The defaults find the direction from the text, convert digits in right-to-left paragraphs and
// drop marks, as the rows below show.
constexpr shape_options automatic{};
constexpr shape_options keep_marks{base_direction::automatic, true, false};

TEST(TextShaper, golden_logical_to_visual) {
  // Read the right-to-left results from their end. For the lam-alef row, U+FEB3 is the initial
  // seen, U+FEFC the ligature that replaces two letters, and U+FEE1 an isolated meem, since alef
  // does not join onwards: four letters, three code points. In the bracket row the closing bracket
  // lands leftmost and is mirrored to U+0028.
  const golden_row rows[] = {
      {"greeting and number, right to left", "مرحبا 123", rtl,
       "U+0661 U+0662 U+0663 U+0020 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3"},
      {"Western digits when asked", "مرحبا 123", rtl_ascii_digits,
       "U+0031 U+0032 U+0033 U+0020 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3"},
      {"lam-alef ligature leaves no filler", "سلام", automatic, "U+FEE1 U+FEFC U+FEB3"},
      {"vowel marks are dropped", "مَرْحَبًا", automatic, "U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3"},
      {"isolated letter", "ب", automatic, "U+FE8F"},
      {"brackets mirror in a right-to-left run", "(مرحبا)", automatic,
       "U+0028 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3 U+0029"},
      {"Latin word inside Arabic keeps its order", "مرحبا Kestrel", automatic,
       "U+004B U+0065 U+0073 U+0074 U+0072 U+0065 U+006C U+0020 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3"},
      {"left-to-right paragraph keeps Western digits", "123 مرحبا", ltr,
       "U+0031 U+0032 U+0033 U+0020 U+FE8E U+FE92 U+FEA3 U+FEAE U+FEE3"},
      {"English is untouched", "Level 3", automatic, "U+004C U+0065 U+0076 U+0065 U+006C U+0020 U+0033"},
      {"a decimal number stays whole", "السعر 2.5", automatic,
       "U+0662 U+002E U+0665 U+0020 U+FEAE U+FECC U+FEB4 U+FEDF U+FE8D"},
      {"bidi marks are not drawn", "\u200Fabc", automatic, "U+0061 U+0062 U+0063"},
      {"two paragraphs, each ordered on its own", "أهلا\nLevel 2", automatic,
       "U+FEFC U+FEEB U+FE83 U+000A U+004C U+0065 U+0076 U+0065 U+006C U+0020 U+0032"},
      {"marks kept when asked", "بَ", keep_marks, "U+FE8F U+064E"},
      {"empty", "", automatic, ""},
  };
  for (const golden_row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(code_point_list(to_visual(r.logical, r.options)), r.visual);
  }
}

// The bytes are a, b, 80, c, E2, 82: the first fault is at offset 2, and the cut-off E2 82 counts
// as one sequence, giving two in six bytes. The literal is split before c because c is a hex digit
// and would otherwise extend the \x80 escape.
TEST(TextShaper, invalid_utf8_keeps_the_valid_part_with_one_error_line) {
  log::set_echo(false);
  log::mark();
  const std::size_t errors_before = log::error_count();
  // Two bad sequences: a stray continuation byte and a cut-off three-byte sequence.
  const std::u32string shown = to_visual(
      "ab\x80"
      "c\xE2\x82",
      automatic, "label Menu/Title");
  log::set_echo(true);
  EXPECT_EQ(code_point_list(shown), "U+0061 U+0062 U+0063");
  EXPECT_EQ(log::error_count(), errors_before + 1);
  EXPECT_TRUE(log::contains_since_mark(
      "label Menu/Title is not valid UTF-8 (2 malformed sequences, the first at byte 2 of 6); showing the valid part"));
}

TEST(TextShaper, a_wrapped_right_to_left_paragraph_reads_from_its_first_line) {
  // "one two" in Arabic: the first logical word belongs on the first line, drawn right to left.
  const shaped_paragraph p = shape_paragraph(U"واحد اثنان", automatic);
  ASSERT_TRUE(p.right_to_left());
  const std::size_t space = p.logical().find(U' ');
  // Without this stop, a missing space would send npos into the ranges below.
  ASSERT_NE(space, std::u32string::npos);
  std::vector<std::size_t> map;
  // The end of the range is exclusive, so the space itself belongs to neither line. The map
  // receives, for each visual position, the index of its logical character.
  const std::u32string first = p.visual_line(0, space, &map);
  const std::u32string second = p.visual_line(space + 1, p.logical().size());
  // Visual order is the logical order reversed for a pure Arabic line.
  const std::u32string first_word = p.logical().substr(0, space);
  const std::u32string reversed(first_word.rbegin(), first_word.rend());
  EXPECT_EQ(code_point_list(first), code_point_list(reversed));
  ASSERT_EQ(map.size(), first.size());
  // The first word has four letters: the leftmost one drawn is logical index 3 and the rightmost
  // is index 0.
  EXPECT_EQ(map.front(), space - 1);
  EXPECT_EQ(map.back(), 0u);
  EXPECT_EQ(second.size(), p.logical().size() - space - 1);
}

TEST(TextUtf8, malformed_sequences_are_counted_and_skipped) {
  // The offset in first_error counts bytes and is compared only when errors is not zero; the valid
  // row just holds 0 there.
  struct row {
    const char* name;
    std::string bytes;
    std::u32string expected;
    std::size_t errors;
    std::size_t first_error;
  };
  // A malformed sequence may swallow several bytes and still count once, as E0 80 AF does. A lead
  // byte followed by ASCII loses only itself: in the last row the bracket survives.
  const row rows[] = {
      {"valid mix", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAF", U"a\u00E9\u20AC\U0001F3AF", 0, 0},
      {"overlong slash", "\xC0\xAFx", U"x", 2, 0},  // C0 and AF are each refused
      {"overlong three-byte", "\xE0\x80\xAFx", U"x", 1, 0},
      {"surrogate",
       "a\xED\xA0\x80"
       "b",
       U"ab", 1, 1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80z", U"z", 1, 0},
      {"cut short at the end", "ok\xF0\x9F", U"ok", 1, 2},
      {"lead byte then ASCII", "\xE2(x", U"(x", 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const utf8_decoded d = decode_utf8(r.bytes);
    EXPECT_EQ(code_point_list(d.code_points), code_point_list(r.expected));
    EXPECT_EQ(d.error_count, r.errors);
    if (r.errors) {
      // An ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(d.first_error.has_value());
      EXPECT_EQ(*d.first_error, r.first_error);
    } else {
      EXPECT_FALSE(d.first_error.has_value());
      // Valid input must survive the round trip byte for byte: the mix holds sequences of one,
      // two, three and four bytes.
      EXPECT_EQ(encode_utf8(d.code_points), r.bytes);
    }
  }
}

}  // namespace
}  // namespace km::text
