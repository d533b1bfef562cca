// The audio system: the backend, the frame step, the global listener volume, one-shots at a
// point and the registration table of the audio components.
#include <algorithm>

#include "platform/audio/backend.h"
#include "platform/audio/decode.h"
#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"
#include "platform/core/service.h"

namespace km::audio {

// What the frame hook reaches; it outlives the system (hooks cannot be removed).
struct audio_system::world {
  // Null once the system is being destroyed, which turns the hook into a no-op.
  audio_system* system = nullptr;
  // Tells this system's list from an earlier one's, so a source that outlives a system can enlist
  // with the next.
  std::uint64_t serial = 0;
  std::vector<ref<audio_source>> sources;  // those with voices
  std::vector<ref<audio_listener>> listeners;
};

namespace {
// Starts at 1 because 0 marks a source that is in no list.
std::uint64_t next_world_serial = 1;
float global_listener_volume = 1.0f;
bool player_muted = false;
}  // namespace

bool muted() { return player_muted; }
void set_muted(bool on) { player_muted = on; }

float listener_volume() { return global_listener_volume; }
void set_listener_volume(float v) { global_listener_volume = std::clamp(v, 0.0f, 1.0f); }

audio_system::audio_system(engine& e, content::content_system& cs, audio_options options)
    : engine_(e), world_(std::make_shared<world>()) {
  // An explicit OpenAL choice tries the device even when headless; the automatic choice does not.
  const bool want_device = options.backend == backend_choice::openal ||
                           (options.backend == backend_choice::automatic && !service<platform_info>()->headless);
  if (want_device) {
    std::string why;
    backend_ = make_openal_backend(options.voices, why);
    if (!backend_) log::debug("audio: {}; sounds play silently (null audio backend)", why);
  }
  // Covers both a device that was not wanted and one that failed to open, so later code uses
  // backend_ without checking it.
  if (!backend_) backend_ = make_null_backend();
  // Volume and mute are process-wide, so a new system resets them rather than inheriting the
  // previous session's.
  global_listener_volume = 1.0f;
  player_muted = false;
  world_->system = this;
  world_->serial = next_world_serial++;
  slot_ = e.provide_or_report("audio", *this);
  cs.register_loader(std::string(audio_clip::asset_kind()), detail::load_sound);
  // The hook holds only a weak reference, so it neither keeps the world alive nor reaches a
  // destroyed system.
  std::weak_ptr<world> w = world_;
  e.add_hook(frame_hook::end_of_frame, [w] {
    if (auto live = w.lock(); live && live->system) live->system->update();
  });
}

audio_system::~audio_system() {
  world_->system = nullptr;
  world_->sources.clear();
  world_->listeners.clear();
}

std::string_view audio_system::backend_name() const { return backend_->name(); }

void audio_system::enlist(audio_source& s) {
  // Comparing serials avoids searching the list on every play.
  if (s.listed_in_ == world_->serial) return;
  s.listed_in_ = world_->serial;
  world_->sources.emplace_back(&s);
}

void audio_system::enlist(audio_listener& l) {
  auto& list = world_->listeners;
  // Listeners carry no such mark and enlist at every enable, so the list itself is searched for
  // duplicates.
  if (std::none_of(list.begin(), list.end(), [&](const ref<audio_listener>& r) { return r.get() == &l; }))
    list.emplace_back(&l);
}

void audio_system::update() {
  // Advancing first lets the sync below see voices that finished this frame. Real time is used so
  // that the game's time scale does not slow the playheads.
  backend_->advance(engine_.time().unscaled_delta_time);

  auto& listeners = world_->listeners;
  std::erase_if(listeners, [](const ref<audio_listener>& r) { return !r; });
  const transform* ear = nullptr;
  for (const auto& r : listeners) {
    // Every listener mirrors the global volume, but only the first active one in enlisting order
    // becomes the ear.
    r->volume = global_listener_volume;
    if (!ear && r->is_active_and_enabled()) ear = &r->tf();
  }
  // Falls back to the tagged camera; with neither, the backend keeps its last placement.
  if (!ear)
    if (game_object* cam = engine_.find_with_tag("MainCamera")) ear = &cam->tf();
  if (ear) backend_->set_listener(ear->position(), ear->forward(), ear->up());

  auto& sources = world_->sources;
  std::erase_if(sources, [this](const ref<audio_source>& r) {
    audio_source* s = r.get();
    if (!s) return true;
    // sync must come before the test below, because it clears the ids of finished voices.
    s->sync(*this);
    if (s->main_.id || !s->one_shots_.empty()) return false;
    // Clearing the mark lets the next play enlist the source again; otherwise its voices would go
    // without updates.
    s->listed_in_ = 0;
    return true;
  });
}

void audio_system::pause_all(bool on) {
  if (on == paused_all_) return;
  // Set before the loop because apply_pause reads it back through all_paused. Sources outside the
  // list have no voices to hold, and later ones check the flag when they start.
  paused_all_ = on;
  for (const auto& r : world_->sources)
    if (audio_source* s = r.get()) s->apply_pause(*backend_);
}

// Plays through a temporary object that is removed when the clip should be over. A 2 s clip at
// time scale 0.5 gets a delay of 1 game second, which lasts 2 real seconds.
void play_clip_at_point(const asset_ref<audio_clip>& c, const vec3& point, float volume) {
  if (!c) {
    log::error("audio: play_clip_at_point was given no clip");
    return;
  }
  engine& e = eng();
  game_object& o = e.create_object("One shot audio");
  // Placed before play, since the voice takes its position when it starts.
  o.tf().set_position(point);
  auto* s = o.add_component<audio_source>();
  s->clip = c;
  s->volume = volume;
  s->spatial_blend = 1.0f;
  s->play();
  // The clip plays in real time and the removal counts game time.
  e.destroy(o, c->length() * std::max(e.time().time_scale, 0.01f));
}

static constinit km::registration_table types_table;

void register_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // The messages are handlers found by name, so an animation event naming "play" can reach a
  // source on the animated object.
  type_builder<audio_source>()
      .field<&audio_source::clip>("clip")
      .field<&audio_source::volume>("volume")
      .field<&audio_source::pitch>("pitch")
      .field<&audio_source::loop>("loop")
      .field<&audio_source::mute>("mute")
      .field<&audio_source::play_on_awake>("play_on_awake")
      .field<&audio_source::ignore_listener_volume>("ignore_listener_volume")
      .field<&audio_source::spatial_blend>("spatial_blend")
      .field<&audio_source::min_distance>("min_distance")
      .field<&audio_source::max_distance>("max_distance")
      .message<&audio_source::play>("play")
      .message<&audio_source::stop>("stop")
      .message<&audio_source::pause>("pause")
      .message<&audio_source::unpause>("unpause");
  type_builder<audio_listener>()
      .field<&audio_listener::initial_volume>("initial_volume")
      .internal<&audio_listener::volume>("volume")
      .message<&audio_listener::set_volume>("set_volume");
}

void unregister_types() { types_table.unregister_types(); }

}  // namespace km::audio
