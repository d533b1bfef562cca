/*
 * Converts between UTF-8 bytes and code points. Decoding walks the bytes once, skipping each
 * malformed sequence and carrying on behind it, so the text around an error survives. Encoding
 * builds on append_utf8, which replaces values that UTF-8 cannot hold instead of failing.
 */
#include "platform/text/utf8.h"

#include <fmt/format.h>

namespace km::text {

utf8_decoded decode_utf8(std::string_view bytes) {
  utf8_decoded out;
  // Each code point takes at least one byte, so the byte count is an upper bound.
  out.code_points.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  auto bad = [&](std::size_t at) {
    if (!out.first_error) out.first_error = at;
    ++out.error_count;
  };
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.code_points.push_back(b0);
      ++i;
      continue;
    }
    int length = 0;
    char32_t cp = 0;
    // Smallest value that needs this length; E0 80 AF decodes to 0x2F, below 0x800, and is
    // rejected as overlong.
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      cp = b0 & 0x1Fu;
      minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      cp = b0 & 0x0Fu;
      minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      cp = b0 & 0x07u;
      minimum = 0x10000;
    } else {
      // 0x80-0xC1 (a continuation byte or an overlong two-byte lead) and 0xF5-0xFF.
      bad(i);
      ++i;
      continue;
    }
    // Counts the bytes that belong to the sequence. E2 82 41 stops with taken at 2, so two bytes
    // are dropped as one error and 'A' is decoded next.
    int taken = 1;
    bool ok = true;
    for (; taken < length; ++taken) {
      if (i + static_cast<std::size_t>(taken) >= n) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(taken)]);
      if ((b & 0xC0u) != 0x80u) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // A complete sequence with a forbidden value is skipped whole: ED A0 80 (U+D800) counts as one
    // error, not three.
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      bad(i);
      // Resynchronise at the first byte that was not part of the broken sequence.
      i += static_cast<std::size_t>(taken == 0 ? 1 : taken);
      continue;
    }
    out.code_points.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view code_points) {
  std::string out;
  // Only a starting guess; a code point may need up to four bytes and the string then grows.
  out.reserve(code_points.size() * 2);
  for (char32_t cp : code_points) append_utf8(out, cp);
  return out;
}

std::string code_point_list(std::u32string_view code_points) {
  std::string out;
  for (char32_t cp : code_points) {
    if (!out.empty()) out.push_back(' ');
    // Four digits is a minimum, so 0x41 prints as U+0041 and 0x1F600 keeps all five.
    out += fmt::format("U+{:04X}", static_cast<std::uint32_t>(cp));
  }
  return out;
}

}  // namespace km::text
