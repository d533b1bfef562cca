// What a replay must match to play back the same: the very binary (its linker build id) and
// the very content (a digest of every file of the content folder).
#pragma once

#include <filesystem>
#include <string>

namespace km::app {

// The running binary's GNU build id in hex, or "unknown" when it was linked without one.
const std::string& this_build_id();

// A 64-bit FNV-1a digest, in hex, of every regular file below `root` (its path relative to
// the root, its size and its bytes, in path order). It tells changed content apart; it is
// not meant to withstand a forger.
std::string content_digest(const std::filesystem::path& root);

}  // namespace km::app
