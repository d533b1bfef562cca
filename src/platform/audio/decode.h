// Private to the audio layer: decoding files into clips, and the loader of the "sound" kind.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/content/content_error.h"
#include "platform/core/asset.h"

namespace km {
class audio_clip;
namespace content {
class content_system;
}
}  // namespace km

namespace km::audio::detail {

// The decoded file, or null with `error` saying why.
std::shared_ptr<audio_clip> decode_file(const std::filesystem::path& file, std::string& error);

std::shared_ptr<asset> load_sound(content::content_system& cs, const std::string& path,
                                  const std::filesystem::path& file, content::error_list& errors);

}  // namespace km::audio::detail
