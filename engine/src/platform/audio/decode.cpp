// Decoding sound files with libsndfile (WAV, OGG Vorbis and the other formats it reads).
#include <sndfile.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "platform/audio/audio.h"
#include "platform/audio/decode.h"
#include "platform/content/content_system.h"
#include "platform/core/log.h"

namespace km::audio::detail {

namespace {

// Frames asked for per read: the clip grows with what the data really holds, never with what a
// (possibly lying) header claims.
constexpr sf_count_t frames_per_read = 16384;

// Reads an open file to its end and closes it, whatever happens.
std::shared_ptr<audio_clip> read_all(SNDFILE* f, const SF_INFO& info, std::string& error) {
  std::shared_ptr<audio_clip> clip;
  if (info.channels < 1 || info.channels > 2) {
    error = fmt::format("{} channels (mono or stereo only)", info.channels);
  } else if (info.samplerate <= 0) {
    error = fmt::format("a sample rate of {} Hz", info.samplerate);
  } else if (info.frames < 0 || info.frames > max_decoded_samples / info.channels) {
    error = fmt::format("{} frames at {} Hz is more than ten minutes", info.frames, info.samplerate);
  } else {
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(std::min(info.frames, frames_per_read)) * channels);
    bool too_long = false;
    for (;;) {
      const std::size_t at = samples.size();
      if (static_cast<std::int64_t>(at) >= max_decoded_samples) {
        too_long = true;
        break;
      }
      samples.resize(at + static_cast<std::size_t>(frames_per_read) * channels);
      const sf_count_t got = sf_readf_short(f, samples.data() + at, frames_per_read);
      samples.resize(at + static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * channels);
      if (got <= 0) break;
    }
    if (too_long) {
      error = "the sound runs longer than ten minutes";
    } else if (sf_error(f) != SF_ERR_NO_ERROR) {
      error = sf_strerror(f);
    } else if (samples.empty()) {
      error = "it holds no samples";
    } else {
      samples.shrink_to_fit();
      clip = std::make_shared<audio_clip>(std::move(samples), info.channels, info.samplerate);
    }
  }
  sf_close(f);
  return clip;
}

// libsndfile reading from bytes in memory.
struct memory_file {
  std::span<const std::uint8_t> bytes;
  sf_count_t at = 0;
};

sf_count_t memory_length(void* self) { return static_cast<sf_count_t>(static_cast<memory_file*>(self)->bytes.size()); }

sf_count_t memory_seek(sf_count_t offset, int whence, void* self) {
  auto& m = *static_cast<memory_file*>(self);
  const auto size = static_cast<sf_count_t>(m.bytes.size());
  sf_count_t base = 0;
  if (whence == SEEK_CUR)
    base = m.at;
  else if (whence == SEEK_END)
    base = size;
  else if (whence != SEEK_SET)
    return -1;
  // Like a file: never before the start, past the end allowed (reads there give nothing); a sum
  // that would overflow is refused rather than wrapped.
  if (offset < -base || (offset > 0 && offset > std::numeric_limits<sf_count_t>::max() - base)) return -1;
  m.at = base + offset;
  return m.at;
}

sf_count_t memory_read(void* out, sf_count_t count, void* self) {
  auto& m = *static_cast<memory_file*>(self);
  const sf_count_t left = std::max<sf_count_t>(static_cast<sf_count_t>(m.bytes.size()) - m.at, 0);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
  if (n > 0) std::memcpy(out, m.bytes.data() + m.at, static_cast<std::size_t>(n));
  m.at += n;
  return n;
}

sf_count_t memory_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t memory_tell(void* self) { return static_cast<memory_file*>(self)->at; }

}  // namespace

// libsndfile 1.2.0 leaks the Vorbis decoder's setup (5,784 bytes from vorbis_info_init) when it
// fails to open a damaged or truncated OGG: sf_open returns null, so there is nothing of ours to
// close. tests/lsan_suppressions.txt keeps that one allocation out of the sanitizer's reports.
std::shared_ptr<audio_clip> decode_file(const std::filesystem::path& file, std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  return read_all(f, info, error);
}

std::shared_ptr<audio_clip> decode_bytes(std::span<const std::uint8_t> bytes, std::string& error) {
  SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
  memory_file m{bytes};
  SF_INFO info{};
  SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &m);
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  return read_all(f, info, error);
}

namespace {

// One worker thread and its queue. At exit what is still queued is decoded before the thread is
// joined, so no clip is left waiting on a promise nobody keeps.
class decode_worker {
 public:
  decode_worker() = default;
  decode_worker(const decode_worker&) = delete;
  decode_worker& operator=(const decode_worker&) = delete;
  ~decode_worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void queue(std::shared_ptr<pending_decode> p) {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
      tasks_.push_back(std::move(p));
    }
    wake_.notify_one();
  }

 private:
  void run() {
    for (;;) {
      std::shared_ptr<pending_decode> p;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        p = std::move(tasks_.front());
        tasks_.pop_front();
      }
      p->run_if_unclaimed();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<pending_decode>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

decode_worker& worker() {
  static decode_worker w;
  return w;
}

}  // namespace

bool pending_decode::run_if_unclaimed() {
  if (claimed.exchange(true)) return false;
  decoded_sound d;
  d.clip = decode_file(file, d.error);
  promise.set_value(std::move(d));
  return true;
}

std::shared_ptr<pending_decode> decode_in_background(const std::filesystem::path& file, std::string display_path) {
  auto p = std::make_shared<pending_decode>();
  p->file = file;
  p->display_path = std::move(display_path);
  worker().queue(p);
  return p;
}

std::shared_ptr<asset> load_sound(content::content_system& cs, const std::string& path,
                                  const std::filesystem::path& file, content::error_list&) {
  return std::make_shared<audio_clip>(decode_in_background(file, cs.display_path(path)));
}

}  // namespace km::audio::detail

namespace km {

bool audio_clip::decoded() const {
  return !pending_ || pending_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void audio_clip::take_decoded() const {
  // Taken once, on the thread that uses the clip, so an error line comes in the game's own order.
  const std::shared_ptr<audio::detail::pending_decode> p = std::move(pending_);
  pending_.reset();
  // Not started yet: decoded here and now rather than after everything queued before it.
  p->run_if_unclaimed();
  audio::detail::decoded_sound d = p->result.get();
  if (!d.clip) {
    // A bad sound must not stop a level: it plays as silence and says so once.
    log::error("sound {}: cannot decode it ({}); it plays as silence with length 0", p->display_path, d.error);
    return;
  }
  samples_ = std::move(d.clip->samples_);
  channels_ = d.clip->channels_;
  sample_rate_ = d.clip->sample_rate_;
}

audio_clip::audio_clip(std::shared_ptr<audio::detail::pending_decode> pending) : pending_(std::move(pending)) {}

}  // namespace km
