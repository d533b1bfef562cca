// Placement of a scene object: local position, rotation and scale relative to its parent.
// World values are derived on demand from the parent chain.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace km {

class game_object;
using vec3 = glm::vec3;
using quat = glm::quat;
using mat4 = glm::mat4;

class transform {
 public:
  explicit transform(game_object& owner) : owner_(&owner) {}

  game_object& owner() const { return *owner_; }

  vec3 local_position() const { return local_position_; }
  void set_local_position(const vec3& p) { local_position_ = p; }
  quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(const quat& q);
  vec3 local_scale() const { return local_scale_; }
  void set_local_scale(const vec3& s) { local_scale_ = s; }
  // Degrees, Z then X then Y.
  vec3 local_euler_angles() const;
  void set_local_euler_angles(const vec3& degrees);

  vec3 position() const;
  void set_position(const vec3& p);
  quat rotation() const;
  void set_rotation(const quat& q);
  vec3 euler_angles() const;
  void set_euler_angles(const vec3& degrees);
  void set_position_and_rotation(const vec3& p, const quat& q);
  // Scale as seen in the world (product of the chain's scales; skew is ignored).
  vec3 lossy_scale() const;

  vec3 forward() const;
  vec3 right() const;
  vec3 up() const;

  mat4 local_to_world() const;
  mat4 world_to_local() const;
  vec3 transform_point(const vec3& p) const;
  vec3 inverse_transform_point(const vec3& p) const;
  vec3 transform_direction(const vec3& d) const;  // rotation only
  vec3 inverse_transform_direction(const vec3& d) const;

  void translate(const vec3& delta, bool world_space = false);
  void rotate(const vec3& euler_degrees, bool world_space = false);
  void look_at(const vec3& target, const vec3& world_up = vec3(0, 1, 0));

  // Hierarchy.
  transform* parent() const { return parent_; }
  void set_parent(transform* new_parent, bool keep_world_placement = true);
  std::size_t child_count() const { return children_.size(); }
  transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<transform*>& children() const { return children_; }
  transform& root();
  // A descendant by a '/'-separated path of names, or nullptr (inactive children included).
  transform* find(std::string_view path) const;
  bool is_child_of(const transform& ancestor) const;
  std::size_t sibling_index() const;
  void set_sibling_index(std::size_t i);

 private:
  friend class game_object;
  friend class engine;
  game_object* owner_;
  transform* parent_ = nullptr;
  std::vector<transform*> children_;
  vec3 local_position_{0.0f};
  quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 local_scale_{1.0f};
};

}  // namespace km
