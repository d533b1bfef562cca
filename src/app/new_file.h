// Files the game writes at the end of a run on request (a dump of the scene): always new
// files, never one that is there already, since the game changes no file it did not make.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace km::app {

// Creates `file` with `text`; false, with `error` one line, when it exists or cannot be written.
bool write_new_file(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace km::app
