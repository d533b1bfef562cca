// Reading a whole file that comes from outside the program: only a regular file is read, and no
// more than a cap. A path naming a directory, a FIFO or a device is refused with what it is,
// without blocking on it (a FIFO with no writer) or reading without end (the zero device).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace km::content {

struct file_read_result {
  enum class failure { none, missing, not_regular, too_large, unreadable };
  std::optional<std::string> text;
  failure why = failure::none;
  // Says what was found, for "FILE: ..." lines: "no such file", "is a directory",
  // "is a symbolic link to a character device", "is 20000000 bytes; at most 16777216 are read".
  std::string error;
  // For too_large: the size seen, or 0 when the file grew past the cap while being read.
  std::uintmax_t size = 0;
};

// The kind of a file that is not a regular one, with its article: "a directory", "a FIFO",
// "a character device", "a block device", "a socket"; "" for a regular file.
std::string file_kind_text(const std::filesystem::file_status& status);

// "" when `file` is a regular file (a symbolic link to one counts), else what the result's error
// would say. For loaders that open the file themselves.
std::string regular_file_problem(const std::filesystem::path& file);

file_read_result read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

// Reads a stream to its end (standard input); more than `max_bytes` is refused as too_large.
file_read_result read_stream(std::istream& in, std::size_t max_bytes);

}  // namespace km::content
