/*
 * Checks and reshapes text and paths that come from outside, for the services that parse, log or
 * fetch them. The functions keep no state between calls and may be used in any order. The scanners
 * walk the bytes once, left to right, and stop at the first byte that settles the answer. Failures
 * come back as a value (an offset, an empty string or path, an empty optional), with a reason in
 * words only from the file reader.
 */
#include "platform/services/detail/text_checks.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

namespace km::services::detail {

// The lead byte gives the sequence length and the smallest code point that length may carry. The
// offset returned is that of the lead byte, even when a later byte of the sequence is the wrong
// one.
std::size_t first_invalid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned cp = 0;
    unsigned min = 0;
    if ((c & 0xE0u) == 0xC0u) {
      len = 2;
      cp = c & 0x1Fu;
      min = 0x80;
    } else if ((c & 0xF0u) == 0xE0u) {
      len = 3;
      cp = c & 0x0Fu;
      min = 0x800;
    } else if ((c & 0xF8u) == 0xF0u) {
      len = 4;
      cp = c & 0x07u;
      min = 0x10000;
    } else {
      // A continuation byte without a lead, or 0xF8 and above, cannot start a character.
      return i;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (n - i < len) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned cc = p[i + k];
      if ((cc & 0xC0u) != 0x80u) return i;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // C3 A9 gives 3 << 6 | 0x29 = 0xE9, which passes its minimum of 0x80. C0 80 gives 0, below
    // that minimum, so it is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return std::string_view::npos;
}

text_position position_of(std::string_view text, std::size_t offset) {
  text_position pos;
  const std::size_t end = offset < text.size() ? offset : text.size();
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++pos.line;
      pos.column = 1;
    } else if ((c & 0xC0u) != 0x80u) {
      // Continuation bytes belong to the character already counted.
      ++pos.column;
    }
  }
  return pos;
}

// Only depth is counted; whether brackets match is left to the parser. With max_depth 1, "[[1]]"
// is refused at its second bracket.
bool json_nesting_exceeds(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        // The character after a backslash is skipped whatever it is, so an escaped quote does not
        // end the string.
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return true;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets stop at 0; a negative depth would let later nesting go deeper than
      // the limit.
      if (depth > 0) --depth;
    }
  }
  return false;
}

// An empty file succeeds with an empty string, so callers must test the optional and not the text.
std::optional<std::string> read_file_capped(const std::filesystem::path& path, std::size_t max_bytes,
                                            std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "cannot be found";
    return std::nullopt;
  }
  // Tested before opening, because opening a named pipe for reading could block until a writer
  // appears.
  if (!S_ISREG(st.st_mode)) {
    error = "is not a regular file";
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    error = "is larger than " + std::to_string(max_bytes) + " bytes";
    return std::nullopt;
  }
  std::FILE* f = std::fopen(path.c_str(), "rbe");  // e: close-on-exec, like every descriptor we open
  if (f == nullptr) {
    error = "cannot be opened for reading";
    return std::nullopt;
  }
  std::string out;
  char buf[16384];
  std::size_t got = 0;
  // The size may change between stat and read; the cap holds for the bytes actually read.
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + got > max_bytes) {
      std::fclose(f);
      error = "is larger than " + std::to_string(max_bytes) + " bytes";
      return std::nullopt;
    }
    out.append(buf, got);
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
  // before the stream is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "could not be read";
    return std::nullopt;
  }
  return out;
}

std::filesystem::path xdg_folder(const char* var, std::string_view fallback_under_home) {
  const char* v = std::getenv(var);
  // A relative or empty value counts as unset, and the home folder is tried instead.
  if (v != nullptr && v[0] == '/') return std::filesystem::path(v);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / std::filesystem::path(fallback_under_home);
  return {};
}

std::string file_url_for(const std::filesystem::path& absolute_path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (const char ch : absolute_path.string()) {
    // Unsigned, so that bytes from 0x80 up index the digit table with 8 to 15 and not with a
    // negative number. A space, 0x20, becomes %20.
    const auto c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15u]);
    }
  }
  return out;
}

std::string scheme_of(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!(alpha || (i > 0 && other))) return {};
    scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return scheme;
}

std::string printable(std::string_view text, std::size_t max_bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before a byte is added, so the result can pass max_bytes by up to three bytes of an
    // escape, plus the three dots.
    if (out.size() >= max_bytes) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, so "\x0a" in a log stands for a newline byte and not for those
    // four characters in the input.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15u]);
    }
  }
  return out;
}

std::string_view describe_json_type(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::binary:
      return "binary data";
    case nlohmann::json::value_t::discarded:
      return "nothing";
  }
  // Reached only by a value outside the enumeration, since the switch has no default.
  return "unknown";
}

}  // namespace km::services::detail
