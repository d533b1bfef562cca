// The physics layer's registration table: component types, their authored fields by the names
// content uses, their run-time fields, and the enums content names.
#include "platform/core/registration_table.h"
#include "platform/physics/world.h"

namespace km::physics {

// Constant initialisation makes the table ready before any dynamic initialiser runs, so
// registration does not depend on start-up order across source files.
static constinit km::registration_table types_table;

// Registers enums first, then component types. A repeated call returns at the guard, before any
// builder runs. The strings are the names content refers to, while the member pointers are checked
// by the compiler, so a member can be renamed freely but changing a string breaks content that
// uses it.
void register_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  register_enum<capsule_axis>("capsule_axis", {{"x", capsule_axis::x}, {"y", capsule_axis::y}, {"z", capsule_axis::z}});
  register_enum<constraint>("constraint", {{"none", constraint::none},
                                           {"freeze_position_x", constraint::freeze_position_x},
                                           {"freeze_position_y", constraint::freeze_position_y},
                                           {"freeze_position_z", constraint::freeze_position_z},
                                           {"freeze_rotation_x", constraint::freeze_rotation_x},
                                           {"freeze_rotation_y", constraint::freeze_rotation_y},
                                           {"freeze_rotation_z", constraint::freeze_rotation_z},
                                           {"freeze_position", constraint::freeze_position},
                                           {"freeze_rotation", constraint::freeze_rotation},
                                           {"freeze_all", constraint::freeze_all}});

  // Entries made with field are authored values and those made with internal are run-time state.
  // The shared collider fields are listed once here, and the builders for specific shapes name
  // only what they add.
  type_builder<collider>().field<&collider::center_>("center").field<&collider::is_trigger_>("is_trigger");
  type_builder<box_collider>().field<&box_collider::size_>("size");
  type_builder<sphere_collider>().field<&sphere_collider::radius_>("radius");
  type_builder<capsule_collider>()
      .field<&capsule_collider::radius_>("radius")
      .field<&capsule_collider::height_>("height")
      .field<&capsule_collider::direction_>("direction");
  type_builder<mesh_collider>()
      .field<&mesh_collider::convex_>("convex")
      .field<&mesh_collider::points_>("points")
      .field<&mesh_collider::triangles_>("triangles")
      .field<&mesh_collider::uvs_>("uvs");
  type_builder<character_body>()
      .field<&character_body::radius_>("radius")
      .field<&character_body::height_>("height")
      .field<&character_body::slope_limit_>("slope_limit")
      .field<&character_body::step_offset_>("step_offset")
      .field<&character_body::skin_width_>("skin_width")
      .internal<&character_body::grounded_>("is_grounded");

  // The run-time entries point at mirror members, yet are exposed under the plain names velocity
  // and sleeping.
  type_builder<rigid_body>()
      .field<&rigid_body::mass_>("mass")
      .field<&rigid_body::drag_>("drag")
      .field<&rigid_body::angular_drag_>("angular_drag")
      .field<&rigid_body::use_gravity_>("use_gravity")
      .field<&rigid_body::is_kinematic_>("is_kinematic")
      .field<&rigid_body::constraints_>("constraints")
      .field<&rigid_body::continuous_>("continuous")
      .internal<&rigid_body::velocity_mirror_>("velocity")
      .internal<&rigid_body::sleeping_mirror_>("sleeping");

  // With no connected_body the joint attaches to the world. The anchor is in the owner's space and
  // is multiplied by its scale, and a near-zero axis falls back to X. Leaving enable_collision off
  // stops the two joined bodies from colliding with each other.
  type_builder<joint>()
      .field<&joint::connected_body_>("connected_body")
      .field<&joint::anchor_>("anchor")
      .field<&joint::axis_>("axis")
      .field<&joint::enable_collision_>("enable_collision");
  // Limits are in degrees and take effect only with use_limits on; try_make_joint converts them,
  // so 90 becomes about 1.571 radians.
  type_builder<hinge_joint>()
      .field<&hinge_joint::use_limits_>("use_limits")
      .field<&hinge_joint::min_limit_>("min_limit")
      .field<&hinge_joint::max_limit_>("max_limit");
  // These limits are also degrees, and negative values count as zero. swing1_limit bounds the turn
  // about swing_axis, and swing2_limit the turn about the third axis, perpendicular to both axis
  // and swing_axis.
  type_builder<cone_twist_joint>()
      .field<&cone_twist_joint::swing_axis_>("swing_axis")
      .field<&cone_twist_joint::twist_limit_>("twist_limit")
      .field<&cone_twist_joint::swing1_limit_>("swing1_limit")
      .field<&cone_twist_joint::swing2_limit_>("swing2_limit");

  // The handlers are bound to the trigger messages. Since tell sends to the collider's object and
  // also to its body's object when that differs, this component can sit on either.
  type_builder<trigger_logger>()
      .field<&trigger_logger::label_>("label")
      .internal<&trigger_logger::entered_>("entered")
      .internal<&trigger_logger::left_>("left")
      .message<&trigger_logger::on_trigger_enter>(trigger_enter_message)
      .message<&trigger_logger::on_trigger_exit>(trigger_exit_message);
}

// Must act on the same table that register_types fills, since the guard there depends on that
// table's state.
void unregister_types() { types_table.unregister_types(); }

}  // namespace km::physics
