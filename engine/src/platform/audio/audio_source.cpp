// Clips, sources and the listener component.
#include <algorithm>

#include "platform/audio/backend.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"

namespace km {

// Both values are raised to at least 1, which keeps the division in length() away from zero.
audio_clip::audio_clip(std::vector<std::int16_t> samples, int channels, int sample_rate)
    : samples_(std::move(samples)), channels_(std::max(1, channels)), sample_rate_(std::max(1, sample_rate)) {}

float audio_clip::length() const { return static_cast<float>(static_cast<double>(frames()) / sample_rate_); }

// ---- audio_source --------------------------------------------------------------------------

namespace {
// Null when no audio system is provided. The static flag limits the error to one line per process,
// however many sources try to play.
audio::backend* device() {
  audio::audio_system* sys = km::service<audio::audio_system>();
  if (!sys) {
    static bool said = false;
    if (!said) log::error("audio: no audio system runs in this session, so no sound plays");
    said = true;
    return nullptr;
  }
  return &sys->device();
}
}  // namespace

audio_source::audio_source() = default;
audio_source::~audio_source() = default;

// Only the source's own volume is capped at 1; the scale is merely kept from going negative.
// Volume 0.5, scale 3 and listener volume 0.8 give 1.2.
float audio_source::heard_volume(float volume_scale) const {
  if (mute || audio::muted()) return 0.0f;
  const float listener = ignore_listener_volume ? 1.0f : audio::listener_volume();
  return std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, volume_scale) * listener;
}

namespace {
audio::voice_params params_of(const audio_source& s, float g, bool looping) {
  audio::voice_params p;
  p.gain = g;
  p.pitch = s.pitch;
  p.loop = looping;
  // The blend acts as a switch: 0.5 and above is fully spatial, anything below is not spatial at
  // all.
  p.spatial = s.spatial_blend >= 0.5f;
  p.position = s.tf().position();
  p.min_distance = s.min_distance;
  p.max_distance = s.max_distance;
  return p;
}
}  // namespace

void audio_source::play() {
  audio::backend* dev = device();
  if (!dev) return;
  // Playing again restarts the main voice and leaves one-shots sounding. The old voice stops
  // before the clip check, so a source whose clip was cleared still falls silent.
  if (main_.id) dev->stop(main_.id);
  main_ = {};
  if (!clip) {
    log::error("audio_source on \"{}\" has no clip to play", owner().path());
    return;
  }
  paused_ = false;
  main_.id = dev->start(clip.shared(), params_of(*this, heard_volume(1.0f), loop), 0.0);
  audio::audio_system* sys = km::service<audio::audio_system>();
  sys->enlist(*this);
  // start takes no pause state, so a voice begun during a global pause has to be held explicitly.
  if (main_.id && sys->all_paused()) dev->set_paused(main_.id, true);
}

void audio_source::stop() {
  audio::audio_system* sys = km::service<audio::audio_system>();
  if (sys) {
    if (main_.id) sys->device().stop(main_.id);
    for (const voice_ref& v : one_shots_) sys->device().stop(v.id);
  }
  // The ids are forgotten even when no system is left to stop them.
  main_ = {};
  one_shots_.clear();
  paused_ = false;
}

void audio_source::pause() {
  audio::audio_system* sys = km::service<audio::audio_system>();
  if (!sys) return;
  paused_ = true;
  if (main_.id) sys->device().set_paused(main_.id, true);
  for (const voice_ref& v : one_shots_) sys->device().set_paused(v.id, true);
}

void audio_source::unpause() {
  audio::audio_system* sys = km::service<audio::audio_system>();
  if (!sys || !paused_) return;
  paused_ = false;
  // Goes through apply_pause rather than resuming directly, so a global pause still holds the
  // voices.
  apply_pause(sys->device());
}

// A voice is held when either the source or the whole system is paused; both must be lifted before
// it sounds again.
void audio_source::apply_pause(audio::backend& dev) const {
  audio::audio_system* sys = km::service<audio::audio_system>();
  const bool held = paused_ || (sys != nullptr && sys->all_paused());
  if (main_.id) dev.set_paused(main_.id, held);
  for (const voice_ref& v : one_shots_) dev.set_paused(v.id, held);
}

void audio_source::play_one_shot(const asset_ref<audio_clip>& c, float volume_scale) {
  if (!c) {
    log::error("audio_source on \"{}\": play_one_shot was given no clip", owner().path());
    return;
  }
  audio::backend* dev = device();
  if (!dev) return;
  const std::uint32_t id = dev->start(c.shared(), params_of(*this, heard_volume(volume_scale), false), 0.0);
  // No voice was free: the one-shot is dropped and nothing is recorded.
  if (!id) return;
  // The scale is stored with the id because sync recomputes the gain every frame.
  one_shots_.push_back({id, volume_scale});
  audio::audio_system* sys = km::service<audio::audio_system>();
  sys->enlist(*this);
  if (sys->all_paused()) dev->set_paused(id, true);
}

bool audio_source::is_playing() const {
  audio::audio_system* sys = km::service<audio::audio_system>();
  // A paused voice still counts as alive, so the source's own pause is checked first. A global
  // pause is not considered here.
  if (!sys || paused_) return false;
  const audio::backend& dev = sys->device();
  if (main_.id && dev.alive(main_.id)) return true;
  return std::any_of(one_shots_.begin(), one_shots_.end(), [&](const voice_ref& v) { return dev.alive(v.id); });
}

float audio_source::time() const {
  audio::audio_system* sys = km::service<audio::audio_system>();
  return sys && main_.id ? static_cast<float>(sys->device().time(main_.id)) : 0.0f;
}

// Acts on the current main voice only; without one the position is not remembered for a later
// play.
void audio_source::set_time(float seconds) {
  if (audio::audio_system* sys = km::service<audio::audio_system>(); sys && main_.id)
    sys->device().set_time(main_.id, seconds);
}

// Run by the system's frame update. It forgets finished voices and passes the current fields to
// the others, so a changed volume, pitch or position is heard without restarting. The emptied ids
// tell the system when to drop this source from its list.
void audio_source::sync(audio::audio_system& sys) {
  audio::backend& dev = sys.device();
  if (main_.id) {
    if (dev.alive(main_.id))
      dev.update(main_.id, params_of(*this, heard_volume(main_.scale), loop));
    else
      main_ = {};
  }
  std::erase_if(one_shots_, [&](const voice_ref& v) { return !dev.alive(v.id); });
  for (const voice_ref& v : one_shots_) dev.update(v.id, params_of(*this, heard_volume(v.scale), false));
}

void audio_source::on_enable() {
  // Applies at every enable, not just the first. Checking the clip here avoids the error play
  // would log.
  if (play_on_awake && clip) play();
}

void audio_source::on_disable() { stop(); }

void audio_source::on_destroy() { stop(); }

// ---- audio_listener ------------------------------------------------------------------------

void audio_listener::on_enable() {
  // Once: enabling the camera again later must not undo what the settings chose.
  if (!applied_ && initial_volume >= 0.0f) audio::set_listener_volume(initial_volume);
  // Set even when initial_volume is negative, so only the first enable can apply it.
  applied_ = true;
  volume = audio::listener_volume();
  if (audio::audio_system* sys = km::service<audio::audio_system>()) sys->enlist(*this);
}

void audio_listener::set_volume(float v) {
  audio::set_listener_volume(v);
  // Read back because the global value is clamped: setting 1.5 leaves 1 here.
  volume = audio::listener_volume();
}

}  // namespace km
