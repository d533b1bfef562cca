// Where a scenario script comes from: a regular file named by --script, or standard input for
// "-". Both are capped, so a device or an endless pipe is refused rather than read until memory
// runs out.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace km::app {

// The largest script read; the longest shipped script is a few kilobytes.
inline constexpr std::size_t max_script_bytes = 16u * 1024u * 1024u;

// The script's text, or none with `error` set to one line naming the script and what is wrong
// ("the script scripts/ is a directory").
std::optional<std::string> read_script(const std::string& path, std::istream& standard_input, std::string& error,
                                       std::size_t max_bytes = max_script_bytes);

}  // namespace km::app
