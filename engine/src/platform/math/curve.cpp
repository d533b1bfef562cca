// Animation curve evaluation and key editing.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/math/math.h"

namespace km {

namespace {

// Keeps keyframes sorted by time and evaluates the curve between them. Every edit preserves that
// order, because evaluate, add_key and move_key find their place by binary search. A time outside
// the keys is first clamped or wrapped into their span, then blended with hermite over the segment
// that holds it.
bool by_time(const keyframe& a, const keyframe& b) { return a.time < b.time; }

// Maps t, outside [start, end], into that span by the wrap mode.
float wrap_time(float t, float start, float end, wrap_mode mode) {
  const float length = end - start;
  switch (mode) {
    case wrap_mode::loop:
      return start + repeat(t - start, length);
    case wrap_mode::ping_pong:
      return start + ping_pong(t - start, length);
    case wrap_mode::clamp:
      break;
  }
  return t < start ? start : end;
}

}  // namespace

animation_curve::animation_curve(std::vector<keyframe> keys) { set_keys(std::move(keys)); }

animation_curve::animation_curve(std::initializer_list<keyframe> keys) : animation_curve(std::vector<keyframe>(keys)) {}

void animation_curve::set_keys(std::vector<keyframe> keys) {
  keys_ = std::move(keys);
  // The stable sort leaves keys with equal times in the order given. Duplicates are kept here,
  // whereas add_key refuses them.
  std::stable_sort(keys_.begin(), keys_.end(), by_time);
}

animation_curve animation_curve::constant(float t0, float t1, float v) {
  return animation_curve({keyframe{t0, v, 0.0f, 0.0f}, keyframe{t1, v, 0.0f, 0.0f}});
}

animation_curve animation_curve::linear(float t0, float v0, float t1, float v1) {
  // Equal times would make the slope divide by zero, so one key with v0 remains and v1 is dropped.
  if (t0 == t1) return animation_curve({keyframe{t0, v0, 0.0f, 0.0f}});
  const float slope = (v1 - v0) / (t1 - t0);
  // Only the two tangents facing the segment carry the slope; evaluate never reads the outer ones.
  // From (0, 0) to (2, 4) both are 2.
  return animation_curve({keyframe{t0, v0, 0.0f, slope}, keyframe{t1, v1, slope, 0.0f}});
}

animation_curve animation_curve::ease_in_out(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return animation_curve({keyframe{t0, v0, 0.0f, 0.0f}});
  return animation_curve({keyframe{t0, v0, 0.0f, 0.0f}, keyframe{t1, v1, 0.0f, 0.0f}});
}

float animation_curve::evaluate(float t) const noexcept {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_.front().value;
  const float start = keys_.front().time;
  const float end = keys_.back().time;
  if (t < start) {
    if (pre_wrap_ == wrap_mode::clamp) return keys_.front().value;
    t = wrap_time(t, start, end, pre_wrap_);
  } else if (t > end) {
    if (post_wrap_ == wrap_mode::clamp) return keys_.back().value;
    t = wrap_time(t, start, end, post_wrap_);
  }
  // The first key later than t; the segment is the one before it. t equal to a key's time
  // therefore starts that key's segment and gives its value exactly.
  const auto right =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float time, const keyframe& k) { return time < k.time; });
  if (right == keys_.begin()) return keys_.front().value;
  // Reached when t equals the last key's time, as no key is later. A NaN t also ends here, since
  // it compares below no key.
  if (right == keys_.end()) return keys_.back().value;
  const keyframe& k0 = *(right - 1);
  const keyframe& k1 = *right;
  // An infinite tangent on either side makes a step: the earlier value holds until the next key's
  // time.
  if (std::isinf(k0.out_tangent) || std::isinf(k1.in_tangent)) return k0.value;
  const float length = k1.time - k0.time;  // > 0: k0.time <= t < k1.time
  const float s = (t - k0.time) / length;
  // Tangents are slopes per unit of time, but s runs from 0 to 1, hence the scaling by length.
  // With keys at 2 and 6 and t = 3, s is 0.25 and a tangent of 0.5 becomes 2.
  return hermite(k0.value, k0.out_tangent * length, k1.value, k1.in_tangent * length, s);
}

std::optional<std::size_t> animation_curve::add_key(const keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, by_time);
  // Times are compared exactly; on a match nothing is inserted and the existing key stays
  // unchanged.
  if (at != keys_.end() && at->time == key.time) return std::nullopt;
  const auto inserted = keys_.insert(at, key);
  return static_cast<std::size_t>(inserted - keys_.begin());
}

std::optional<std::size_t> animation_curve::move_key(std::size_t index, keyframe key) {
  if (index >= keys_.size()) return std::nullopt;
  const float old_time = keys_[index].time;
  // Erased before the search for a clash, so a key that keeps its time does not collide with
  // itself.
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  const bool taken = std::any_of(keys_.begin(), keys_.end(), [&](const keyframe& k) { return k.time == key.time; });
  // On a clash only the time reverts; the new value and tangents still apply. The returned index
  // can differ from the one passed in: with keys at 0, 1 and 2, moving index 0 to time 1.5 returns
  // 1.
  if (taken) key.time = old_time;
  // upper_bound keeps a key among equal times after its fellows.
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, by_time);
  const auto inserted = keys_.insert(at, key);
  return static_cast<std::size_t>(inserted - keys_.begin());
}

void animation_curve::remove_key(std::size_t index) {
  if (index >= keys_.size()) return;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace km
