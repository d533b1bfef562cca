// Animation curves as authoring tools make them: keyframes joined by cubic Hermite segments.
// A part of "platform/math/math.h", which includes them all.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

namespace km {

// One key. Tangents are slopes (value units per time unit); an infinite tangent
// (std::numeric_limits<float>::infinity(), either sign) makes the segment on that side a step.
struct keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float in_tangent = 0.0f;   // slope arriving from the left
  float out_tangent = 0.0f;  // slope leaving to the right
};

// What the curve does outside its first and last key.
enum class wrap_mode {
  clamp,      // hold the end key's value
  loop,       // repeat the keyed span
  ping_pong,  // repeat the keyed span forward, then backward
};

class animation_curve {
 public:
  animation_curve() = default;
  // Keys in any order; they are sorted by time (keys with equal times keep their order).
  explicit animation_curve(std::vector<keyframe> keys);
  animation_curve(std::initializer_list<keyframe> keys);

  // Two keys at t0 and t1 with value v and flat tangents.
  static animation_curve constant(float t0, float t1, float v);
  // A straight line from (t0, v0) to (t1, v1): the tangents between the keys are the slope, the
  // outer ones flat. Equal times give a single key (t0, v0).
  static animation_curve linear(float t0, float v0, float t1, float v1);
  // An S-curve from (t0, v0) to (t1, v1) with flat tangents at both ends. Equal times give a
  // single key (t0, v0).
  static animation_curve ease_in_out(float t0, float v0, float t1, float v1);

  // The curve's value at time t. Between two keys: the cubic Hermite of the left key's value and
  // out tangent and the right key's value and in tangent, tangents scaled by the segment's length;
  // a step (the left key's value) when either of those tangents is infinite. Outside the keys, the
  // pre or post wrap mode. No keys: 0; one key: its value. Never allocates.
  float evaluate(float t) const noexcept;
  float operator()(float t) const noexcept { return evaluate(t); }

  // Inserts key at its place in time order and returns its index; nullopt (and no change) if a
  // key at exactly that time exists already.
  std::optional<std::size_t> add_key(const keyframe& key);
  // Replaces the key at index with key, re-sorting; returns the key's new index. If another key
  // sits at key.time, the moved key keeps the old key's time. An index out of range changes
  // nothing and gives nullopt.
  std::optional<std::size_t> move_key(std::size_t index, keyframe key);
  // Removes the key at index; an index out of range changes nothing.
  void remove_key(std::size_t index);
  void set_keys(std::vector<keyframe> keys);
  void clear() { keys_.clear(); }

  const std::vector<keyframe>& keys() const { return keys_; }
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const keyframe& operator[](std::size_t index) const { return keys_[index]; }

  // Time of the first and last key (0 for an empty curve).
  float start_time() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float end_time() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  wrap_mode pre_wrap() const { return pre_wrap_; }
  wrap_mode post_wrap() const { return post_wrap_; }
  void set_pre_wrap(wrap_mode mode) { pre_wrap_ = mode; }
  void set_post_wrap(wrap_mode mode) { post_wrap_ = mode; }
  void set_wrap(wrap_mode mode) { pre_wrap_ = post_wrap_ = mode; }

 private:
  std::vector<keyframe> keys_;
  wrap_mode pre_wrap_ = wrap_mode::clamp;
  wrap_mode post_wrap_ = wrap_mode::clamp;
};

// The cubic Hermite between values p0 and p1 with end slopes m0 and m1 already scaled to the
// segment (slope times length), at s in [0, 1].
inline float hermite(float p0, float m0, float p1, float m1, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2.0f * s3 - 3.0f * s2 + 1.0f) * p0 + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * p1 +
         (s3 - s2) * m1;
}

}  // namespace km
