// The OpenAL Soft backend: a fixed pool of sources as voices, one buffer per clip uploaded on
// first use. OpenAL Soft mixes on its own thread; the game thread only sets source state.
//
// OpenAL's axes are right-handed with -Z forward; ours are left-handed with +Z forward, so
// every position and direction crosses over with z negated.
#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/audio/backend.h"
#include "platform/core/log.h"

namespace km::audio {

namespace {

// Gains above 1 come from one-shot volume scales of 2 or 3; OpenAL clamps to this.
constexpr float max_gain = 8.0f;

class openal_backend final : public backend {
 public:
  openal_backend(ALCdevice* device, ALCcontext* context, int voices) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < voices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      voice v;
      v.source = s;
      voices_.push_back(v);
    }
  }

  ~openal_backend() override {
    for (voice& v : voices_) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string_view name() const override { return "openal"; }

  std::uint32_t start(std::shared_ptr<const audio_clip> clip, const voice_params& p, double offset) override {
    auto free_voice = std::find_if(voices_.begin(), voices_.end(), [](const voice& v) { return !v.alive; });
    if (free_voice == voices_.end()) {
      reclaim();
      free_voice = std::find_if(voices_.begin(), voices_.end(), [](const voice& v) { return !v.alive; });
    }
    if (free_voice == voices_.end()) {
      if (!busy_reported_)
        log::error("audio: all {} voices are busy; a sound was dropped (raise audio_options::voices)", voices_.size());
      busy_reported_ = true;
      return 0;
    }
    voice& v = *free_voice;
    v.generation = (v.generation + 1) & 0xffffu;
    if (v.generation == 0) v.generation = 1;
    v.alive = true;
    v.paused = false;
    v.silent = clip->frames() == 0;
    v.clip = clip;
    if (!v.silent) {
      const ALuint buffer = buffer_for(clip);
      if (buffer == 0) {
        v.silent = true;
      } else {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        apply(v, p);
        alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
        alSourcePlay(v.source);
      }
    }
    return voice_id(static_cast<std::size_t>(&v - voices_.data()), v.generation);
  }

  void update(std::uint32_t id, const voice_params& p) override {
    if (voice* v = find(id); v && !v->silent) apply(*v, p);
  }

  void stop(std::uint32_t id) override {
    if (voice* v = find(id)) release(*v);
  }

  void set_paused(std::uint32_t id, bool on) override {
    voice* v = find(id);
    if (!v || v->paused == on) return;
    v->paused = on;
    if (v->silent) return;
    if (on)
      alSourcePause(v->source);
    else
      alSourcePlay(v->source);
  }

  bool alive(std::uint32_t id) const override {
    const voice* v = find(id);
    if (!v) return false;
    if (v->silent || v->paused) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  bool paused(std::uint32_t id) const override {
    const voice* v = find(id);
    return v && v->paused;
  }

  double time(std::uint32_t id) const override {
    const voice* v = find(id);
    if (!v || v->silent) return 0.0;
    ALfloat t = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
  }

  void set_time(std::uint32_t id, double seconds) override {
    if (voice* v = find(id); v && !v->silent) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
  }

  void set_listener(const vec3& position, const vec3& forward, const vec3& up) override {
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  void advance(double) override {
    reclaim();
    // Buffers of clips nobody holds any more (every voice that used one has been reclaimed).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct voice {
    ALuint source = 0;
    std::uint32_t generation = 0;
    std::shared_ptr<const audio_clip> clip;
    bool alive = false;
    bool paused = false;
    bool silent = false;  // an empty clip: alive until the next frame, like the null backend
  };
  struct buffer_entry {
    std::weak_ptr<const audio_clip> clip;
    ALuint buffer = 0;
  };

  void reclaim() {
    for (voice& v : voices_) {
      if (!v.alive || v.paused) continue;
      if (v.silent) {
        release(v);
        continue;
      }
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) release(v);
    }
  }

  static void apply(voice& v, const voice_params& p) {
    alSourcef(v.source, AL_MAX_GAIN, max_gain);
    alSourcef(v.source, AL_GAIN, std::clamp(p.gain, 0.0f, max_gain));
    alSourcef(v.source, AL_PITCH, std::max(p.pitch, 0.01f));
    alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
      alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
      alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(p.min_distance, 0.01f));
      alSourcef(v.source, AL_MAX_DISTANCE, std::max(p.max_distance, p.min_distance));
      alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
      alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
      alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
  }

  void release(voice& v) {
    if (!v.silent) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
    v.alive = false;
    v.paused = false;
    v.clip.reset();
  }

  ALuint buffer_for(const std::shared_ptr<const audio_clip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
      if (!it->second.clip.expired()) return it->second.buffer;
      alDeleteBuffers(1, &it->second.buffer);  // a new clip at a freed clip's address
      buffers_.erase(it);
    }
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& s = clip->samples();
    alBufferData(b, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), clip->sample_rate());
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
      log::error("audio: OpenAL refused the samples of {} (error 0x{:x}); it plays as silence", clip->path(),
                 static_cast<unsigned>(err));
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers_[clip.get()] = {clip, b};
    return b;
  }

  voice* find(std::uint32_t id) {
    const std::size_t s = voice_slot(id);
    if (id == 0 || s >= voices_.size()) return nullptr;
    voice& v = voices_[s];
    return v.alive && v.generation == voice_generation(id) ? &v : nullptr;
  }
  const voice* find(std::uint32_t id) const { return const_cast<openal_backend*>(this)->find(id); }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<voice> voices_;
  std::unordered_map<const audio_clip*, buffer_entry> buffers_;
  bool busy_reported_ = false;
};

}  // namespace

namespace {

// OpenAL Soft and the ALSA library underneath it write their own complaints to standard error
// while they look for a device ("cannot find card 0", "(EE) Failed to ..."); on a machine
// without sound that is a screenful for nothing, since the game says in its own log what it
// does instead. Standard error is sent to /dev/null while the device is opened, and OpenAL
// Soft's own log is off unless the player asked for it with ALSOFT_LOGLEVEL.
class quiet_stderr {
 public:
  quiet_stderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) ::close(null_fd);
  }
  ~quiet_stderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  quiet_stderr(const quiet_stderr&) = delete;
  quiet_stderr& operator=(const quiet_stderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<backend> make_openal_backend(int voices, std::string& why) {
  ::setenv("ALSOFT_LOGLEVEL", "0", 0);
  quiet_stderr quiet;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    why = "the sound device opened but refused a context";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<openal_backend>(device, context, std::max(1, voices));
}

}  // namespace km::audio
