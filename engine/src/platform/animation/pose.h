// Private to the animation layer: binding clip tracks to the transforms of an object, blending
// the sampled values of several states (and layers) into one pose, and the clip-time rules
// (wrapping and event crossings) that players and controllers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/core/game_object.h"

namespace km::anim::detail {

// The clip time at which to sample a state `t` seconds in (seconds, within [0, length]).
float local_time(clip_wrap wrap, double t, float length);

// Appends the events whose times the playhead crossed going from t0 to t1 (seconds, not
// wrapped), in crossing order. `include_start` also takes an event at exactly t0 (the first
// frame of a state). A frame that jumps over many loops fires at most `max_per_step` events.
void collect_events(const animation_clip& c, clip_wrap wrap, double t0, double t1, bool include_start,
                    std::vector<const clip_event*>& out);
inline constexpr std::size_t max_events_per_step = 256;

// Logs, once per clip and method, each event of `c` that no component of `root` handles.
void check_event_receivers(const game_object& root, const animation_clip& c);

// Sends the collected events to `target`; nothing when it has gone.
void send_events(const ref<game_object>& target, const std::vector<const clip_event*>& events);

// One transform an object's clips animate, with its rest pose (the placement it had when it was
// first bound) and the running sums of the frame's blend.
struct pose_target {
  ref<game_object> object;
  std::string path;
  vec3 rest_position{0.0f};
  vec3 rest_euler{0.0f};
  quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 rest_scale{1.0f};

  // The pose below the layer being mixed (the rest pose under layer 0).
  vec3 base_position{0.0f};
  quat base_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 base_scale{1.0f};
  std::uint8_t touched = 0;  // bits: 1 position, 2 rotation, 4 scale written this frame

  vec3 position_sum{0.0f};
  float position_weight = 0.0f;
  quat rotation_sum{0.0f, 0.0f, 0.0f, 0.0f};
  float rotation_weight = 0.0f;
  vec3 scale_sum{0.0f};
  float scale_weight = 0.0f;
};

class pose_mixer {
 public:
  // Track index -> target index for `c` on `root` (-1 where the bone is missing; each missing
  // bone is logged once per clip).
  std::vector<std::int32_t> bind(game_object& root, const animation_clip& c);

  void begin_frame();
  void begin_layer();
  // Adds the clip sampled at `clip_time` seconds with `weight` (0 to 1).
  void add(const animation_clip& c, const std::vector<std::int32_t>& targets, float clip_time, float weight);
  // Folds the layer into the pose: a layer whose weights sum below 1 keeps that much of the
  // pose beneath; `layer_weight` blends the whole layer over it.
  void end_layer(float layer_weight);
  // Writes every value some state animated this frame to its transform.
  void write();

  std::size_t target_count() const { return targets_.size(); }

 private:
  std::int32_t target_for(game_object& root, const std::string& path, bool& found);
  std::vector<pose_target> targets_;
};

}  // namespace km::anim::detail
