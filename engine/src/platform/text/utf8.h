// UTF-8 to code points and back. Text comes from content and translations, so a bad byte is
// a content fault: decoding keeps every valid character and reports where the first bad one was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace km::text {

struct utf8_decoded {
  std::u32string code_points;
  // Byte offset of the first malformed sequence (overlong, surrogate, beyond U+10FFFF, cut
  // short or a stray continuation byte); none when the whole input was valid.
  std::optional<std::size_t> first_error;
  std::size_t error_count = 0;  // malformed sequences left out
};

utf8_decoded decode_utf8(std::string_view bytes);

// Appends one code point; a surrogate or a value beyond U+10FFFF is written as U+FFFD.
void append_utf8(std::string& out, char32_t cp);
std::string encode_utf8(std::u32string_view code_points);

// "U+0627 U+0644" for error lines and test messages.
std::string code_point_list(std::u32string_view code_points);

}  // namespace km::text
