// The legacy animation player: one state per clip, played, cross-faded and sampled by name.
#include <algorithm>
#include <cmath>

#include "platform/animation/pose.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"

namespace km {

namespace {
// Fades and clip ends are judged with this much slack, so that a fade of 0.5 s run in 1/60 s
// frames ends on its 30th frame whatever the rounding of the sums.
constexpr float weight_slack = 1e-4f;
// Measured in seconds of clip time, whereas the slack above is in units of weight.
constexpr double end_slack = 1e-5;
}  // namespace

// ---- animation_state -----------------------------------------------------------------------

animation_state::animation_state(std::string name, std::shared_ptr<const animation_clip> clip)
    : name_(std::move(name)), clip_(std::move(clip)), wrap_(clip_->wrap()) {}

// Neither wraps nor clamps; the wrap mode is applied when the pose is sampled. The next advance
// collects events from the new time on, so those jumped over are not sent.
void animation_state::set_time(float seconds) { time_ = seconds; }

// Keeps counting past 1 when the time runs beyond the clip: 2.5 s into a 2 s clip gives 1.25. A
// clip of zero length gives 0 instead of dividing by it.
float animation_state::normalized_time() const {
  const float len = clip_->length();
  return len > 0.0f ? static_cast<float>(time_ / len) : 0.0f;
}

void animation_state::set_normalized_time(float t) { time_ = static_cast<double>(t) * clip_->length(); }

// Also cancels a running fade: with the target equal to the weight and the rate at 0, the next
// advance leaves the weight alone.
void animation_state::set_weight(float w) {
  weight_ = std::clamp(w, 0.0f, 1.0f);
  target_weight_ = weight_;
  fade_rate_ = 0.0f;
}

// Only the change from off to on marks the state fresh. The time is kept, so a state switched off
// and on again resumes where it stood.
void animation_state::set_enabled(bool on) {
  if (on && !enabled_) fresh_ = true;
  enabled_ = on;
}

// ---- animation_player ----------------------------------------------------------------------

struct animation_player::runtime {
  anim::detail::pose_mixer mixer;
  std::vector<const clip_event*> events;
  std::vector<const animation_clip*> synced;  // the clip fields the states were last built from
  std::vector<std::string> reported;          // missing names already logged
};

animation_player::animation_player() : rt_(std::make_unique<runtime>()) {}
animation_player::~animation_player() = default;

bool animation_player::states_in_sync() const {
  // The default clip counts once, last, unless the list has it already; compared without
  // allocating, since this runs every frame.
  const auto& done = rt_->synced;
  // Walks the fields and the record in step, skipping empty slots: clips {A, none, B} with default
  // C match only a record of {A, B, C}.
  std::size_t i = 0;
  bool default_listed = false;
  for (const auto& c : clips) {
    if (!c) continue;
    if (i >= done.size() || done[i] != c.get()) return false;
    default_listed = default_listed || c.get() == clip.get();
    ++i;
  }
  if (clip && !default_listed) {
    if (i >= done.size() || done[i] != clip.get()) return false;
    ++i;
  }
  // Entries left over in the record mean that a clip was taken out of the fields.
  return i == done.size();
}

// Only adds states. A clip removed from the fields keeps its state, and states made through
// add_clip are untouched.
void animation_player::sync_states() {
  if (states_in_sync()) return;
  // The record must be complete before the first add_clip below: that call looks its name up
  // through find_state, which comes back here, and only a matching record stops the recursion.
  rt_->synced.clear();
  for (const auto& c : clips)
    if (c) rt_->synced.push_back(c.get());
  if (clip && std::find(rt_->synced.begin(), rt_->synced.end(), clip.get()) == rt_->synced.end())
    rt_->synced.push_back(clip.get());
  auto add_from = [this](const asset_ref<animation_clip>& c) {
    if (!c) return;
    // Matched by clip, not by name, since add_clip may have stored the clip under another name. A
    // clip refused for a duplicate name is tried, and logged, again only when the fields next
    // change.
    const bool known =
        std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return &s->clip() == c.get(); });
    if (!known) add_clip(c);
  };
  for (const auto& c : clips) add_from(c);
  add_from(clip);
}

void animation_player::add_clip(asset_ref<animation_clip> c, std::string name) {
  if (!c) {
    log::error("animation_player on \"{}\": add_clip was given no clip", owner().path());
    return;
  }
  if (name.empty()) name = c->name();
  // The lookup syncs first, so clips in the fields claim their names before the one being added.
  if (find_state(name)) {
    log::error("animation_player on \"{}\": two clips are named \"{}\" ({}); the second is ignored", owner().path(),
               name, c.path());
    return;
  }
  // Each state has its own allocation, so pointers and references handed out stay valid when the
  // list grows.
  states_.push_back(std::make_unique<animation_state>(std::move(name), c.shared()));
}

animation_state* animation_player::find_state(std::string_view name) {
  sync_states();
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

// Gives callers a usable reference even for an unknown name; the error is logged once per name and
// player.
animation_state& animation_player::state(std::string_view name) {
  if (animation_state* s = find_state(name)) return *s;
  if (std::find(rt_->reported.begin(), rt_->reported.end(), name) == rt_->reported.end()) {
    rt_->reported.emplace_back(name);
    std::string known;
    for (auto& s : states_) known += (known.empty() ? "" : ", ") + s->name();
    log::error("animation_player on \"{}\" has no clip \"{}\" (it has: {})", owner().path(), name,
               known.empty() ? "none" : known);
  }
  static const auto nothing = std::make_shared<const animation_clip>("", 0.0f, clip_wrap::once);
  static animation_state stand_in("", nothing);
  stand_in = animation_state("", nothing);
  return stand_in;
}

animation_state* animation_player::state_at(std::size_t index) {
  sync_states();
  return index < states_.size() ? states_[index].get() : nullptr;
}

std::size_t animation_player::state_count() {
  sync_states();
  return states_.size();
}

// Makes the same choice as play() without a name: the default clip, else the first filled slot of
// the list.
float animation_player::default_clip_length() const {
  if (clip) return clip->length();
  for (const auto& c : clips)
    if (c) return c->length();
  return 0.0f;
}

animation_state* animation_player::state_for_play(std::string_view name) {
  animation_state* s = find_state(name);
  if (!s) state(name);  // logs
  return s;
}

// Leaves the speed, the wrap mode and the bound targets as they are, so playing the state again
// needs no new binding.
void animation_player::rewind(animation_state& s) {
  s.enabled_ = false;
  s.fresh_ = false;
  s.faded_out_ = false;
  s.time_ = 0.0;
  s.weight_ = s.target_weight_ = 0.0f;
  s.fade_rate_ = 0.0f;
}

// A state played backward starts at its end: at speed -1 a 2 s clip begins at 2.0. The weight is
// left to the caller.
void animation_player::start_state(animation_state& s) {
  s.enabled_ = true;
  s.fresh_ = true;
  s.time_ = s.speed_ < 0.0f ? s.clip_->length() : 0.0;
}

bool animation_player::play() {
  sync_states();
  const animation_clip* c = clip ? clip.get() : nullptr;
  if (!c)
    for (const auto& x : clips)
      if (x) {
        c = x.get();
        break;
      }
  if (!c) {
    log::error("animation_player on \"{}\" has no default clip to play", owner().path());
    return false;
  }
  // Looks for the state by clip and then plays it by the state's own name, which may differ from
  // the clip's.
  for (auto& s : states_)
    if (&s->clip() == c) return play(s->name());
  return false;
}

// Cuts to the state: the others are rewound at once. If it is playing already, its time runs on
// and only its weight jumps to 1.
bool animation_player::play(std::string_view name) {
  animation_state* s = state_for_play(name);
  if (!s) return false;
  for (auto& other : states_)
    if (other.get() != s) rewind(*other);
  if (!s->enabled_) start_state(*s);
  s->weight_ = s->target_weight_ = 1.0f;
  s->fade_rate_ = 0.0f;
  s->faded_out_ = false;
  return true;
}

void animation_player::cross_fade(std::string_view name, float fade_length) {
  // Written as a negation so that a NaN length also ends in a plain play.
  if (!(fade_length > 0.0f)) {
    play(name);
    return;
  }
  animation_state* s = state_for_play(name);
  if (!s) return;
  // Weight per second for a full fade: 0.5 s gives 2 per second. A state already down to weight
  // 0.4 therefore reaches 0 after 0.2 s.
  const float rate = 1.0f / fade_length;
  for (auto& other : states_) {
    if (!other->enabled_) continue;
    other->target_weight_ = other.get() == s ? 1.0f : 0.0f;
    other->fade_rate_ = rate;
    // Holds the weight for the next advance, so that the fade is first shown at its starting
    // weights.
    other->fade_fresh_ = true;
  }
  // A target that was already playing got its fade in the loop above, and rises from its current
  // weight without restarting.
  if (!s->enabled_) {
    start_state(*s);
    s->weight_ = 0.0f;
    s->target_weight_ = 1.0f;
    s->fade_rate_ = rate;
    s->fade_fresh_ = true;
  }
}

// Writes no pose, so the objects stay as they were last posed.
void animation_player::stop() {
  for (auto& s : states_) rewind(*s);
}

void animation_player::stop(std::string_view name) {
  if (animation_state* s = find_state(name)) rewind(*s);
}

bool animation_player::is_playing() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool animation_player::is_playing(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name() == name) return s->enabled_;
  return false;
}

void animation_player::apply_pose() {
  game_object& root = owner();
  auto& mixer = rt_->mixer;
  for (auto& s : states_) {
    // Targets are looked up once per state, the first time it is posed while enabled, and reused
    // afterwards.
    if (!s->enabled_ || s->bound_) continue;
    s->targets_ = mixer.bind(root, *s->clip_);
    anim::detail::check_event_receivers(root, *s->clip_);
    s->bound_ = true;
  }
  mixer.begin_frame();
  mixer.begin_layer();
  for (auto& s : states_)
    if (s->enabled_ && s->weight_ > 0.0f)
      mixer.add(*s->clip_, s->targets_, anim::detail::local_time(s->wrap_, s->time_, s->clip_->length()), s->weight_);
  mixer.end_layer(1.0f);
  mixer.write();
}

// Shows the states at their present times and weights without moving time or sending events. Only
// enabled states with a weight above 0 contribute.
void animation_player::sample() {
  sync_states();
  apply_pose();
}

void animation_player::advance(float dt, bool visible) {
  // No time passes for a hidden player, so it later goes on from where it stopped.
  if (!visible && !animate_when_off_screen) return;
  sync_states();
  auto& events = rt_->events;
  events.clear();
  bool any = false;
  for (auto& s : states_) {
    if (!s->enabled_) continue;
    any = true;
    if (s->fresh_) {
      // The first step shows the starting pose: time stays put, and only the events at that very
      // time are collected.
      s->fresh_ = false;
      anim::detail::collect_events(*s->clip_, s->wrap_, s->time_, s->time_, true, events);
    } else {
      const double t0 = s->time_, t1 = t0 + static_cast<double>(dt) * s->speed_;
      anim::detail::collect_events(*s->clip_, s->wrap_, t0, t1, false, events);
      s->time_ = t1;
    }
    if (s->fade_fresh_) {
      s->fade_fresh_ = false;
    } else if (s->fade_rate_ > 0.0f) {
      const float step = s->fade_rate_ * dt;
      // The last step lands exactly on the target. Without this the weight would swing around it
      // and a fade-out would never be marked as done.
      if (std::fabs(s->target_weight_ - s->weight_) <= step + weight_slack) {
        s->weight_ = s->target_weight_;
        s->fade_rate_ = 0.0f;
        s->faded_out_ = s->weight_ == 0.0f;
      } else {
        s->weight_ += s->target_weight_ > s->weight_ ? step : -step;
      }
    }
  }
  // With nothing enabled no pose is written, which leaves the objects to whatever else moves them.
  if (!any) return;
  apply_pose();
  // Rewinding waits until the pose is written, so the last frame of a clip is still shown. Looping
  // and clamped states are not ended by time, only by a fade-out or a stop.
  for (auto& s : states_) {
    if (!s->enabled_) continue;
    const double len = s->clip_->length();
    const bool ended =
        s->wrap_ == clip_wrap::once && (s->speed_ >= 0.0f ? s->time_ >= len - end_slack : s->time_ <= end_slack);
    if (ended || s->faded_out_) rewind(*s);
  }
  if (!events.empty()) {
    // Handlers may play, add clips or destroy things: send from a copy, after the pose.
    const std::vector<const clip_event*> batch = events;
    // Nothing of this player may be used after this call, since a handler can have destroyed it.
    anim::detail::send_events(ref<game_object>(&owner()), batch);
  }
}

void animation_player::on_enable() {
  if (auto* sys = km::service<anim::animation_system>()) sys->enlist(*this);
  // On the first enable the component has not started yet and on_start does the playing; this
  // covers later enables.
  if (started() && play_automatically && (clip || !clips.empty())) play();
}

void animation_player::on_start() {
  if (play_automatically && (clip || !clips.empty())) play();
}

}  // namespace km
