// AudioPause keeps its source at the stored volume, publishes it to the shared volume fields,
// and follows a change of the setting on the next frame.
#include "sniper/audio_pause.h"

#include "../frontend/game_test_support.h"
#include "frontend/game_manager1.h"
#include "frontend/profile_keys.h"

namespace km_test {
namespace {

using kestrelmoor::AudioPause;
using kestrelmoor::GameManager1;
namespace keys = kestrelmoor::profile_keys;

// Checks, row by row, that an AudioPause gives its audio source the stored volume its isMusic flag
// selects. A row stores up to two settings, then the object is put together while inactive and
// switched on once the flag is set. The source and the matching GameManager1 field are read
// straight away, and again one frame after the setting changes.
struct pause_case {
  const char* name;
  bool is_music;
  float sound, music;  // stored; below 0: missing
  float volume;
};
// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const pause_case& c, std::ostream* os) { *os << c.name; }

class SoundAudioPause : public game_scene_test, public ::testing::WithParamInterface<pause_case> {};

TEST_P(SoundAudioPause, HoldsTheSourceAtTheStoredSetting) {
  const pause_case& c = GetParam();
  if (c.sound >= 0.0f) prefs().set_float(keys::sound_value, c.sound);
  if (c.music >= 0.0f) prefs().set_float(keys::music_value, c.music);
  // A value no row stores or expects, so a field that was not written can be recognised.
  GameManager1::sound_volume = GameManager1::music_volume = 0.77f;
  km::game_object& o = make("Speaker");
  o.set_active(false);
  auto* src = o.add_component<km::audio_source>();
  auto* pause = o.add_component<AudioPause>();
  pause->isMusic = c.is_music;
  o.set_active(true);
  // No frame has run yet, so the volume must be applied on activation.
  EXPECT_FLOAT_EQ(src->volume, c.volume) << "from creation on";
  EXPECT_FLOAT_EQ(c.is_music ? GameManager1::music_volume : GameManager1::sound_volume, c.volume);
  EXPECT_FLOAT_EQ(c.is_music ? GameManager1::sound_volume : GameManager1::music_volume, 0.77f) << "the other stays";

  prefs().set_float(c.is_music ? keys::music_value : keys::sound_value, 0.1f);
  frames(1);
  EXPECT_FLOAT_EQ(src->volume, 0.1f) << "a settings change is heard at once";
  EXPECT_FLOAT_EQ(c.is_music ? GameManager1::music_volume : GameManager1::sound_volume, 0.1f);
}

// The first two rows store the same pair, so only the flag decides between 0.5 and 0.9. The last
// two both expect 0, one from a stored 0 and one from missing keys.
INSTANTIATE_TEST_SUITE_P(Cases, SoundAudioPause,
                         ::testing::Values(pause_case{"effects", false, 0.5f, 0.9f, 0.5f},
                                           pause_case{"music", true, 0.5f, 0.9f, 0.9f},
                                           pause_case{"effects_switched_off", false, 0.0f, 1.0f, 0.0f},
                                           pause_case{"no_setting_yet", false, -1.0f, -1.0f, 0.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace km_test
