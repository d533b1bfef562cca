// Private to the audio layer: decoding sound data into clips, and the loader of the "sound" kind.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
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

// A decoding queued for the decoding worker: the clip (null when the file cannot be decoded,
// with the reason) and the name its error line gives. Whoever claims it first decodes it: the
// worker in its turn, or the first use of the clip, which then does not wait behind the queue.
struct decoded_sound {
  std::shared_ptr<audio_clip> clip;
  std::string error;
};
struct pending_decode {
  std::filesystem::path file;
  std::string display_path;
  std::atomic<bool> claimed{false};
  std::promise<decoded_sound> promise;
  std::future<decoded_sound> result = promise.get_future();
  // Decodes it here if nobody has; true when this call did.
  bool run_if_unclaimed();
};

// Queues the file's decoding on the worker thread (started on first use, one for the process:
// decoding is one core's work and the level's frames need the others).
std::shared_ptr<pending_decode> decode_in_background(const std::filesystem::path& file, std::string display_path);

// Loads a clip decoded in the background (see audio_clip).
std::shared_ptr<asset> load_sound(content::content_system& cs, const std::string& path,
                                  const std::filesystem::path& file, content::error_list& errors);

}  // namespace km::audio::detail
