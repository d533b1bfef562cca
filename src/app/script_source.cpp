/*
 * Reads a script through one of two size-limited readers and turns a failed read into a one-line
 * message. The caller gets either the text or nothing with the error set.
 */
#include "app/script_source.h"

#include <istream>

#include <fmt/format.h>

#include "platform/content/file_read.h"

namespace km::app {

std::optional<std::string> read_script(const std::string& path, std::istream& standard_input, std::string& error,
                                       std::size_t max_bytes) {
  using content::file_read_result;
  const bool from_stdin = path == "-";
  file_read_result r =
      from_stdin ? content::read_stream(standard_input, max_bytes) : content::read_regular_file(path, max_bytes);
  if (r.text) return std::move(r.text);
  // Fits the phrases below, giving "the script on standard input is more than ...".
  const std::string name = from_stdin ? std::string("on standard input") : path;
  if (r.why == file_read_result::failure::too_large) {
    // The exact size is named only when the reader reported one; otherwise the message gives just
    // the limit, 16777216 bytes by default.
    error = r.size > 0
                ? fmt::format("the script {} is {} bytes; scripts are limited to {} bytes", name, r.size, max_bytes)
                : fmt::format("the script {} is more than {} bytes, the limit for scripts", name, max_bytes);
  } else if (r.why == file_read_result::failure::missing) {
    error = fmt::format("cannot read the script {}: {}", name, r.error);
  } else {
    error = fmt::format("the script {} {}", name, r.error);
  }
  return std::nullopt;
}

}  // namespace km::app
