// Where a screenshot may be written. The PNG replaces a regular file or makes a new one; its own
// folder may be made (the renderer makes that one folder, never a chain of them), but the folder
// that holds it must already exist. Checked before a run, so a long run does not end on a
// screenshot that could never be written.
#pragma once

#include <filesystem>
#include <string>

namespace km::app {

// "" when `file` can take a screenshot, else one phrase saying why not ("is a directory",
// "its folder shots/a is missing and so is the folder that would hold it").
std::string screenshot_target_problem(const std::filesystem::path& file);

}  // namespace km::app
