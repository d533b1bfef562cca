// Reading content documents: JSON with a size cap and a nesting cap checked before the JSON
// library sees the text (it copies and prints nested values recursively, so very deep input
// would exhaust the stack), and errors that name the line and column.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace km::content {

inline constexpr std::size_t max_document_bytes = 16u * 1024u * 1024u;  // a large level is ~1 MiB
inline constexpr int max_document_depth = 64;

struct json_result {
  std::optional<nlohmann::json> value;
  std::string error;  // "line L, column C: reason" or a size/depth refusal
};

json_result parse_json(std::string_view text, std::size_t max_bytes = max_document_bytes,
                       int max_depth = max_document_depth);
json_result read_json_file(const std::string& file_path, std::size_t max_bytes = max_document_bytes);

// Deepest nesting of arrays and objects, counting brackets outside strings; -1 if it exceeds
// `limit` (the scan stops there).
int nesting_depth(std::string_view text, int limit);

}  // namespace km::content
