// Audio sources on the null backend, as scripts of frames of 1/60 s: a clip plays for its
// length in real time (pitch, pauses of the game and loops as they would sound), one-shots
// overlap, pause holds the playhead, volumes combine, a queued remark waits exactly the
// playing clip's length, and a clip played at a point cleans up after itself.
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/core/registration.h"

namespace km_test {
namespace {

using km::audio_source;

struct playback_case {
  const char* name;
  float pitch;
  float time_scale;
  bool loop;
  int silent_after;  // the frame after which it no longer plays; 0: still playing after 120
};

class AudioPlayback : public audio_test, public ::testing::WithParamInterface<playback_case> {};

TEST_P(AudioPlayback, LastsTheClipsLengthInRealTime) {
  const playback_case& c = GetParam();
  auto& s = source();
  s.clip = quiet(11025);  // 0.5 s
  s.pitch = c.pitch;
  s.loop = c.loop;
  e.set_time_scale(c.time_scale);
  s.play();
  int silent = 0;
  for (int f = 1; f <= 120 && !silent; ++f) {
    EXPECT_TRUE(s.is_playing()) << "frame " << f;
    frames(1);
    if (!s.is_playing()) silent = f;
  }
  EXPECT_EQ(silent, c.silent_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioPlayback,
                         ::testing::Values(playback_case{"normal", 1.0f, 1.0f, false, 30},
                                           playback_case{"double_pitch", 2.0f, 1.0f, false, 15},
                                           playback_case{"half_pitch", 0.5f, 1.0f, false, 60},
                                           playback_case{"game_paused", 1.0f, 0.0f, false, 30},
                                           playback_case{"looping", 1.0f, 1.0f, true, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

class AudioSource : public audio_test {};

TEST_F(AudioSource, OneShotsOverlapAndStopEndsEverything) {
  auto& s = source();
  s.play_one_shot(quiet(11025));
  frames(10);
  s.play_one_shot(quiet(11025), 2.0f);
  frames(19);
  EXPECT_TRUE(s.is_playing());
  frames(10);  // the first ended with frame 30; the second plays through frame 40
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());

  s.clip = quiet(22050);
  s.play();
  s.play_one_shot(quiet(22050));
  frames(3);
  s.stop();
  EXPECT_FALSE(s.is_playing()) << "stop ends the main clip and the one-shots at once";
  EXPECT_TRUE(errors().empty());
}

TEST_F(AudioSource, PauseHoldsThePlayhead) {
  auto& s = source();
  s.clip = quiet(22050);  // 1 s
  s.play();
  frames(10);
  s.pause();
  EXPECT_FALSE(s.is_playing());
  frames(30);
  EXPECT_NEAR(s.time(), 10.0f / 60.0f, 1e-5f);
  s.unpause();
  frames(49);
  EXPECT_TRUE(s.is_playing());
  frames(1);
  EXPECT_FALSE(s.is_playing());
}

// The system-wide pause (an ad over the game): every voice holds, one started meanwhile starts
// held, and a source the game paused itself stays paused after the release.
TEST_F(AudioSource, PauseAllHoldsEverySoundAndKeepsTheGamesOwnPause) {
  auto& music = source("Music");
  music.clip = quiet(22050);
  music.play();
  auto& paused_by_game = source("Paused");
  paused_by_game.clip = quiet(22050);
  paused_by_game.play();
  frames(6);
  paused_by_game.pause();
  audio_->pause_all(true);
  auto& late = source("Late");
  late.play_one_shot(quiet(22050));
  frames(30);
  EXPECT_NEAR(music.time(), 6.0f / 60.0f, 1e-5f);
  EXPECT_TRUE(music.is_playing()) << "held, not stopped: the game still sees it playing";
  EXPECT_TRUE(late.is_playing());
  audio_->pause_all(false);
  frames(6);
  EXPECT_NEAR(music.time(), 12.0f / 60.0f, 1e-5f);
  EXPECT_NEAR(paused_by_game.time(), 6.0f / 60.0f, 1e-5f);
  EXPECT_FALSE(paused_by_game.is_playing());
  frames(53);
  EXPECT_TRUE(late.is_playing()) << "the one-shot started held: 6 of its 60 frames had played at the release";
  frames(2);
  EXPECT_FALSE(late.is_playing());
}

TEST_F(AudioSource, PlayStartsAgainFromTheBeginning) {
  auto& s = source();
  s.clip = quiet(22050);
  s.play();
  frames(20);
  s.play();
  EXPECT_EQ(s.time(), 0.0f);
  frames(59);
  EXPECT_TRUE(s.is_playing());
}

struct volume_case {
  const char* name;
  float volume, scale, listener;
  bool ignore_listener, mute;
  float heard;
};

class AudioVolume : public audio_test, public ::testing::WithParamInterface<volume_case> {};

TEST_P(AudioVolume, CombinesSourceScaleAndListener) {
  const volume_case& c = GetParam();
  auto& s = source();
  s.volume = c.volume;
  s.ignore_listener_volume = c.ignore_listener;
  s.mute = c.mute;
  km::audio::set_listener_volume(c.listener);
  EXPECT_FLOAT_EQ(s.heard_volume(c.scale), c.heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioVolume,
                         ::testing::Values(volume_case{"remark", 1.0f, 0.3f, 1.0f, false, false, 0.3f},
                                           volume_case{"twice_as_loud", 0.5f, 2.0f, 1.0f, false, false, 1.0f},
                                           volume_case{"sound_switched_off", 1.0f, 2.0f, 0.0f, false, false, 0.0f},
                                           volume_case{"music_ignores_the_switch", 0.8f, 1.0f, 0.0f, true, false, 0.8f},
                                           volume_case{"muted", 1.0f, 1.0f, 1.0f, true, true, 0.0f},
                                           volume_case{"volume_clamped", 3.0f, 1.0f, 0.5f, false, false, 0.5f}),
                         [](const auto& i) { return std::string(i.param.name); });

// The commander's remark queue: a remark that arrives while another plays waits for the length
// of the one playing; one that arrives while a remark already waits plays at once.
class remark_queue : public km::behaviour {
  KM_COMPONENT(remark_queue, km::behaviour)
 public:
  km::audio_source* voice = nullptr;
  km::audio_source* probe = nullptr;  // plays the first remark alone, to see when it ends
  km::asset_ref<km::audio_clip> current, queued;
  std::vector<std::string> started;

  void remark(const km::asset_ref<km::audio_clip>& c, const char* name) {
    if (current && voice->is_playing() && !queued) {
      queued = c;
      queued_name_ = name;
      start_routine(play_queued());
      return;
    }
    current = c;
    say(name);
  }

 private:
  km::routine play_queued() {
    co_await km::wait_seconds{current->length()};
    current = queued;
    queued = {};
    say(queued_name_);
    probe_was_silent_ = !probe->is_playing();
  }
  void say(const std::string& name) {
    voice->play_one_shot(current, 0.3f);
    started.push_back(fmt::format("{}@{}", name, km::eng().time().frame_count));
  }
  std::string queued_name_;

 public:
  bool probe_was_silent_ = false;
};

TEST_F(AudioSource, AQueuedRemarkWaitsExactlyThePlayingClipsLength) {
  auto& voice = source("Voice");
  auto& probe = source("Probe");
  auto* q = voice.owner().add_component<remark_queue>();
  q->voice = &voice;
  q->probe = &probe;
  const auto first = quiet(22050);  // 1 s
  frames(1);
  q->remark(first, "first");
  probe.play_one_shot(first);
  frames(1);
  q->remark(quiet(5000), "second");
  q->remark(quiet(5000), "third");
  q->remark(quiet(5000), "fourth");
  // Played from frame 1 on, the 1 s remark is heard through frame 61 of real time, as a device
  // would play it.
  frames(58);
  EXPECT_TRUE(probe.is_playing());
  frames(1);
  EXPECT_FALSE(probe.is_playing());
  EXPECT_EQ(q->started.size(), 3u);
  frames(1);
  // The second waited the first one's length, 1 s of game time, from frame 2, where it was asked
  // for; the third and fourth came while it waited and did not wait.
  EXPECT_EQ(q->started, (std::vector<std::string>{"first@1", "third@2", "fourth@2", "second@62"}));
  EXPECT_TRUE(q->probe_was_silent_) << "a waiting remark never talks over the one it waited for";
}

TEST_F(AudioSource, AClipPlayedAtAPointRemovesItsObjectWhenOver) {
  km::audio::play_clip_at_point(quiet(11025), km::vec3(3, 0, 4), 0.7f);
  km::game_object* o = e.find_by_name("One shot audio");
  ASSERT_NE(o, nullptr);
  auto* s = o->get_component<audio_source>();
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->spatial_blend, 1.0f);
  EXPECT_EQ(o->tf().position(), km::vec3(3, 0, 4));
  frames(29);
  EXPECT_NE(e.find_by_name("One shot audio"), nullptr);
  frames(1);
  EXPECT_EQ(e.find_by_name("One shot audio"), nullptr);
}

TEST_F(AudioSource, DisablingASourceStopsItAndEnablingPlaysItOnAwake) {
  auto& s = source();
  s.clip = quiet(22050);
  s.play_on_awake = true;
  s.set_enabled(false);
  EXPECT_FALSE(s.is_playing());
  s.set_enabled(true);
  EXPECT_TRUE(s.is_playing());
  s.owner().set_active(false);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSource, TheListenerVolumeIsSetOnceByContentAndShownOnTheListener) {
  km::audio::set_listener_volume(0.4f);
  auto* main_ear = e.create_object("Main Camera").add_component<km::audio_listener>();
  EXPECT_FLOAT_EQ(km::audio::listener_volume(), 0.4f) << "without an initial volume the game's setting stays";

  auto& kill_cam = e.create_object("Kill Cam");
  kill_cam.set_active(false);  // as a loader builds it: fields first, then the object goes live
  auto* cam_ear = kill_cam.add_component<km::audio_listener>();
  cam_ear->initial_volume = 0.9f;
  kill_cam.set_active(true);
  EXPECT_FLOAT_EQ(km::audio::listener_volume(), 0.9f);

  cam_ear->set_volume(0.25f);
  frames(1);
  EXPECT_FLOAT_EQ(main_ear->volume, 0.25f) << "every listener shows the global volume";
  kill_cam.set_active(false);
  kill_cam.set_active(true);
  EXPECT_FLOAT_EQ(km::audio::listener_volume(), 0.25f) << "enabling it again keeps what the game set";
}

TEST_F(AudioSource, PlayingWithoutAClipIsOneErrorLine) {
  auto& s = source();
  s.play();
  s.play_one_shot({});
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(errors(), (std::vector<std::string>{"audio_source on \"Speaker\" has no clip to play",
                                                "audio_source on \"Speaker\": play_one_shot was given no clip"}));
}

}  // namespace
}  // namespace km_test
