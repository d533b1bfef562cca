// The interface and event sounds on the main camera's object: which messages follow the sound
// switch, and that a switched-off sound that still starts is held silent by AudioPause.
#include "sniper/play_fx.h"

#include "../frontend/game_test_support.h"
#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"
#include "sniper/audio_pause.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager1;

// Sends sound messages to a camera object that carries one audio source and one of two sound
// components, and checks whether the source starts. Each table row names the component, the
// message and the outcome expected with the static volume at 1 and at 0. The parameterised test
// looks only at whether a message starts playback; the last test adds AudioPause and looks at what
// would be heard of a sound that starts regardless.
struct fx_case {
  const char* name;
  bool plain_set;  // play_fx instead of play_fxx
  const char* message;
  bool plays_with_sound_on, plays_with_sound_off;
};
// GoogleTest finds this overload by its argument type and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const fx_case& c, std::ostream* os) { *os << c.name; }

class SoundEffects : public game_scene_test, public ::testing::WithParamInterface<fx_case> {
 protected:
  km::audio_source& camera_with_sounds(bool plain_set) {
    km::game_object& cam = make("Main Camera", "MainCamera");
    // Kept inactive until the clips are assigned, so the components come alive with their fields
    // filled.
    cam.set_active(false);
    auto* src = cam.add_component<km::audio_source>();
    src->play_on_awake = false;
    const auto c = silence(22050);
    // The two components go on separately because they answer some of the same messages: with both
    // present, a "Click" at volume 0 would play through the plain one and hide that the other
    // stays quiet.
    if (plain_set) {
      auto* fx = cam.add_component<kestrelmoor::play_fx>();
      fx->click_sound = fx->_Zoom_sound = fx->_slider_sound = c;
    } else {
      auto* fx = cam.add_component<kestrelmoor::play_fxx>();
      // One silent clip fills all the slots, so a test learns that something started, not which
      // slot it came from.
      fx->click = fx->air_strike_sound = fx->request_air_strike = fx->open_fire = fx->mission_accomplish =
          fx->under_heavy_fire = fx->player_killed = fx->play_sound = c;
    }
    cam.set_active(true);
    return *src;
  }
};

TEST_P(SoundEffects, FollowTheSoundSwitchWhereTheyShould) {
  const fx_case& c = GetParam();
  km::audio_source& src = camera_with_sounds(c.plain_set);
  GameManager1::sound_volume = 0.0f;
  src.owner().send_message(c.message);
  EXPECT_EQ(src.is_playing(), c.plays_with_sound_off) << "sound off";
  // Without this stop, a sound begun in the first half, as in the hud_click row, would still be
  // playing and satisfy the second check by itself.
  src.stop();
  GameManager1::sound_volume = 1.0f;
  src.owner().send_message(c.message);
  EXPECT_EQ(src.is_playing(), c.plays_with_sound_on) << "sound on";
  EXPECT_TRUE(errors().empty());
}

// Rows with false twice are messages that must start nothing at either volume, even player_killed,
// whose clip is assigned.
INSTANTIATE_TEST_SUITE_P(Cases, SoundEffects,
                         ::testing::Values(fx_case{"menu_click", false, "Click", true, false},
                                           fx_case{"play_button", false, "play_btn_pressed", true, false},
                                           fx_case{"hud_click", false, "play_click_sound", true, true},
                                           fx_case{"zoom_button", false, "zoom_pressed", false, false},
                                           fx_case{"zoom_slider", false, "zoom_slider", false, false},
                                           fx_case{"air_strike", false, "play_air_strike_sound", true, false},
                                           fx_case{"request_air_strike", false, "play_request_air_strike", true, false},
                                           fx_case{"open_fire", false, "play_open_fire_sound", true, false},
                                           fx_case{"mission_accomplish", false, "play_mission_accomplish_sound", true,
                                                   false},
                                           fx_case{"under_heavy_fire", false, "play_under_heavy_fire", true, false},
                                           fx_case{"player_killed", false, "play_player_killed_sound", false, false},
                                           fx_case{"plain_hud_click", true, "play_click_sound", true, true},
                                           fx_case{"plain_menu_click", true, "Click", true, true},
                                           fx_case{"plain_zoom_button", true, "zoom_pressed", true, true},
                                           fx_case{"plain_zoom_slider", true, "zoom_slider", true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// Runs without a parameter although the fixture has the parameter interface, so GetParam() must
// not be called here or in the helper.
TEST_F(SoundEffects, ASoundThatIgnoresTheSwitchIsHeldSilentByAudioPause) {
  prefs().set_float(kestrelmoor::profile_keys::sound_value, 0.0f);
  km::audio_source& src = camera_with_sounds(false);
  src.owner().add_component<kestrelmoor::AudioPause>();
  // No frame has run since AudioPause was added, so the stored zero has to be in the static volume
  // already.
  EXPECT_EQ(GameManager1::sound_volume, 0.0f);
  src.owner().send_message("play_click_sound");
  EXPECT_TRUE(src.is_playing());
  // Playing and audible are separate: the source runs, but even a full input volume of 1 comes out
  // as 0.
  EXPECT_EQ(src.heard_volume(1.0f), 0.0f);
}

}  // namespace
}  // namespace km_test
