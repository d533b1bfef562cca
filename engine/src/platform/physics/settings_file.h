// The physics settings file is shared: the 3D world reads gravity and the layer matrix from it,
// the 2D world "gravity_2d" and the navigation world "navigation", each before its first use.
#pragma once

#include <filesystem>

namespace km {
class engine;
}

namespace km::physics {

// The content folder's physics.json when the current content system is that of `e` and the
// file exists; empty otherwise.
std::filesystem::path settings_file(const engine& e);

}  // namespace km::physics
