// Private to the audio layer: what a backend does with voices. A voice is one clip playing
// once (or looping) with its own gain, pitch and placement; sources own voices by id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"

namespace km::audio {

struct voice_params {
  float gain = 1.0f;   // linear, may exceed 1 (one-shot volume scales)
  float pitch = 1.0f;  // playback rate
  bool loop = false;
  bool spatial = false;
  vec3 position{0.0f};  // world units, engine axes (left-handed, +Z forward)
  float min_distance = 1.0f;
  float max_distance = 500.0f;
};

class backend {
 public:
  virtual ~backend() = default;
  virtual std::string_view name() const = 0;
  // Starts `clip` at `offset` seconds; 0 when no voice is free.
  virtual std::uint32_t start(std::shared_ptr<const audio_clip> clip, const voice_params& p, double offset) = 0;
  virtual void update(std::uint32_t voice, const voice_params& p) = 0;
  virtual void stop(std::uint32_t voice) = 0;
  virtual void set_paused(std::uint32_t voice, bool paused) = 0;
  // Started and not yet finished or stopped; a paused voice is alive.
  virtual bool alive(std::uint32_t voice) const = 0;
  virtual bool paused(std::uint32_t voice) const = 0;
  // Seconds into the clip.
  virtual double time(std::uint32_t voice) const = 0;
  virtual void set_time(std::uint32_t voice, double seconds) = 0;
  virtual void set_listener(const vec3& position, const vec3& forward, const vec3& up) = 0;
  // Once per frame with the frame's real time: the null backend moves its playheads; OpenAL
  // (which plays on its own thread) takes back the voices that have finished.
  virtual void advance(double real_seconds) = 0;
};

std::unique_ptr<backend> make_null_backend();
// Null with `why` set when OpenAL Soft cannot open a device.
std::unique_ptr<backend> make_openal_backend(int voices, std::string& why);

// Voice ids: slot + 1 in the low 16 bits, the slot's generation above, so a stale id is dead.
inline std::uint32_t voice_id(std::size_t slot, std::uint32_t generation) {
  return static_cast<std::uint32_t>(slot + 1) | (generation << 16);
}
inline std::size_t voice_slot(std::uint32_t id) { return (id & 0xffffu) - 1u; }
inline std::uint32_t voice_generation(std::uint32_t id) { return id >> 16; }

}  // namespace km::audio
