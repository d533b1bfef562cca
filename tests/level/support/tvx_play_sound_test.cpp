/*
 * Checks when a sound component plays, through which audio source and at what pitch. The fixture
 * offers a shared source tagged "Sound", and speaker() adds an object with a source of its own, so
 * a test can tell which of the two was used. Both have play_on_awake off, so a playing source
 * means that the component started it.
 */
#include "level/support/tvx_play_sound.h"

#include "platform/ui/selectable.h"
#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXPlaySound;

class play_sound_test : public support_test {
 protected:
  play_sound_test() {
    clip_ = load<km::audio_clip>("sounds/ui/click.ogg");
    shared_ = make("SoundBox", "Sound").add_component<km::audio_source>();
    shared_->play_on_awake = false;
  }
  // An object with its own audio source and a TVXPlaySound, set up by `fields` before it starts.
  template <typename Fn>
  TVXPlaySound& speaker(Fn fields) {
    // The component starts with the next frame, so `fields` can still change it here, and the
    // caller has to run a frame before checking the sources.
    km::game_object& o = object("Speaker");
    o.add_component<km::audio_source>()->play_on_awake = false;
    auto* p = o.add_component<TVXPlaySound>();
    p->sound = clip_;
    fields(*p);
    return *p;
  }
  km::asset_ref<km::audio_clip> clip_;
  km::audio_source* shared_ = nullptr;
};

struct source_case {
  const char* name;
  const char* tag;
  float time_scale;
  // Both are false when the tag is set but no object carries it: the component's own source is no
  // fallback then.
  bool shared_plays, own_plays;
};

class play_sound_source_test : public play_sound_test, public ::testing::WithParamInterface<source_case> {};

TEST_P(play_sound_source_test, it_plays_once_at_start_on_the_tagged_source_or_its_own_at_a_pitch_scaled_by_time) {
  const source_case& c = GetParam();
  e().set_time_scale(c.time_scale);
  TVXPlaySound& p = speaker([&](TVXPlaySound& s) { s.soundSourceTag = c.tag; });
  auto* own = p.owner().get_component<km::audio_source>();
  frames(1);
  EXPECT_EQ(shared_->is_playing(), c.shared_plays);
  EXPECT_EQ(own->is_playing(), c.own_plays);
  // The pitch may vary by a tenth either way around the time scale: 0.9 to 1.1 at full speed, 0.45
  // to 0.55 at 0.5. The ranges do not overlap, so an unscaled pitch fails the slow row.
  if (km::audio_source* played = c.shared_plays ? shared_ : (c.own_plays ? own : nullptr)) {
    EXPECT_GE(played->pitch, 0.9f * c.time_scale - 1e-5f);
    EXPECT_LE(played->pitch, 1.1f * c.time_scale + 1e-5f);
  }
  // Compares both ways: the error must appear when neither source plays and must be absent
  // otherwise.
  EXPECT_EQ(logged_error("no object tagged \"Nobody\""), !c.shared_plays && !c.own_plays)
      << ::testing::PrintToString(errors());
}

INSTANTIATE_TEST_SUITE_P(play_sound, play_sound_source_test,
                         ::testing::Values(source_case{"tagged_source", "Sound", 1.0f, true, false},
                                           source_case{"own_source", "", 1.0f, false, true},
                                           source_case{"slow_motion_lowers_the_pitch", "Sound", 0.5f, true, false},
                                           source_case{"a_tag_nobody_carries", "Nobody", 1.0f, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(play_sound_test, with_play_on_click_its_button_plays_it_and_play_sound_takes_any_clip) {
  km::game_object& o = object("Button");
  auto* button = o.add_component<km::ui::button>();
  // This object has no audio source and its tag is left at the default, so the sound is expected
  // on the shared source.
  auto* p = o.add_component<TVXPlaySound>();
  p->sound = clip_;
  p->playOnStart = false;
  p->playOnClick = true;
  frames(1);
  EXPECT_FALSE(shared_->is_playing()) << "nothing at start";
  ASSERT_TRUE(button->press());
  EXPECT_TRUE(shared_->is_playing());
  // Silenced first, so that the last check sees the sound from PlaySound and not the rest of the
  // click.
  shared_->stop();
  p->PlaySound(load<km::audio_clip>("sounds/ui/play_sound.ogg"));
  EXPECT_TRUE(shared_->is_playing());
}

}  // namespace
}  // namespace km_test
