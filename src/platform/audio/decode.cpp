// Decoding sound files with libsndfile (WAV, OGG Vorbis and the other formats it reads).
#include <sndfile.h>

#include <fmt/format.h>

#include "platform/audio/audio.h"
#include "platform/audio/decode.h"
#include "platform/content/content_system.h"
#include "platform/core/log.h"

namespace km::audio::detail {

namespace {
// Ten minutes of stereo at 48 kHz; a longer file is refused rather than filling memory.
constexpr sf_count_t max_samples = 48000LL * 2 * 600;
}  // namespace

std::shared_ptr<audio_clip> decode_file(const std::filesystem::path& file, std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  std::shared_ptr<audio_clip> clip;
  if (info.channels < 1 || info.channels > 2) {
    error = fmt::format("{} channels (mono or stereo only)", info.channels);
  } else if (info.samplerate <= 0 || info.frames < 0 || info.frames * info.channels > max_samples) {
    error = fmt::format("{} frames at {} Hz is more than ten minutes", info.frames, info.samplerate);
  } else {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(f, samples.data(), info.frames);
    if (got < 0 || sf_error(f) != SF_ERR_NO_ERROR) {
      error = sf_strerror(f);
    } else {
      samples.resize(static_cast<std::size_t>(got * info.channels));
      clip = std::make_shared<audio_clip>(std::move(samples), info.channels, info.samplerate);
    }
  }
  sf_close(f);
  return clip;
}

std::shared_ptr<asset> load_sound(content::content_system& cs, const std::string& path,
                                  const std::filesystem::path& file, content::error_list&) {
  std::string why;
  if (auto clip = decode_file(file, why)) return clip;
  // A bad sound must not stop a level: it plays as silence and says so once.
  log::error("sound {}: cannot decode it ({}); it plays as silence with length 0", cs.display_path(path), why);
  return std::make_shared<audio_clip>();
}

}  // namespace km::audio::detail
