// Audio: sound clips (decoded WAV and OGG Vorbis), audio sources and the listener, the global
// listener volume, and the system that plays them on a backend. The one header game code
// includes for sound.
//
// Backends: OpenAL Soft, which mixes on its own thread, and a null backend that plays nothing
// but keeps each voice's playhead moving in real time (the engine's unscaled frame time), so
// that is_playing() and clip lengths behave the same in headless runs. Headless sessions use
// the null backend; a machine whose sound device cannot be opened falls back to it with one
// log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/engine_tie.h"
#include "platform/math/math.h"

namespace km {

class engine;
namespace content {
class content_system;
}
namespace audio {
class audio_system;
class backend;
}  // namespace audio

namespace audio::detail {
struct pending_decode;
}

// Decoded sound: 16-bit samples, interleaved by channel. A clip loaded from a file is decoded on
// a worker thread while the scene goes on loading; asking for anything about it waits for the
// decoding to finish (by the first play of a cue it has long finished).
class audio_clip : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "sound"; }
  audio_clip() = default;
  audio_clip(std::vector<std::int16_t> samples, int channels, int sample_rate);
  // A clip whose samples come from a decoding under way.
  explicit audio_clip(std::shared_ptr<audio::detail::pending_decode> pending);

  // Seconds, e.g. 1.4; 0 for a sound that could not be decoded (it plays as silence).
  float length() const;
  // 1 mono, 2 stereo
  int channels() const {
    settle();
    return channels_;
  }
  // Samples per second, e.g. 22050.
  int sample_rate() const {
    settle();
    return sample_rate_;
  }
  std::size_t frames() const {
    settle();
    return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
  }
  const std::vector<std::int16_t>& samples() const {
    settle();
    return samples_;
  }
  // False while the worker is still decoding it (nothing waits for that).
  bool decoded() const;

 private:
  void settle() const {
    if (pending_) take_decoded();
  }
  void take_decoded() const;
  // Filled in on first use from the pending decoding, on the thread that uses the clip.
  mutable std::shared_ptr<audio::detail::pending_decode> pending_;
  mutable std::vector<std::int16_t> samples_;
  mutable int channels_ = 1;
  mutable int sample_rate_ = 22050;
};

// Plays clips from an object: one main clip (play, pause, stop, loop, time) and any number of
// one-shots over it.
class audio_source : public component {
  KM_COMPONENT(audio_source, component)
 public:
  audio_source();
  ~audio_source() override;

  // Authored.
  asset_ref<audio_clip> clip;
  float volume = 1.0f;  // 0 to 1
  float pitch = 1.0f;   // playback rate: 0.5 an octave down; the playhead moves this fast
  bool loop = false;
  bool mute = false;
  bool play_on_awake = true;            // play `clip` whenever the source is enabled
  bool ignore_listener_volume = false;  // music that the sound volume switch must not silence
  float spatial_blend = 0.0f;           // 0 flat, 1 placed in the world (at 0.5 and above it is placed)
  float min_distance = 1.0f;            // units: full volume inside this distance
  float max_distance = 500.0f;          // units: no further fading beyond this distance

  // Starts `clip` from the beginning (again, if it was playing).
  void play();
  // Stops the main clip and every one-shot.
  void stop();
  // Holds the main clip and the one-shots where they are; unpause() goes on.
  void pause();
  void unpause();
  // Plays `c` once over whatever plays, at volume × `volume_scale` (2 is twice as loud).
  void play_one_shot(const asset_ref<audio_clip>& c, float volume_scale = 1.0f);
  // True while the main clip or a one-shot plays (a paused source is not playing; one held by
  // audio_system::pause_all is).
  bool is_playing() const;
  // Seconds into the main clip.
  float time() const;
  void set_time(float seconds);
  // The gain a clip played at `volume_scale` is heard at: volume × scale × the listener volume
  // (unless this source ignores it); 0 when this source or the player has muted it.
  float heard_volume(float volume_scale = 1.0f) const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  // The system's per-frame step: pushes the fields to the backend and forgets finished voices.
  void sync(audio::audio_system& sys);
  // Tells the backend whether each voice is held: by this source's pause or the system's.
  void apply_pause(audio::backend& dev) const;

 private:
  friend class audio::audio_system;
  struct voice_ref {
    std::uint32_t id = 0;
    float scale = 1.0f;
  };
  voice_ref main_;
  std::vector<voice_ref> one_shots_;
  bool paused_ = false;
  std::uint64_t listed_in_ = 0;  // the audio system that syncs it
};

// Where the game hears from: the system takes the first enabled listener's placement (the main
// camera's object carries it); without one, the object tagged "MainCamera".
class audio_listener : public component {
  KM_COMPONENT(audio_listener, component)
 public:
  // Authored: the listener volume to set when this listener is first enabled (0 to 1); below 0
  // leaves the volume as the game set it.
  float initial_volume = -1.0f;
  // Run time: the global listener volume, refreshed every frame.
  float volume = 1.0f;

  void on_enable() override;
  // The "set_volume" message: sets the global listener volume.
  void set_volume(float v);

 private:
  bool applied_ = false;
};

namespace audio {

// The volume every source is heard at (0 to 1), apart from those that ignore it.
float listener_volume();
void set_listener_volume(float v);
// The player's mute (a key on the desktop): every source is silent, music included, whatever
// the game's volumes say, until it is lifted; the volumes themselves are left alone.
bool muted();
void set_muted(bool on);

// Plays `c` once at a point in the world from a temporary object that removes itself when the
// clip is over.
void play_clip_at_point(const asset_ref<audio_clip>& c, const vec3& point, float volume = 1.0f);

enum class backend_choice : std::uint8_t {
  automatic,  // the null backend when headless, else OpenAL Soft, else the null backend
  null_device,
  openal,  // OpenAL Soft or, when it cannot open a device, the null backend
};

struct audio_options {
  backend_choice backend = backend_choice::automatic;
  int voices = 32;  // OpenAL sources in the pool: sounds heard at once
};

class backend;

// Owns the backend and the frame step that keeps sources and the listener in step with it;
// registers the sound loader. One per session; constructed after the content system,
// destroyed before the engine.
class audio_system {
 public:
  audio_system(engine& e, content::content_system& cs, audio_options options = {});
  ~audio_system();
  audio_system(const audio_system&) = delete;
  audio_system& operator=(const audio_system&) = delete;

  // "openal" or "null".
  std::string_view backend_name() const;
  backend& device() { return *backend_; }
  void enlist(audio_source& s);
  void enlist(audio_listener& l);
  // The frame step (an end-of-frame hook): advances the null backend by the frame's real time,
  // places the listener, syncs sources.
  void update();

  // Holds every sound where it is (an ad covering the game) or lets it go on. Sources started
  // meanwhile start held; a source the game paused itself stays paused after the release.
  // Sources keep their own state: is_playing() still answers for the source, so game code that
  // waits for a clip to end does not start the next one under the ad.
  void pause_all(bool on);
  bool all_paused() const { return paused_all_; }

  struct world;

 private:
  engine& engine_;
  std::unique_ptr<backend> backend_;
  std::shared_ptr<world> world_;
  bool paused_all_ = false;
  engine_tie slot_;
};

// Registers audio_source and audio_listener with their fields and messages.
void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

}  // namespace audio

}  // namespace km
