/*
 * Checks that the music and sound switches keep three things in step: the static volumes all
 * switches share, the stored preferences, and what is heard, which is the music source's own
 * volume for music and the listener volume for sound. Each parameterised test stores its
 * preferences first and then calls make_switch, because a new switch takes its volumes from them
 * as it starts. The label is checked along with the volumes, since a switch rewrites its caption
 * both at start and on a toggle.
 */
#include "level/support/tvx_audio_control.h"

#include "frontend/profile_keys.h"
#include "platform/ui/text_label.h"
#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXAudioControl;
namespace keys = kestrelmoor::profile_keys;

class audio_control_test : public support_test {
 protected:
  // The volumes are static and outlive a test's game session, so they are set to 1 here and again
  // in the destructor; otherwise a muted volume would leak into the next test. The music source is
  // made before any switch, so that a starting switch has something to apply the music volume to.
  audio_control_test() {
    TVXAudioControl::currentMusicVolume = 1.0f;
    TVXAudioControl::currentSoundVolume = 1.0f;
    music_ = make("Music", "Music").add_component<km::audio_source>();
  }
  ~audio_control_test() override {
    TVXAudioControl::currentMusicVolume = 1.0f;
    TVXAudioControl::currentSoundVolume = 1.0f;
  }
  // A switch whose child "Text" shows `caption` (none: no child).
  TVXAudioControl& make_switch(const char* caption) {
    // The switch is activated last, after its child and caption are in place, because it reads and
    // rewrites that caption as it starts.
    km::game_object& o = e().create_object_inactive("Switch", &e().active_scene());
    km::engine::set_active_quietly(o, true);
    if (caption != nullptr) {
      km::game_object& t = e().create_object_inactive("Text", &e().active_scene());
      km::engine::set_active_quietly(t, true);
      km::engine::link_quietly(t, o);
      label_ = t.add_component<km::ui::text_label>();
      label_->text = caption;
    }
    auto* c = o.add_component<TVXAudioControl>();
    e().activate_built(o);
    return *c;
  }
  km::audio_source* music_ = nullptr;
  // Stays null when make_switch gets no caption, so only tests that pass one may read it.
  km::ui::text_label* label_ = nullptr;
};

struct label_case {
  const char* name;
  const char* caption;
  float music, sound;  // stored volumes
  const char* shown;
};

class audio_label_test : public audio_control_test, public ::testing::WithParamInterface<label_case> {};

TEST_P(audio_label_test, when_created_it_applies_the_stored_volumes_and_labels_its_own_switch) {
  const label_case& c = GetParam();
  // Must come before make_switch: the switch applies the stored values while it is being
  // activated, with no frame run in between.
  prefs().set_float(keys::music_volume, c.music);
  prefs().set_float(keys::sound_volume, c.sound);
  make_switch(c.caption);
  EXPECT_TRUE(music_->ignore_listener_volume) << "the sound switch must not silence the music";
  EXPECT_FLOAT_EQ(music_->volume, c.music);
  EXPECT_FLOAT_EQ(km::audio::listener_volume(), c.sound);
  EXPECT_FLOAT_EQ(TVXAudioControl::currentMusicVolume, c.music);
  EXPECT_EQ(label_->text, c.shown);
}

// The on and off rows give music and sound different volumes, so a label that followed the wrong
// one would show the wrong word. Captions that already end in ":ON" check that the ending is
// replaced: "MUSIC:ON" becomes "MUSIC:OFF", not "MUSIC:ON:OFF". A sound volume of 0.5 still counts
// as on.
INSTANTIATE_TEST_SUITE_P(audio_control, audio_label_test,
                         ::testing::Values(label_case{"music_on", "MUSIC", 1.0f, 0.0f, "MUSIC:ON"},
                                           label_case{"music_off", "MUSIC:ON", 0.0f, 1.0f, "MUSIC:OFF"},
                                           label_case{"sound_on", "SOUND", 0.0f, 0.5f, "SOUND:ON"},
                                           label_case{"sound_off", "SOUND:ON", 1.0f, 0.0f, "SOUND:OFF"},
                                           label_case{"other_text_stays", "VOLUME", 0.0f, 0.0f, "VOLUME"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct toggle_case {
  const char* name;
  bool music;    // ToggleMusic, else ToggleSound
  float stored;  // the volume before
  float after;
  const char* shown;
};

class audio_toggle_test : public audio_control_test, public ::testing::WithParamInterface<toggle_case> {};

TEST_P(audio_toggle_test, a_toggle_switches_between_full_and_none_and_stores_it) {
  const toggle_case& c = GetParam();
  // Only the volume under test is stored; the music rows then expect the listener to stay at 1.
  prefs().set_float(c.music ? keys::music_volume : keys::sound_volume, c.stored);
  TVXAudioControl& sw = make_switch(c.music ? "MUSIC" : "SOUND");
  if (c.music)
    sw.ToggleMusic();
  else
    sw.ToggleSound();
  EXPECT_EQ(label_->text, c.shown);
  if (c.music) {
    EXPECT_FLOAT_EQ(TVXAudioControl::currentMusicVolume, c.after);
    EXPECT_FLOAT_EQ(music_->volume, c.after);
    // In each row the volume after differs from the one stored before, so a toggle that forgot to
    // save would fail here. The fallback of -1 matches neither outcome.
    EXPECT_FLOAT_EQ(prefs().get_float(keys::music_volume, -1.0f), c.after);
    EXPECT_FLOAT_EQ(km::audio::listener_volume(), 1.0f);
  } else {
    EXPECT_FLOAT_EQ(TVXAudioControl::currentSoundVolume, c.after);
    EXPECT_FLOAT_EQ(km::audio::listener_volume(), c.after);
    EXPECT_FLOAT_EQ(prefs().get_float(keys::sound_volume, -1.0f), c.after);
  }
}

// A half volume goes up to 1, not down to 0, although its label already reads ON.
INSTANTIATE_TEST_SUITE_P(audio_control, audio_toggle_test,
                         ::testing::Values(toggle_case{"music_full_to_none", true, 1.0f, 0.0f, "MUSIC:OFF"},
                                           toggle_case{"music_none_to_full", true, 0.0f, 1.0f, "MUSIC:ON"},
                                           toggle_case{"music_half_to_full", true, 0.5f, 1.0f, "MUSIC:ON"},
                                           toggle_case{"sound_full_to_none", false, 1.0f, 0.0f, "SOUND:OFF"},
                                           toggle_case{"sound_half_to_full", false, 0.5f, 1.0f, "SOUND:ON"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(audio_control_test, every_switch_shares_the_volumes_and_one_without_a_label_still_switches) {
  TVXAudioControl& a = make_switch(nullptr);
  TVXAudioControl& b = make_switch(nullptr);
  a.ToggleMusic();
  EXPECT_FLOAT_EQ(TVXAudioControl::currentMusicVolume, 0.0f);
  // The volume is 0 by now, so this toggle brings it to 1. Had b kept its own copy from its start,
  // it would go from 1 to 0 instead.
  b.ToggleMusic();
  EXPECT_FLOAT_EQ(TVXAudioControl::currentMusicVolume, 1.0f) << "the second switch sees the first one's change";
  EXPECT_FLOAT_EQ(music_->volume, 1.0f);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

}  // namespace
}  // namespace km_test
