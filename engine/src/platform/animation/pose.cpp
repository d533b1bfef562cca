/*
 * Turns a running state time into clip times, events and a blended pose. Events are collected from
 * unwrapped times, so every lap a frame covers can be seen, while sampling uses the wrapped time.
 * A mixer binds tracks to shared targets first; each frame then runs begin_frame, for each layer
 * begin_layer, add per state and end_layer, and finally write. add only gathers weighted sums, and
 * end_layer folds them into the base pose that the next layer blends over. Transforms change only
 * in write.
 */
#include "platform/animation/pose.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace km::anim::detail {

// The negated test also sends a NaN length to 0, which keeps the divisions below away from it.
float local_time(clip_wrap wrap, double t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const double len = length;
  switch (wrap) {
    case clip_wrap::loop: {
      // floor, unlike truncation, wraps negative times from the end: length 2 and t = -0.5 give
      // -0.5 + 2 = 1.5.
      double r = t - std::floor(t / len) * len;
      // Rounding can push r onto or past an end; that counts as the start of a lap.
      if (r < 0.0 || r >= len) r = 0.0;
      return static_cast<float>(r);
    }
    case clip_wrap::ping_pong: {
      // One period is there and back, with the second half mirrored: length 2 and t = 3 give r =
      // 3, so the result is 1.
      double r = t - std::floor(t / (2.0 * len)) * (2.0 * len);
      if (r < 0.0 || r >= 2.0 * len) r = 0.0;
      return static_cast<float>(r <= len ? r : 2.0 * len - r);
    }
    case clip_wrap::once:
    case clip_wrap::clamp_forever:
      break;
  }
  return static_cast<float>(std::clamp(t, 0.0, len));
}

namespace {

struct crossing {
  double at;
  const clip_event* event;
};

// Event times repeat every `period` seconds, at `phase` within each period. Adds the repeats in
// (t0, t1] (or [t0, t1] with include_start), for t1 >= t0, or in [t1, t0) going backward.
void add_repeats(double phase, double period, double t0, double t1, bool include_start, const clip_event* e,
                 std::vector<crossing>& out) {
  if (t1 >= t0) {
    // First repeat at or after t0: phase 0.5, period 2, going from 3 to 7 gives k = ceil(1.25) =
    // 2, so 4.5 and then 6.5 are added.
    double k = std::ceil((t0 - phase) / period);
    double at = phase + k * period;
    // A repeat exactly at t0 belonged to the step that ended there, so it is passed over unless
    // the start is included.
    if (at < t0 || (at == t0 && !include_start)) at += period;
    // The cap bounds a huge jump. It loses nothing the caller would keep, since the merged list is
    // cut to the same number, nearest t0 first.
    for (std::size_t n = 0; at <= t1 && n < max_events_per_step; ++n, at += period) out.push_back({at, e});
  } else {
    // The mirror image going backward: phase 0.5, period 2, from 3 to -1 gives k = 1, so 2.5 and
    // then 0.5.
    double k = std::floor((t0 - phase) / period);
    double at = phase + k * period;
    if (at > t0 || (at == t0 && !include_start)) at -= period;
    for (std::size_t n = 0; at >= t1 && n < max_events_per_step; ++n, at -= period) out.push_back({at, e});
  }
}

}  // namespace

void collect_events(const animation_clip& c, clip_wrap wrap, double t0, double t1, bool include_start,
                    std::vector<const clip_event*>& out) {
  if (c.events().empty()) return;
  const double len = c.length();
  std::vector<crossing> found;
  const bool forward = t1 >= t0;
  for (const clip_event& e : c.events()) {
    const double et = e.time;
    if ((wrap == clip_wrap::loop || wrap == clip_wrap::ping_pong) && len > 0.0) {
      if (wrap == clip_wrap::loop) {
        add_repeats(et, len, t0, t1, include_start, &e, found);
      } else {
        // Going there and back, an event inside the clip is met twice per period.
        add_repeats(et, 2.0 * len, t0, t1, include_start, &e, found);
        // The return leg meets the event at 2 * len - et. Events at 0 or at the length are met
        // once per period, so a second series would double them.
        if (et > 0.0 && et < len) add_repeats(2.0 * len - et, 2.0 * len, t0, t1, include_start, &e, found);
      }
      continue;
    }
    // Once and clamp-forever meet each event at most once, inside [0, length].
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    // Tested apart because both ranges below leave t0 out.
    const bool at_start = include_start && et == t0;
    bool inside = false;
    // The start is excluded and the end included, so consecutive steps do not share an event: 0 to
    // 1 takes one at 1, and 1 to 2 does not.
    if (forward)
      inside = et > lo && et <= std::min(hi, len);
    else
      inside = et >= std::max(lo, 0.0) && et < hi;
    if (at_start || inside) found.push_back({et, &e});
  }
  // Repeats were added event by event, so they need merging by time; the stable sort keeps the
  // clip's order for equal times.
  std::stable_sort(found.begin(), found.end(),
                   [forward](const crossing& a, const crossing& b) { return forward ? a.at < b.at : a.at > b.at; });
  const std::size_t n = std::min(found.size(), max_events_per_step);
  for (std::size_t i = 0; i < n; ++i) out.push_back(found[i].event);
}

void check_event_receivers(const game_object& root, const animation_clip& c) {
  for (const clip_event& e : c.events()) {
    const bool handled = std::any_of(root.components().begin(), root.components().end(), [&](const auto& comp) {
      return comp->component_type().handler(e.method) != nullptr;
    });
    // first_report comes last so that it is asked only about events without a handler.
    if (!handled && c.first_report("event:" + std::string(e.method.name())))
      log::error("clip {}: the event \"{}\" at {} s reaches nothing: no component on \"{}\" handles it", c.describe(),
                 e.method.name(), e.time, root.path());
  }
}

void send_events(const ref<game_object>& target, const std::vector<const clip_event*>& events) {
  for (const clip_event* e : events) {
    // Resolved anew for each event, because a handler may have destroyed the object in the
    // meantime.
    game_object* o = target.get();
    if (!o) return;
    o->send_message(e->method, e->arg, send_options::dont_require_receiver);
  }
}

// ---- pose_mixer ----------------------------------------------------------------------------

std::int32_t pose_mixer::target_for(game_object& root, const std::string& path, bool& found) {
  // Clips that name the same path share one target, so their samples meet in one sum. Targets are
  // only appended, which keeps the indices in earlier maps valid.
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].path == path) {
      found = targets_[i].object.get() != nullptr;
      return found ? static_cast<std::int32_t>(i) : -1;
    }
  transform* t = path.empty() ? &root.tf() : root.tf().find(path);
  found = t != nullptr;
  if (!t) return -1;
  pose_target p;
  p.object = ref<game_object>(&t->owner());
  p.path = path;
  // The rest pose comes from the live transform, so whatever pose the object has at its first bind
  // becomes the fallback for components without a curve.
  p.rest_position = t->local_position();
  p.rest_rotation = t->local_rotation();
  p.rest_euler = t->local_euler_angles();
  p.rest_scale = t->local_scale();
  targets_.push_back(p);
  return static_cast<std::int32_t>(targets_.size() - 1);
}

// The map holds one entry per track in track order, missing bones included, because add pairs the
// two by index.
std::vector<std::int32_t> pose_mixer::bind(game_object& root, const animation_clip& c) {
  std::vector<std::int32_t> map;
  map.reserve(c.tracks().size());
  for (const clip_track& track : c.tracks()) {
    bool found = false;
    const std::int32_t i = target_for(root, track.path, found);
    map.push_back(i);
    if (!found && c.first_report("bone:" + track.path))
      log::error("clip {}: no bone \"{}\" under \"{}\"; that track is skipped", c.describe(), track.path, root.path());
  }
  return map;
}

// Starting from rest keeps last frame's result from leaking into this frame's blend.
void pose_mixer::begin_frame() {
  for (pose_target& p : targets_) {
    p.base_position = p.rest_position;
    p.base_rotation = p.rest_rotation;
    p.base_scale = p.rest_scale;
    p.touched = 0;
  }
}

void pose_mixer::begin_layer() {
  for (pose_target& p : targets_) {
    p.position_sum = vec3(0.0f);
    p.position_weight = 0.0f;
    // All zeros, not the identity: an identity here would count as an extra addend.
    p.rotation_sum = quat(0.0f, 0.0f, 0.0f, 0.0f);
    p.rotation_weight = 0.0f;
    p.scale_sum = vec3(0.0f);
    p.scale_weight = 0.0f;
  }
}

namespace {
// Channel bits run three per group: 0 to 2 position, 3 to 5 rotation, 6 to 8 scale. The same
// numbers index the curves.
constexpr std::uint16_t position_bits = 0x7, rotation_bits = 0x38, scale_bits = 0x1c0;

// The rest value with the animated components replaced by the curves at time t.
vec3 sampled(const clip_track& track, int first, vec3 rest, float t) {
  for (int i = 0; i < 3; ++i)
    if (track.channels & (1u << (first + i))) rest[i] = track.curves[static_cast<std::size_t>(first + i)].evaluate(t);
  return rest;
}
}  // namespace

void pose_mixer::add(const animation_clip& c, const std::vector<std::int32_t>& map, float clip_time, float weight) {
  if (!(weight > 0.0f)) return;
  const auto& tracks = c.tracks();
  for (std::size_t i = 0; i < tracks.size() && i < map.size(); ++i) {
    if (map[i] < 0) continue;
    const clip_track& track = tracks[i];
    pose_target& p = targets_[static_cast<std::size_t>(map[i])];
    if (track.channels & position_bits) {
      p.position_sum += weight * sampled(track, 0, p.rest_position, clip_time);
      p.position_weight += weight;
    }
    if (track.channels & rotation_bits) {
      // Missing axes are filled in as Euler angles before conversion, since single axes cannot be
      // replaced in a quaternion.
      const vec3 e = sampled(track, 3, p.rest_euler, clip_time);
      quat q = euler(e.x, e.y, e.z);
      // Keep every addend on the same side as the pose beneath, so the sum does not cancel.
      if (dot(q, p.base_rotation) < 0.0f) q = -q;
      p.rotation_sum = p.rotation_sum + weight * q;
      p.rotation_weight += weight;
    }
    if (track.channels & scale_bits) {
      p.scale_sum += weight * sampled(track, 6, p.rest_scale, clip_time);
      p.scale_weight += weight;
    }
  }
}

void pose_mixer::end_layer(float layer_weight) {
  const float lw = std::clamp(layer_weight, 0.0f, 1.0f);
  if (!(lw > 0.0f)) return;
  for (pose_target& p : targets_) {
    if (p.position_weight > 0.0f) {
      // Weights of 1 or more are averaged; below 1 the base fills the gap. Weight 0.25 of value 8
      // over base 4 gives 2 + 0.75 * 4 = 5, and a layer weight of 0.5 then moves the base to 4.5.
      const vec3 v = p.position_weight >= 1.0f ? p.position_sum / p.position_weight
                                               : p.position_sum + (1.0f - p.position_weight) * p.base_position;
      p.base_position = p.base_position + (v - p.base_position) * lw;
      p.touched |= 1;
    }
    if (p.rotation_weight > 0.0f) {
      quat q = p.rotation_sum;
      if (p.rotation_weight < 1.0f) q = q + (1.0f - p.rotation_weight) * p.base_rotation;
      // Normalizing takes the place of dividing by the weight, as only the direction of the sum
      // matters.
      q = normalize(q);
      p.base_rotation = lw >= 1.0f ? q : slerp(p.base_rotation, q, lw);
      p.touched |= 2;
    }
    if (p.scale_weight > 0.0f) {
      const vec3 v =
          p.scale_weight >= 1.0f ? p.scale_sum / p.scale_weight : p.scale_sum + (1.0f - p.scale_weight) * p.base_scale;
      p.base_scale = p.base_scale + (v - p.base_scale) * lw;
      p.touched |= 4;
    }
  }
}

void pose_mixer::write() {
  for (pose_target& p : targets_) {
    // Untouched targets and components are left alone, so values set elsewhere survive.
    if (!p.touched) continue;
    game_object* o = p.object.get();
    if (!o) continue;
    transform& t = o->tf();
    if (p.touched & 1) t.set_local_position(p.base_position);
    if (p.touched & 2) t.set_local_rotation(p.base_rotation);
    if (p.touched & 4) t.set_local_scale(p.base_scale);
  }
}

}  // namespace km::anim::detail
