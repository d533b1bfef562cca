/*
 * Places objects in a tree. Each transform stores its position, rotation and scale relative to its
 * parent, and world values are worked out on demand by walking up the parents, so moving a parent
 * moves its descendants with no update step. World setters convert back into the parent's space
 * before storing. set_parent() changes the links on both sides and refuses cycles, which the
 * upward walks rely on to end.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/math.h"

namespace km {

void transform::set_local_rotation(const quat& q) { local_rotation_ = glm::normalize(q); }

vec3 transform::local_euler_angles() const { return km::euler_angles(local_rotation_); }
void transform::set_local_euler_angles(const vec3& degrees) { local_rotation_ = euler(degrees); }

mat4 transform::local_to_world() const {
  // Read right to left: scale, rotate, then move. With scale 2, no rotation and position (1, 0,
  // 0), the local point (1, 0, 0) lands at (3, 0, 0).
  mat4 m = glm::translate(mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
           glm::scale(mat4(1.0f), local_scale_);
  return parent_ ? parent_->local_to_world() * m : m;
}

mat4 transform::world_to_local() const { return glm::inverse(local_to_world()); }

vec3 transform::position() const {
  if (!parent_) return local_position_;
  return vec3(parent_->local_to_world() * glm::vec4(local_position_, 1.0f));
}

void transform::set_position(const vec3& p) {
  local_position_ = parent_ ? vec3(parent_->world_to_local() * glm::vec4(p, 1.0f)) : p;
}

quat transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

void transform::set_rotation(const quat& q) {
  // Solves parent * local = q for the local rotation.
  local_rotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

vec3 transform::euler_angles() const { return km::euler_angles(rotation()); }
void transform::set_euler_angles(const vec3& degrees) { set_rotation(euler(degrees)); }

void transform::set_position_and_rotation(const vec3& p, const quat& q) {
  set_position(p);
  set_rotation(q);
}

// Scales are multiplied axis by axis without regard to rotation, so the result is inexact when a
// rotated child sits under an unevenly scaled parent.
vec3 transform::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_; }

vec3 transform::forward() const { return rotation() * vec3(0, 0, 1); }
vec3 transform::right() const { return rotation() * vec3(1, 0, 0); }
vec3 transform::up() const { return rotation() * vec3(0, 1, 0); }

vec3 transform::transform_point(const vec3& p) const { return vec3(local_to_world() * glm::vec4(p, 1.0f)); }
vec3 transform::inverse_transform_point(const vec3& p) const { return vec3(world_to_local() * glm::vec4(p, 1.0f)); }
vec3 transform::transform_direction(const vec3& d) const { return rotation() * d; }
vec3 transform::inverse_transform_direction(const vec3& d) const { return glm::inverse(rotation()) * d; }

void transform::translate(const vec3& delta, bool world_space) {
  // A local delta is turned but not scaled, so a step of 1 covers one world unit even under a
  // scaled parent.
  set_position(position() + (world_space ? delta : transform_direction(delta)));
}

void transform::rotate(const vec3& euler_degrees, bool world_space) {
  const quat r = euler(euler_degrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (world_space)
    set_rotation(r * rotation());
  else
    local_rotation_ = glm::normalize(local_rotation_ * r);
}

void transform::look_at(const vec3& target, const vec3& world_up) {
  const vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;  // looking at oneself keeps the rotation
  set_rotation(look_rotation(dir, world_up));
}

void transform::set_parent(transform* new_parent, bool keep_world_placement) {
  if (new_parent == parent_) return;
  // The walk starts at new_parent itself, so making a transform its own parent is refused too.
  for (transform* t = new_parent; t; t = t->parent_) {
    if (t == this) {
      log::error("cannot make \"{}\" a child of its own descendant \"{}\"; the parent was not changed", owner_->path(),
                 new_parent->owner_->path());
      return;
    }
  }
  // Read the world placement before the links change; afterwards these calls would answer through
  // the new parent.
  const vec3 world_pos = position();
  const quat world_rot = rotation();
  const vec3 world_scale = lossy_scale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = new_parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world_placement) {
    set_position(world_pos);
    set_rotation(world_rot);
    // Divides the new parent's scale out: world scale 6 under parent scale 2 gives 3. An axis
    // where the parent's scale is 0 cannot be divided and gets 0.
    const vec3 ps = parent_ ? parent_->lossy_scale() : vec3(1.0f);
    local_scale_ = vec3(ps.x != 0 ? world_scale.x / ps.x : 0.0f, ps.y != 0 ? world_scale.y / ps.y : 0.0f,
                        ps.z != 0 ? world_scale.z / ps.z : 0.0f);
  }
  // Called last, so the owner sees the final links and placement.
  owner_->on_parent_changed();
}

transform& transform::root() {
  transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Goes down one level per path part, taking the first child with that name. Empty parts are
// skipped, so "a//b" and "/a/b" both mean "a/b", and an empty path returns this transform.
transform* transform::find(std::string_view path) const {
  const transform* t = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const transform* next = nullptr;
    for (transform* c : t->children_) {
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<transform*>(t);
}

// The walk starts at this transform, so it counts as a child of itself.
bool transform::is_child_of(const transform& ancestor) const {
  for (const transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

std::size_t transform::sibling_index() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void transform::set_sibling_index(std::size_t i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index applies to the list after removal: moving a to 1 in [a, b, c] gives [b, a, c]. An
  // index past the end puts it last.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(i, s.size())), this);
}

}  // namespace km
