/*
 * Describes the kill cam's component types to the engine by name, telling content fields from
 * run-time internals and listing the methods that can be called as messages. The types are split
 * into four groups, and register_killcam_types() runs them all while one shared table is open for
 * filling. The same table tells a repeated call to do nothing and lets unregister_killcam_types()
 * undo the work.
 */
#include "killcam/register.h"

#include "killcam/bullet_golden.h"
#include "killcam/content_rules.h"
#include "killcam/fade_in_out.h"
#include "killcam/go_back_to_player.h"
#include "killcam/golden_bullet_sounds.h"
#include "killcam/golden_bullet_starter.h"
#include "killcam/golden_effect_controller.h"
#include "killcam/player_bullet_mover.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"
#include "platform/core/static_fields.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "sniper/gun.h"

namespace kestrelmoor {

namespace {

void register_flight() {
  using G = golden_effect_controller;
  // The strings are separate from the C++ identifiers. Renaming a member does not change its
  // string, and whatever looks the member up by name depends on that text staying as it is.
  km::type_builder<G>()
      .field<&G::cam_object>("cam_object")
      .internal<&G::final_target>("final_target")
      .internal<&G::final_gb>("final_gb")
      .internal<&G::start_movement>("start_movement")
      .internal<&G::zoom_panel>("zoom_panel")
      .internal<&G::speed_lerper>("speed_lerper")
      .internal<&G::time_of_lerper>("time_of_lerper")
      .internal<&G::start_position>("start_position")
      .message<&G::set_final_target>("set_final_target")
      .message<&G::set_final_gb>("set_final_gb")
      .message<&G::start_moving>("start_moving");
  // This flag is static and belongs to no single component, so it goes into the static field
  // registry under a dotted class and member name instead of into the chain above.
  km::static_fields::instance().add("golden_effect_controller.is_golden_bullet", &G::is_golden_bullet);

  using X = golden_effect_controller_xray;
  km::type_builder<X>()
      .field<&X::xray_mesh>("xray_mesh")
      .field<&X::blood>("blood")
      .internal<&X::soldier>("soldier")
      .internal<&X::initial_point>("initial_point")
      .internal<&X::first_point>("first_point")
      .internal<&X::second_point>("second_point")
      .internal<&X::third_point>("third_point")
      .internal<&X::final_point>("final_point");

  // Nothing is chained because the type lists no members. Creating the builder is the whole
  // registration, so the statement must stay although its result is unused.
  km::type_builder<golden_bullet_setter>();
}

void register_bullet_parts() {
  using S = golden_bullet_starter;
  km::type_builder<S>()
      .field<&S::barrel_obj>("barrel_obj")
      .field<&S::muzzle>("muzzle")
      .internal<&S::reached>("reached");

  using A = golden_bullet_sounds;
  km::type_builder<A>()
      .field<&A::bullet_fire_sound>("bullet_fire_sound")
      .field<&A::bullet_moving_sound>("bullet_moving_sound")
      .field<&A::bullet_hit_sound>("bullet_hit_sound")
      .field<&A::audio_player>("audio_player")
      .message<&A::play_fire_sound>("play_fire_sound")
      .message<&A::play_moving_sound>("play_moving_sound")
      .message<&A::play_hit_sound>("play_hit_sound");

  using F = fade_in_out;
  km::type_builder<F>()
      .field<&F::render_to_fade>("render_to_fade")
      .internal<&F::is_fade_out>("is_fade_out")
      .internal<&F::start_color>("start_color")
      .internal<&F::end_color>("end_color")
      .message<&F::fade_out>("fade_out");

  using B = goBack_to_player;
  km::type_builder<B>()
      .field<&B::lerp_pos>("lerp_pos")
      .field<&B::speed>("speed")
      .internal<&B::start_lerp>("start_lerp")
      .internal<&B::start_going_back>("start_going_back")
      .internal<&B::target_obj>("target_obj")
      .internal<&B::player_trans>("player_trans")
      .message<&B::start_backing>("start_backing")
      .message<&B::finish_the_camera>("finish_the_camera");
}

void register_player_bullet() {
  using P = player_bullet_mover;
  // The first three are what a launcher or content supplies. The rifle reference is internal
  // because on_start() looks it up by tag in the running scene.
  km::type_builder<P>()
      .field<&P::target>("target")
      .field<&P::target_object>("target_object")
      .field<&P::damage_is>("damage_is")
      .internal<&P::gun>("gun");
}

void register_bullet_time() {
  using G = BulletGolden;
  km::type_builder<G>()
      .field<&G::speed>("speed")
      .field<&G::Camera1>("Camera1")
      .field<&G::Camera2>("Camera2")
      .field<&G::Cam1_over>("Cam1_over")
      .field<&G::Cam2_over>("Cam2_over")
      .internal<&G::aux>("aux")
      .field<&G::target>("target")
      .internal<&G::soldier>("soldier")
      .internal<&G::frameCounter>("frameCounter")
      .internal<&G::canGoForward>("canGoForward")
      .internal<&G::new_cam_obj>("new_cam_obj")
      .internal<&G::cam_main>("cam_main")
      .internal<&G::auxgo>("auxgo")
      .message<&G::SetTarget>("SetTarget")
      .message<&G::OnTriggerEnter>("OnTriggerEnter")
      .message<&G::OnTriggerExit>("OnTriggerExit");

  using B = Bullet;
  // The alias B is local to this function and names another type than the B in
  // register_bullet_parts(). Bullet shares many member names with BulletGolden, but each type
  // needs its own full list.
  km::type_builder<B>()
      .field<&B::speed>("speed")
      .field<&B::Camera1>("Camera1")
      .field<&B::Camera2>("Camera2")
      .field<&B::Cam1_over>("Cam1_over")
      .field<&B::Cam2_over>("Cam2_over")
      .internal<&B::aux>("aux")
      .internal<&B::auxgo>("auxgo")
      .message<&B::OnTriggerEnter>("OnTriggerEnter")
      .message<&B::remove_bullet>("remove_bullet");
}

}  // namespace

// constinit has the table initialised at compile time, so it is ready even if registration is
// called while other static objects are still being constructed.
static constinit km::registration_table types_table;

void register_killcam_types() {
  // The guard is a named local so that it lives until the end of the function and spans all the
  // calls below. It tests false when the table is already filled.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  register_flight();
  register_bullet_parts();
  register_player_bullet();
  register_bullet_time();
  // Placed after the guard, so a repeated call does not install the rules a second time.
  install_killcam_content_rules();
}

// The table knows what was registered, so a type added to one of the groups above needs no
// matching line here.
void unregister_killcam_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
