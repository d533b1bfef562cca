// The rifle rig's part of the sniper folder's registration table: the rifle, its holder, the
// kill-cam rule, the cartridge strip, the touch look, the fire and zoom input, the HUD's small
// control pieces and the desktop test camera.
#include "platform/animation/animation.h"
#include "platform/core/field.h"
#include "platform/core/registration.h"
#include "platform/core/static_fields.h"
#include "platform/motor/camera_motor.h"
#include "platform/render/camera.h"
#include "platform/ui/slider.h"
#include "sniper/bullet_manager.h"
#include "sniper/camera_move_controller.h"
#include "sniper/clip_size_manager.h"
#include "sniper/follow_play_panel.h"
#include "sniper/fps_input_controller.h"
#include "sniper/gun.h"
#include "sniper/gun_handdle.h"
#include "sniper/in_game_gui.h"
#include "sniper/left_handed_layout.h"
#include "sniper/mouse_look.h"
#include "sniper/register.h"
#include "sniper/rifle_hud_controls.h"

namespace kestrelmoor {

namespace {

// The rifle's values go to two places: members of each object through the builder, and three
// class-wide values through static_fields, because the address of a static member is an ordinary
// pointer and not a pointer to member.
void register_gun() {
  using G = Gun;
  // Close names fall on different sides: MouseSensitive comes from content while
  // MouseSensitiveZoom is run-time state, and clip_size_panel and clip_size_bullets are split the
  // same way. Look at the kind of entry, not the name, before setting one in content.
  // do_headshot_things is a HUD message too, with its own handler, so renaming it here would leave
  // that receiver on the present text.
  km::type_builder<G>()
      .field<&G::Active>("Active")
      .field<&G::FireRate>("FireRate")
      .field<&G::KickPower>("KickPower")
      .field<&G::CooldownTime>("CooldownTime")
      .field<&G::BoltTime>("BoltTime")
      .field<&G::HideGunWhileZooming>("HideGunWhileZooming")
      .field<&G::MouseSensitive>("MouseSensitive")
      .field<&G::SemiAuto>("SemiAuto")
      .field<&G::InfinityAmmo>("InfinityAmmo")
      .field<&G::AmmoIn>("AmmoIn")
      .field<&G::Clip>("Clip")
      .field<&G::ClipSize>("ClipSize")
      .field<&G::AmmoPack>("AmmoPack")
      .field<&G::FirstMagazine>("FirstMagazine")
      .field<&G::FirstZoom>("FirstZoom")
      .field<&G::ZoomFOVLists>("ZoomFOVLists")
      .field<&G::IdlePose>("IdlePose")
      .field<&G::ShootPose>("ShootPose")
      .field<&G::ReloadPose>("ReloadPose")
      .field<&G::BoltPose>("BoltPose")
      .field<&G::SoundGunFire>("SoundGunFire")
      .field<&G::SoundBoltStart>("SoundBoltStart")
      .field<&G::SoundBoltEnd>("SoundBoltEnd")
      .field<&G::SoundReloadStart>("SoundReloadStart")
      .field<&G::SoundReloadEnd>("SoundReloadEnd")
      .field<&G::Shell>("Shell")
      .field<&G::ShellSpawn>("ShellSpawn")
      .field<&G::sparks_particles>("sparks_particles")
      .field<&G::Explosion>("Explosion")
      .field<&G::NormalCamera>("NormalCamera")
      .field<&G::zoom_panel>("zoom_panel")
      .field<&G::non_zoom_panel>("non_zoom_panel")
      .field<&G::zoom_slider>("zoom_slider")
      .field<&G::golden_bullet_obj>("golden_bullet_obj")
      .field<&G::golden_bullet_pos>("golden_bullet_pos")
      .field<&G::clip_size_panel>("clip_size_panel")
      .field<&G::head_shot_obj>("head_shot_obj")
      .field<&G::crosshair_anim>("crosshair_anim")
      .internal<&G::MouseSensitiveZoom>("MouseSensitiveZoom")
      .internal<&G::gunState>("gunState")
      .internal<&G::boltout>("boltout")
      .internal<&G::fovTemp>("fovTemp")
      .internal<&G::clip_size_bullets>("clip_size_bullets")
      .internal<&G::zoom_threshold>("zoom_threshold")
      .internal<&G::screen_width_mid>("screen_width_mid")
      .internal<&G::screen_height_mid>("screen_height_mid")
      .internal<&G::bullet_missed>("bullet_missed")
      .internal<&G::cons_bullet_miss>("cons_bullet_miss")
      .internal<&G::headshot_bool>("headshot_bool")
      .internal<&G::first_time_zoom>("first_time_zoom")
      .internal<&G::positionTemp>("positionTemp")
      .internal<&G::FPSmotor>("FPSmotor")
      .message<&G::Shoot>("Shoot")
      .message<&G::Zoom>("Zoom")
      .message<&G::Reload>("Reload")
      .message<&G::ZoomDelta>("ZoomDelta")
      .message<&G::SetActive>("SetActive")
      .message<&G::do_headshot_things>("do_headshot_things")
      .message<&G::alarm_enemies>("alarm_enemies")
      .message<&G::bullet_fired>("bullet_fired");
  // Each of these is a single value shared by all Gun objects, so a change made through its text
  // name shows in whichever rifle reads it. It also outlives the rifles: it keeps its value when a
  // Gun is destroyed, until code assigns it again. The Gun. prefix is part of the typed text,
  // because the static store is not told the class.
  km::static_fields& statics = km::static_fields::instance();
  statics.add("Gun.Zooming", &Gun::Zooming);
  statics.add("Gun.IndexZoom", &Gun::IndexZoom);
  statics.add("Gun.flag_alarmed", &Gun::flag_alarmed);
}

// The holder answers Shoot, Zoom and Reload, and so does Gun, each with its own handler. A change
// to one of these texts has to be made in both chains and at the senders.
void register_holder() {
  using H = GunHanddle;
  // The cast picks the form of SwitchGun that takes one int, because the template argument must
  // settle on a single function and the bare address of an overloaded name would not. A sender of
  // SwitchGun therefore passes an int.
  km::type_builder<H>()
      .field<&H::FPScamera>("FPScamera")
      .field<&H::Guns>("Guns")
      .internal<&H::GunIndex>("GunIndex")
      .internal<&H::CurrentGun>("CurrentGun")
      .message<static_cast<void (H::*)(int)>(&H::SwitchGun)>("SwitchGun")
      .message<&H::Shoot>("Shoot")
      .message<&H::Zoom>("Zoom")
      .message<&H::Reload>("Reload")
      .message<&H::ZoomAdjust>("ZoomAdjust")
      .message<&H::HoldBreath>("HoldBreath")
      .message<&H::hide_gun>("hide_gun");

  using B = bullet_manager;
  // enemy_tag and bullet_damage_capacity can be reached in two ways, as content fields and through
  // their set_ messages. is_sound_on has the field alone.
  km::type_builder<B>()
      .field<&B::bullet_damage_capacity>("bullet_damage_capacity")
      .field<&B::is_sound_on>("is_sound_on")
      .field<&B::enemy_tag>("enemy_tag")
      .message<&B::set_enemy_tag>("set_enemy_tag")
      .message<&B::set_bullet_damage_capacity>("set_bullet_damage_capacity");

  using C = clip_size_manager;
  // set_bullet_active is the one operation of the strip that a text name reaches;
  // last_time_bullets is run-time state and not meant for content.
  km::type_builder<C>()
      .field<&C::bullets>("bullets")
      .field<&C::fired_bullet_anim>("fired_bullet_anim")
      .internal<&C::last_time_bullets>("last_time_bullets")
      .message<&C::set_bullet_active>("set_bullet_active");
}

// Whether a control needs a message entry depends on how it is driven: look_finger_guard has none
// because it works from pointer events, while slider_nudge is asked to act by the name nudge.
void register_input() {
  // The layout takes nothing from content; its one entry only exposes run-time state.
  km::type_builder<left_handed_layout>().internal<&left_handed_layout::mirrored>("mirrored");
  km::type_builder<follow_play_panel>().field<&follow_play_panel::objects>("objects");
  using L = MouseLook;
  // There are two sets of limits with the same defaults, -360 to 360 for yaw and -60 to 60 for
  // pitch: minimumX and its fellows are content, x_min_limit and its fellows run-time state.
  // do_not_move names a finger but now_move does not, so a sender should first check that
  // slider_finger_id_not_move is still its own finger, as look_finger_guard does.
  km::type_builder<L>()
      .field<&L::axes>("axes")
      .field<&L::sensitivityX>("sensitivityX")
      .field<&L::sensitivityY>("sensitivityY")
      .field<&L::minimumX>("minimumX")
      .field<&L::maximumX>("maximumX")
      .field<&L::minimumY>("minimumY")
      .field<&L::maximumY>("maximumY")
      .field<&L::noiseX>("noiseX")
      .field<&L::noiseY>("noiseY")
      .internal<&L::rotationX>("rotationX")
      .internal<&L::rotationY>("rotationY")
      .internal<&L::rotationXtemp>("rotationXtemp")
      .internal<&L::rotationYtemp>("rotationYtemp")
      .internal<&L::noisedeltaX>("noisedeltaX")
      .internal<&L::noisedeltaY>("noisedeltaY")
      .internal<&L::is_flag_ignore_limit>("is_flag_ignore_limit")
      .internal<&L::start_x_rot_value>("start_x_rot_value")
      .internal<&L::x_min_limit>("x_min_limit")
      .internal<&L::x_max_limit>("x_max_limit")
      .internal<&L::y_min_limit>("y_min_limit")
      .internal<&L::y_max_limit>("y_max_limit")
      .internal<&L::gui_script>("gui_script")
      .internal<&L::slider_finger_id>("slider_finger_id")
      .internal<&L::slider_finger_id_not_move>("slider_finger_id_not_move")
      .message<&L::do_not_move>("do_not_move")
      .message<&L::now_move>("now_move");
  // The look multiplier is a static of the class and cannot go in the chain above. MouseLook has
  // its own function for its statics, whereas register_gun lists Gun's by hand.
  MouseLook::register_statics();

  using F = FPSInputController;
  // zoom_pressed is also a message of both effect sets, where it concerns sound; here it is the
  // zoom input. The object a sender addresses decides which is meant.
  km::type_builder<F>()
      .internal<&F::gunHanddle>("gunHanddle")
      .internal<&F::gui_script>("gui_script")
      .internal<&F::store>("store")
      .message<&F::shoot_pressed>("shoot_pressed")
      .message<&F::zoom_pressed>("zoom_pressed");

  km::type_builder<continous_clicked>().message<&continous_clicked::on_press>("on_press");

  // Gives the two values a text form, so that btnType can be written as zoomIn or zoomOut. An
  // enumerator added to ButtonType needs its own pair here. The enum is entered before the type
  // whose field uses it.
  km::register_enum<ZoomInOut::ButtonType>(
      "ButtonType", {{"zoomIn", ZoomInOut::ButtonType::zoomIn}, {"zoomOut", ZoomInOut::ButtonType::zoomOut}});
  km::type_builder<ZoomInOut>().field<&ZoomInOut::btnType>("btnType").message<&ZoomInOut::ButtonPressedAction>(
      "ButtonPressedAction");

  // Content may leave look empty: the guard then searches for a MouseLook when a pointer event
  // reaches it.
  km::type_builder<look_finger_guard>().field<&look_finger_guard::look>("look");
  // nudge takes no argument, so the direction lies in the sign of step: a slider at 0.5 with a
  // step of -0.1 is set to 0.4. A pair of plus and minus buttons therefore needs two of these
  // components with opposite steps.
  km::type_builder<slider_nudge>()
      .field<&slider_nudge::slider>("slider")
      .field<&slider_nudge::step>("step")
      .message<&slider_nudge::nudge>("nudge");

  using M = CameraMoveController;
  // Depth of field has a content field and two messages, one for each state, so a sender chooses
  // the state by name.
  km::type_builder<M>()
      .field<&M::speedH>("speedH")
      .field<&M::speedV>("speedV")
      .field<&M::speed>("speed")
      .field<&M::jumpSpeed>("jumpSpeed")
      .field<&M::gravity>("gravity")
      .field<&M::spawner>("spawner")
      .field<&M::RightShoulder>("RightShoulder")
      .field<&M::RechargeTube>("RechargeTube")
      .field<&M::depth_of_field>("depth_of_field")
      .internal<&M::yaw>("yaw")
      .internal<&M::pitch>("pitch")
      .internal<&M::latestyaw>("latestyaw")
      .internal<&M::stop>("stop")
      .internal<&M::point>("point")
      .message<&M::clear_play>("clear_play")
      .message<&M::clear_bullets>("clear_bullets")
      .message<&M::enable_depth_of_field>("enable_depth_of_field")
      .message<&M::disable_depth_of_field>("disable_depth_of_field");
}

}  // namespace

// The once-only check is the caller's: run outside register_sniper_types, these chains would be
// entered without its filling of the table.
void register_rifle_types() {
  register_gun();
  register_holder();
  register_input();
}

}  // namespace kestrelmoor
