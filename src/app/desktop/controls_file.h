// Where the controls file lives and how the game treats it: written whole with its defaults the
// first time; afterwards read, and only ever appended to (settings a newer game knows), and
// only when the file is the game's own writing (it opens with the game's first line). A file
// the player made himself, or anything at that path that is not a regular file, is never
// changed: its problems are reported and the defaults stand in for what it lacks.
#pragma once

#include <filesystem>

#include "app/desktop/controls.h"

namespace km::app::desktop {

// $XDG_CONFIG_HOME/kestrelmoor/controls.conf, else ~/.config/kestrelmoor/controls.conf; empty
// when neither can be named (no HOME).
std::filesystem::path default_controls_path();

// Reads (or first writes) the file and logs one line per problem; never fails.
control_settings load_controls_file(const std::filesystem::path& file);

// The first line of a file the game wrote.
inline constexpr std::string_view controls_file_mark = "# Kestrelmoor controls";

}  // namespace km::app::desktop
