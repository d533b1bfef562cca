// Small checks shared by the services that read text from outside the game: UTF-8, JSON
// nesting before a parse, capped file reads, XDG folders and file:// addresses.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace km::services::detail {

// Byte offset of the first byte that breaks strict UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF are refused), or npos when the whole text is valid.
std::size_t first_invalid_utf8(std::string_view text);
inline bool is_valid_utf8(std::string_view text) { return first_invalid_utf8(text) == std::string_view::npos; }

// 1-based line and column (in code points) of a byte offset; an offset past the end points
// just after the last character.
struct text_position {
  std::size_t line = 1;
  std::size_t column = 1;
};
text_position position_of(std::string_view text, std::size_t offset);

// True when arrays and objects nest deeper than max_depth, counted outside strings, so a parser
// never sees a document built to exhaust its stack.
bool json_nesting_exceeds(std::string_view text, int max_depth);

// Reads a whole regular file of at most max_bytes. Empty optional with `error` filled when the
// file is missing, not a regular file, unreadable or larger than the cap.
std::optional<std::string> read_file_capped(const std::filesystem::path& path, std::size_t max_bytes,
                                            std::string& error);

// $VAR when it holds an absolute path, else $HOME/fallback_under_home; empty when neither is
// usable.
std::filesystem::path xdg_folder(const char* var, std::string_view fallback_under_home);

// "file://" followed by the absolute path, each byte outside the unreserved set and '/'
// percent-encoded, so curl reads exactly that file.
std::string file_url_for(const std::filesystem::path& absolute_path);

// The scheme of an address, lower-cased ("https"), or empty when it has none.
std::string scheme_of(std::string_view url);

// Text from outside made safe for one log line: control and non-ASCII bytes as \xNN, cut to
// max_bytes with "..." so a hostile answer cannot flood or split the log.
std::string printable(std::string_view text, std::size_t max_bytes = 160);

// A JSON value's type in words for log lines ("a string", "an object").
std::string_view describe_json_type(const nlohmann::json& value);

}  // namespace km::services::detail
