// Private to the audio layer: decoding sound data into clips, and the loader of the "sound" kind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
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

// Ten minutes of stereo at 48 kHz; a longer sound is refused rather than filling memory.
inline constexpr std::int64_t max_decoded_samples = 48000LL * 2 * 600;

// The decoded file, or null with `error` saying why.
std::shared_ptr<audio_clip> decode_file(const std::filesystem::path& file, std::string& error);
// The same from bytes in memory (WAV, OGG Vorbis and the other formats libsndfile reads).
std::shared_ptr<audio_clip> decode_bytes(std::span<const std::uint8_t> bytes, std::string& error);

std::shared_ptr<asset> load_sound(content::content_system& cs, const std::string& path,
                                  const std::filesystem::path& file, content::error_list& errors);

}  // namespace km::audio::detail
