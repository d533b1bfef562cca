// The level support components' registration table: every type with its authored and run-time
// fields by their content names, and every operation a button, a waypoint or a delayed call reaches.
#include "level/support/register.h"

#include "level/support/change_textures.h"
#include "level/support/curve_fadeout_image.h"
#include "level/support/destroy_after.h"
#include "level/support/look_at_player.h"
#include "level/support/timed_release.h"
#include "level/support/timer_counter.h"
#include "level/support/tvx_animate_ui.h"
#include "level/support/tvx_audio_control.h"
#include "level/support/tvx_bullet_hole.h"
#include "level/support/tvx_camera_shake.h"
#include "level/support/tvx_global_music.h"
#include "level/support/tvx_load_level.h"
#include "level/support/tvx_look_at.h"
#include "level/support/tvx_play_sound.h"
#include "level/support/tvx_remove_after_time.h"
#include "level/support/tvx_select_button.h"
#include "level/support/tvx_slow_motion.h"
#include "platform/core/registration_table.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_label.h"

namespace kestrelmoor {

using namespace Tavix;

// constinit makes the compiler insist on constant initialisation, so the table is ready before any
// dynamic initialiser runs. Registering and unregistering share this one table.
static constinit km::registration_table support_types_table;

// Opens a filling on the table, then describes the types one by one while that filling is alive. A
// new type belongs after the guard, so that a repeated call does not register it twice.
void register_support_types() {
  km::registration_table::filling fill(support_types_table);
  if (!fill) return;  // registered already

  // LoadURL, LoadLevel and RestartLevel each have an Execute counterpart registered as a message
  // of its own, while Quit has none. Both halves of a pair need their entry to be reachable by
  // name.
  km::type_builder<TVXLoadLevel>()
      .field<&TVXLoadLevel::loadDelay>("loadDelay")
      .field<&TVXLoadLevel::urlName>("urlName")
      .field<&TVXLoadLevel::levelName>("levelName")
      .field<&TVXLoadLevel::transition>("transition")
      .field<&TVXLoadLevel::soundLoad>("soundLoad")
      .field<&TVXLoadLevel::soundSourceTag>("soundSourceTag")
      .field<&TVXLoadLevel::soundSource>("soundSource")
      .message<&TVXLoadLevel::LoadURL>("LoadURL")
      .message<&TVXLoadLevel::LoadLevel>("LoadLevel")
      .message<&TVXLoadLevel::RestartLevel>("RestartLevel")
      .message<&TVXLoadLevel::Quit>("Quit")
      .message<&TVXLoadLevel::ExecuteLoadURL>("ExecuteLoadURL")
      .message<&TVXLoadLevel::ExecuteLoadLevel>("ExecuteLoadLevel")
      .message<&TVXLoadLevel::ExecuteRestartLevel>("ExecuteRestartLevel");

  km::type_builder<TVXSlowMotion>()
      .field<&TVXSlowMotion::targetSpeed>("targetSpeed")
      .field<&TVXSlowMotion::targetSpeedChange>("targetSpeedChange")
      .field<&TVXSlowMotion::endTime>("endTime")
      .field<&TVXSlowMotion::playOnEnabled>("playOnEnabled")
      .field<&TVXSlowMotion::startSound>("startSound")
      .field<&TVXSlowMotion::endSound>("endSound")
      .message<&TVXSlowMotion::StartSlowMotion>("StartSlowMotion")
      .message<&TVXSlowMotion::SlowMotion>("SlowMotion");

  // The two authored settings come first; the six internal entries are the animation's run-time
  // state and its clock values.
  km::type_builder<TVXAnimateUI>()
      .field<&TVXAnimateUI::introAnimation>("introAnimation")
      .field<&TVXAnimateUI::playOnEnabled>("playOnEnabled")
      .internal<&TVXAnimateUI::animationObject>("animationObject")
      .internal<&TVXAnimateUI::animationTime>("animationTime")
      .internal<&TVXAnimateUI::isAnimating>("isAnimating")
      .internal<&TVXAnimateUI::currentTime>("currentTime")
      .internal<&TVXAnimateUI::previousTime>("previousTime")
      .internal<&TVXAnimateUI::deltaTime>("deltaTime")
      .message<&TVXAnimateUI::PlayAnimation>("PlayAnimation");

  km::type_builder<TVXAudioControl>()
      .message<&TVXAudioControl::ToggleMusic>("ToggleMusic")
      .message<&TVXAudioControl::ToggleSound>("ToggleSound");
  // Class-wide fields belong to no instance, so the builder chain above does not cover them. The
  // call stays inside this function so that it runs under the same guard as the types.
  TVXAudioControl::register_statics();

  km::type_builder<TVXGlobalMusic>()
      .field<&TVXGlobalMusic::musicTag>("musicTag")
      .internal<&TVXGlobalMusic::instanceTime>("instanceTime");

  km::type_builder<TVXPlaySound>()
      .field<&TVXPlaySound::sound>("sound")
      .field<&TVXPlaySound::soundSourceTag>("soundSourceTag")
      .field<&TVXPlaySound::playOnStart>("playOnStart")
      .field<&TVXPlaySound::playOnClick>("playOnClick")
      .field<&TVXPlaySound::pitchRange>("pitchRange")
      .message<&TVXPlaySound::PlayCurrentSound>("PlayCurrentSound");

  km::type_builder<TVXBulletHole>()
      .field<&TVXBulletHole::rotationRange>("rotationRange")
      .field<&TVXBulletHole::scaleRange>("scaleRange")
      .field<&TVXBulletHole::scaleOutDelay>("scaleOutDelay")
      .field<&TVXBulletHole::scaleOutSpeed>("scaleOutSpeed")
      .message<&TVXBulletHole::ScaleOut>("ScaleOut");

  // internal marks just the entry it adds, so turnSpeed after it is still an authored field.
  km::type_builder<TVXCameraShake>()
      .internal<&TVXCameraShake::cameraTurn>("cameraTurn")
      .field<&TVXCameraShake::turnSpeed>("turnSpeed");

  // The class-wide camera of TVXLookAt is a placement, which class-wide fields cannot hold.
  (void)TVXLookAt::static_type();

  km::type_builder<TVXSelectButton>().field<&TVXSelectButton::selectedButton>("selectedButton");

  km::type_builder<TVXRemoveAfterTime>().field<&TVXRemoveAfterTime::removeAfterTime>("removeAfterTime");

  // incrementStep is authored although the fade advances it: with QuickSlideOnEnable off nothing
  // rewinds it, so an authored 0.4 starts the fade at 0.4. With it on, the component resets the
  // progress to 0 at start and on later enables.
  km::type_builder<kestrelmoor::curve_fadeout_image>()
      .field<&curve_fadeout_image::curve>("curve")
      .field<&curve_fadeout_image::speed>("speed")
      .field<&curve_fadeout_image::incrementStep>("incrementStep")
      .field<&curve_fadeout_image::QuickSlideOnEnable>("QuickSlideOnEnable")
      .internal<&curve_fadeout_image::first_time>("first_time")
      .internal<&curve_fadeout_image::target_color>("target_color")
      .field<&curve_fadeout_image::this_image>("this_image")
      .field<&curve_fadeout_image::initial_offset>("initial_offset")
      .field<&curve_fadeout_image::final_offset>("final_offset")
      .field<&curve_fadeout_image::should_disable>("should_disable")
      .field<&curve_fadeout_image::next_obj>("next_obj")
      .internal<&curve_fadeout_image::once>("once");

  // The value is read once, in on_start; writing it later does not change the removal already
  // scheduled.
  km::type_builder<kestrelmoor::destroy_after>().field<&destroy_after::destroy_time>("destroy_time");

  // Internal because the component fills it at start by looking up the player's tag, unless it is
  // already set.
  km::type_builder<kestrelmoor::look_at_player>().internal<&look_at_player::player>("player");

  // texture_index is run-time state, written whenever a picture is put on. change_tex takes a
  // zero-based number: with three textures 0 to 2 are accepted and 3 is refused.
  km::type_builder<kestrelmoor::change_textures>()
      .field<&change_textures::not_random>("not_random")
      .field<&change_textures::textures>("textures")
      .internal<&change_textures::texture_index>("texture_index")
      .message<&change_textures::change_tex>("change_tex");

  // total_time is authored but also counts down, so max_time keeps the full length to restore it
  // from. Authored as 10, it reads about 6 after four real seconds, with the bar at 0.6, and
  // returns to 10 when the component is disabled.
  km::type_builder<kestrelmoor::timer_counter>()
      .field<&timer_counter::total_time>("total_time")
      .internal<&timer_counter::max_time>("max_time")
      .field<&timer_counter::filling_image>("filling_image")
      .field<&timer_counter::counter_text>("counter_text");

  // The schedule is computed from the authored times: first_after 30 and every 30 bring objects at
  // 30, 60 and 90 seconds, and message_after 2 makes the third message due at 92. The internal
  // counters released and told are also the indices of the next object to switch on and to
  // message, so told never passes released.
  km::type_builder<kestrelmoor::timed_release>()
      .field<&timed_release::objects>("objects")
      .field<&timed_release::first_after>("first_after")
      .field<&timed_release::every>("every")
      .field<&timed_release::message>("message")
      .field<&timed_release::message_after>("message_after")
      .internal<&timed_release::elapsed>("elapsed")
      .internal<&timed_release::released>("released")
      .internal<&timed_release::told>("told");
}

// Works on the same table the registration filled, so a type added there needs no matching line
// here.
void unregister_support_types() { support_types_table.unregister_types(); }

}  // namespace kestrelmoor
