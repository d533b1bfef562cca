// Fuzzes the sound decoder (libsndfile through our reading of it) with any bytes: damaged and
// truncated OGG Vorbis and WAV must give a clip that holds exactly whole frames within the
// length cap, or an error; never a crash, a leak of ours or undefined behaviour.
// The seeds were written by libsndfile (a short tone as OGG Vorbis and WAV) and then cut short,
// had bytes flipped in their headers, codebooks and audio, or had header fields rewritten.
// The library's own leak on a failed Ogg Vorbis open (tests/lsan_suppressions.txt) is not
// reported but stays allocated, about 6 KB per such input: measured, 20,000 runs of one cut OGG
// peak 124 MB above a WAV's. A run of more than about 40 minutes wants -rss_limit_mb raised or
// -fork=1, so the process that holds the leaked memory is replaced now and then.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto clip = km::audio::detail::decode_bytes(std::span(data, size), error);
  if (clip) {
    if (!error.empty()) __builtin_trap();
    if (clip->channels() < 1 || clip->channels() > 2 || clip->sample_rate() <= 0) __builtin_trap();
    const std::size_t n = clip->samples().size();
    if (n == 0 || n % static_cast<std::size_t>(clip->channels()) != 0) __builtin_trap();
    if (static_cast<std::int64_t>(n) > km::audio::detail::max_decoded_samples) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
