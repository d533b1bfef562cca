// The level support components' registration table: every type with its authored and run-time
// fields by their content names, and every operation a button, a waypoint or a delayed call reaches.
#include "level/support/register.h"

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

namespace kestrelmoor {

using namespace Tavix;

static constinit km::registration_table support_types_table;

void register_support_types() {
  km::registration_table::filling fill(support_types_table);
  if (!fill) return;  // registered already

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

  km::type_builder<TVXCameraShake>()
      .internal<&TVXCameraShake::cameraTurn>("cameraTurn")
      .field<&TVXCameraShake::turnSpeed>("turnSpeed");

  // The class-wide camera of TVXLookAt is a placement, which class-wide fields cannot hold.
  (void)TVXLookAt::static_type();

  km::type_builder<TVXSelectButton>().field<&TVXSelectButton::selectedButton>("selectedButton");

  km::type_builder<TVXRemoveAfterTime>().field<&TVXRemoveAfterTime::removeAfterTime>("removeAfterTime");
}

void unregister_support_types() { support_types_table.unregister_types(); }

}  // namespace kestrelmoor
