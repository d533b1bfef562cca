/*
 * Turns content text into a JSON value or an error a content author can act on, without throwing
 * for bad input. read_json_file fetches the bytes and hands them to parse_json, which refuses text
 * that is too large, then text that nests too deeply, and only then runs the library parser.
 * Either path returns a json_result whose value is set on success and whose error is filled
 * otherwise.
 */
#include "platform/content/json_file.h"

#include <fmt/format.h>

#include "platform/content/file_read.h"

namespace km::content {

// Tracks string state so that brackets inside strings are not counted. With limit 2, "[{}]" gives
// 2, while "[[[" raises depth to 3 and returns -1. Brackets are not matched by kind, since
// malformed text is left for the parser to reject.
int nesting_depth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    // A quote after a backslash does not end the string, and after an escaped backslash the next
    // quote does, hence the one-character escaped flag.
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return -1;
      deepest = std::max(deepest, depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

namespace {
std::string position_of(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}
}  // namespace

json_result parse_json(std::string_view text, std::size_t max_bytes, int max_depth) {
  json_result r;
  if (text.size() > max_bytes) {
    r.error =
        fmt::format("the document is {} bytes; content documents are limited to {} bytes", text.size(), max_bytes);
    return r;
  }
  // This must come before the parse, because the library recurses on nested values.
  if (nesting_depth(text, max_depth) < 0) {
    r.error = fmt::format("the document nests deeper than {} levels", max_depth);
    return r;
  }
  try {
    r.value = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/false);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's byte is one past the offending character.
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    // The library's text is "[...] parse error at line L, column C: REASON"; the reason may
    // itself hold ": " ("last read: 'tru}'"), so cut after the position, not at the last colon.
    const std::string what = e.what();
    const auto column = what.find("column ");
    const auto colon = what.find(": ", column == std::string::npos ? 0 : column);
    r.error = fmt::format("{}: invalid JSON: {}", position_of(text, at),
                          colon == std::string::npos ? what : what.substr(colon + 2));
  } catch (const std::exception& e) {
    r.error = fmt::format("invalid JSON: {}", e.what());
  }
  return r;
}

json_result read_json_file(const std::string& file_path, std::size_t max_bytes) {
  json_result r;
  file_read_result file = read_regular_file(file_path, max_bytes);
  if (!file.text) {
    // A size above 0 means the size is known and can be quoted; 0 with too_large means the cap was
    // passed during reading.
    r.error = file.why != file_read_result::failure::too_large ? std::move(file.error)
              : file.size > 0
                  ? fmt::format("the file is {} bytes; content documents are limited to {} bytes", file.size, max_bytes)
                  : fmt::format("the file grew past {} bytes while it was read; content documents are limited to that",
                                max_bytes);
    return r;
  }
  return parse_json(*file.text, max_bytes);
}

}  // namespace km::content
