// The voice-cue player: it tags itself, each cue plays its clip only while the sound is on, the
// remark queue never lets a waiting remark talk over the one it waits for, the first wave cue is
// silent, and a random remark comes every 10 to 14 game seconds until the level is over.
#include "sniper/interactive_sound.h"

#include "../frontend/game_test_support.h"
#include "frontend/game_manager1.h"
#include "level/game_manager.h"

namespace km_test {
namespace {

using kestrelmoor::GameManager1;
using kestrelmoor::interactive_sound_player;

class voice_fixture : public game_scene_test {
 protected:
  // Leaves the clips empty. Tests fill the slots afterwards, since voice_ is null until this has
  // run.
  interactive_sound_player& build_voice() {
    km::game_object& o = make("Voice");
    // Kept off until complete, so that the player wakes with its source already beside it. The
    // source does not play on awake, so later on a playing source means that the player started
    // it.
    o.set_active(false);
    source_ = o.add_component<km::audio_source>();
    source_->play_on_awake = false;
    voice_ = o.add_component<interactive_sound_player>();
    o.set_active(true);
    return *voice_;
  }
  // Every clip and list filled with one second of silence, so any cue has something to play.
  void fill_every_slot() {
    // random_vocals is in neither list below, so the random remarks get no clip from here and
    // cannot disturb the cue checks.
    const auto c = silence(22050);
    interactive_sound_player& v = *voice_;
    for (auto* slot : {&v.zoom_in,
                       &v.zoom_out,
                       &v.pointer,
                       &v.fail_music,
                       &v.success_music,
                       &v.looser,
                       &v.open_fire,
                       &v.random_military_sound,
                       &v.request_air_support,
                       &v.you_not_forjob,
                       &v.under_heavy_fire,
                       &v.spotted_sound,
                       &v.you_are_notgood,
                       &v.head_shot,
                       &v.shoot_for_head,
                       &v.try_again,
                       &v.try_some_time,
                       &v.barrel_blast,
                       &v.fire_sound,
                       &v.heli_destroy_sound})
      *slot = c;
    for (auto* list : {&v.enemy_die_sound, &v.mission_accom, &v.generic_mission_fail, &v.wave_sounds,
                       &v.dont_waste_bullet, &v.golden_bullet, &v.kill_them_all, &v.mans_left})
      *list = {c, c};
  }

  interactive_sound_player* voice_ = nullptr;
  km::audio_source* source_ = nullptr;
};

class SoundVoice : public voice_fixture {};

TEST_F(SoundVoice, TagsItselfAndTakesItsOwnSource) {
  interactive_sound_player& v = build_voice();
  EXPECT_EQ(v.owner().tag(), "interactive_sound");
  EXPECT_EQ(e().find_with_tag("interactive_sound"), &v.owner());
  frames(1);
  EXPECT_EQ(v.audio_player.get(), source_);
}

// [cues]

struct cue_case {
  const char* name;
  void (interactive_sound_player::*cue)();
  bool has_sound;  // false: answered, but there is nothing to play
};
void PrintTo(const cue_case& c, std::ostream* os) { *os << c.name; }

class SoundCue : public voice_fixture, public ::testing::WithParamInterface<cue_case> {};

TEST_P(SoundCue, PlaysOnlyWhileTheSoundIsOn) {
  const cue_case& c = GetParam();
  build_voice();
  fill_every_slot();
  frames(1);
  interactive_sound_player& v = *voice_;
  // The muted call comes first: a clip started with the sound on would still be playing and make a
  // correctly silent cue look wrong.
  GameManager1::sound_volume = 0.0f;
  (v.*c.cue)();
  EXPECT_FALSE(source_->is_playing()) << "sound off";
  GameManager1::sound_volume = 0.5f;
  (v.*c.cue)();
  EXPECT_EQ(source_->is_playing(), c.has_sound) << "sound on";
}

using V = interactive_sound_player;
// play_you_spotted and play_kill_them_all expect silence even with the sound on and spotted_sound
// and kill_them_all filled. play_kill_em_all is a separate cue, and it does play.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundCue,
    ::testing::Values(
        cue_case{"zoom_in", &V::play_zoom_in, true}, cue_case{"zoom_out", &V::play_zoom_out, true},
        cue_case{"pointer", &V::play_pointer, true}, cue_case{"enemy_die", &V::play_enemy_die_sound, true},
        cue_case{"you_spotted", &V::play_you_spotted, false}, cue_case{"fail", &V::play_fail, true},
        cue_case{"success", &V::play_success, true}, cue_case{"looser", &V::play_looser, true},
        cue_case{"mission_accomplished", &V::play_mission_accomplished, true},
        cue_case{"open_fire", &V::play_open_fire, true},
        cue_case{"random_military", &V::play_random_military_sound, true},
        cue_case{"request_air_support", &V::play_request_air_support, true},
        cue_case{"under_heavyfire", &V::play_under_heavyfire, true}, cue_case{"spotted", &V::play_spotted_sound, true},
        cue_case{"generic_mission_fail", &V::play_generic_mission_fail, true},
        cue_case{"youare_notforjob", &V::play_youare_notforjob, true},
        cue_case{"youare_notgood", &V::play_youare_notgood, true},
        cue_case{"dont_waste_bulet", &V::play_dont_waste_bulet, true},
        cue_case{"golden_shot", &V::play_golden_shot, true}, cue_case{"head_shot", &V::play_head_shot, true},
        cue_case{"kill_em_all", &V::play_kill_em_all, true}, cue_case{"kill_them_all", &V::play_kill_them_all, false},
        cue_case{"shoot_for_head", &V::play_shoot_for_head, true}, cue_case{"try_again", &V::play_try_again, true},
        cue_case{"try_some_othertime", &V::try_some_othertime, true},
        cue_case{"barrel_shot", &V::barrel_shot_sound, true}, cue_case{"fire", &V::play_fire_sound, true},
        cue_case{"heli_destroy", &V::heli_destroy_sound_func, true}),
    [](const auto& i) { return std::string(i.param.name); });

// Callers reach the cues by method name, so a renamed one would fail here and not at compile time.
// play_mans_left gets index 1, valid because the filled list has two entries. play_kill_them_all
// makes no sound but still has to answer without an error line.
TEST_F(SoundVoice, CuesArriveAsNamedMessages) {
  build_voice();
  fill_every_slot();
  frames(1);
  voice_->owner().send_message("play_head_shot");
  EXPECT_TRUE(source_->is_playing());
  voice_->owner().send_message("play_mans_left", 1);
  voice_->owner().send_message("play_kill_them_all");
  EXPECT_TRUE(errors().empty());
}

TEST_F(SoundVoice, EmptySlotsPlayNothing) {
  build_voice();
  frames(1);
  voice_->play_mission_accomplished();
  voice_->play_enemy_die_sound();
  voice_->play_head_shot();
  EXPECT_FALSE(source_->is_playing());
  EXPECT_TRUE(errors().empty());
}

// Both calls are the same and the clips are in place for the first, so its silence comes from what
// the player remembers and not from an empty slot.
TEST_F(SoundVoice, TheFirstWaveCueOfALevelIsSilent) {
  build_voice();
  fill_every_slot();
  frames(1);
  voice_->play_wave_sound();
  EXPECT_FALSE(source_->is_playing());
  voice_->play_wave_sound();
  EXPECT_TRUE(source_->is_playing());
}

TEST_F(SoundVoice, TheGoldenShotLineNeverTalksOverAnother) {
  build_voice();
  fill_every_slot();
  voice_->golden_bullet = {silence(11025)};
  frames(1);
  voice_->play_head_shot();  // 1 s
  voice_->play_golden_shot();
  // Just past the 60 frames of the head-shot clip. A golden line that had waited for its turn
  // would be heard now, so silence means the blocked call was dropped; the next one finds the
  // source idle and plays.
  frames(61);
  EXPECT_FALSE(source_->is_playing()) << "the golden line did not start over the head-shot cue";
  voice_->play_golden_shot();
  EXPECT_TRUE(source_->is_playing());
}

struct mans_left_case {
  const char* name;
  int no;
  bool plays;
};
void PrintTo(const mans_left_case& c, std::ostream* os) { *os << c.name; }

class SoundMansLeft : public voice_fixture, public ::testing::WithParamInterface<mans_left_case> {};

TEST_P(SoundMansLeft, PlaysElementNoOrSaysTheListIsWrong) {
  const mans_left_case& c = GetParam();
  build_voice();
  const auto line = silence(22050);
  voice_->mans_left = {line, line, line, {}, line, line};  // element 3 missing
  frames(1);
  voice_->play_mans_left(c.no);
  EXPECT_EQ(source_->is_playing(), c.plays);
  EXPECT_EQ(count_info("check mans left array! there is a problem"), c.plays ? 0 : 1);
}

// The list has six entries, so 0, 2 and 5 play. 3 is in range but has no clip, 6 is one past the
// end and -1 lies before the start; these three end alike, with no sound and one info line.
INSTANTIATE_TEST_SUITE_P(Cases, SoundMansLeft,
                         ::testing::Values(mans_left_case{"area_clear", 0, true}, mans_left_case{"two_left", 2, true},
                                           mans_left_case{"last_element", 5, true},
                                           mans_left_case{"missing_clip", 3, false},
                                           mans_left_case{"past_the_end", 6, false},
                                           mans_left_case{"negative", -1, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// [remarks]

class SoundRemarks : public voice_fixture {};

// The wait is fixed when the first remark is queued, from the length of the clip then playing. The
// second and third replace that clip and, at about 0.23 s each, end long before frame 62, yet the
// first still holds until then. While is_queued is set, later remarks pass the queue by, so one
// remark waits at a time.
TEST_F(SoundRemarks, AWaitingRemarkStartsWhenThePlayingOneEndsLaterOnesPlayAtOnce) {
  build_voice();
  const auto playing = silence(22050);  // 1 s
  const auto first = silence(5000), second = silence(5001), third = silence(5002);
  voice_->open_fire = playing;
  voice_->you_not_forjob = first;
  voice_->you_are_notgood = second;
  voice_->shoot_for_head = third;
  frames(1);
  voice_->play_open_fire();
  EXPECT_EQ(voice_->current_clip, playing);
  frames(1);
  voice_->play_youare_notforjob();
  EXPECT_TRUE(voice_->is_queued);
  EXPECT_EQ(voice_->queued_clip, first);
  EXPECT_EQ(voice_->current_clip, playing) << "the first waits";
  voice_->play_youare_notgood();
  EXPECT_EQ(voice_->current_clip, second) << "a remark arriving while one waits plays at once";
  voice_->play_shoot_for_head();
  EXPECT_EQ(voice_->current_clip, third);
  EXPECT_TRUE(voice_->is_queued);
  // Asked for in frame 2, it waits the playing clip's 1 s of game time: frame 62.
  frames(59);
  EXPECT_TRUE(voice_->is_queued);
  frames(1);
  EXPECT_FALSE(voice_->is_queued);
  EXPECT_EQ(voice_->current_clip, first);
  EXPECT_TRUE(source_->is_playing());
}

TEST_F(SoundRemarks, ARemarkAfterTheLastHasEndedPlaysAtOnce) {
  build_voice();
  voice_->try_again = silence(2205);  // 0.1 s
  voice_->shoot_for_head = silence(2206);
  frames(1);
  voice_->play_try_again();
  // The 0.1 s remark lasts 6 frames, so after 10 the source is idle. What counts for the next
  // remark is whether one is still playing, not whether one was played before.
  frames(10);
  ASSERT_FALSE(source_->is_playing());
  voice_->play_shoot_for_head();
  EXPECT_FALSE(voice_->is_queued);
  EXPECT_EQ(voice_->current_clip, voice_->shoot_for_head);
}

// With the volume at 0 not even current_clip is set, so a muted remark leaves nothing behind that
// could play, or hold back another, once the sound returns.
TEST_F(SoundRemarks, WithTheSoundOffNothingIsQueued) {
  build_voice();
  fill_every_slot();
  frames(1);
  GameManager1::sound_volume = 0.0f;
  voice_->play_try_again();
  voice_->play_shoot_for_head();
  EXPECT_FALSE(voice_->current_clip);
  EXPECT_FALSE(voice_->is_queued);
}

// A random remark every 10 to 14 whole game seconds (drawn from the engine's generator), whatever
// the sound switch says, until the level is over.
TEST_F(SoundRemarks, RandomRemarksComeEveryTenToFourteenSecondsUntilTheLevelEnds) {
  // A seed whose two waits differ, so that their order is checked too.
  std::uint32_t seed = 0;
  std::vector<int> waits;
  // Tries seeds from 1 upwards until the first two waits differ. Each wait is 10 to 14, as the
  // upper bound of 15 is excluded.
  while (waits.size() != 2 || waits[0] == waits[1]) {
    km::random_source replica(++seed);
    waits.clear();
    for (int i = 0; i < 2; ++i) {
      waits.push_back(replica.range(10, 15));
      // The result is not needed, but the player draws for its pick as well; without this call the
      // replica's second wait would be out of step with the engine's.
      replica.range(0, 1);  // the pick from the one-clip list
    }
  }
  // Seeded before the player exists, so that its first draw is the replica's first.
  e().random().seed(seed);
  GameManager1::sound_volume = 0.0f;
  build_voice();
  voice_->random_vocals = {silence(1102)};  // 0.05 s

  std::vector<std::uint64_t> starts;
  bool was_playing = false;
  const std::uint64_t first_frame = frame() + 1;  // its first frame starts the loop
  // Notes a start only when playing follows silence, so a clip heard over several frames counts
  // once. was_playing lives outside the lambda, so the second run carries on where the first
  // stopped.
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      const bool now = source_->is_playing();
      if (now && !was_playing) starts.push_back(frame());
      was_playing = now;
    }
  };
  // With waits of 11 and 13, for example, this is 60 * 24 + 30 = 1470 frames. The spare half
  // second leaves room to see the second remark, while a third is at least 10 s away.
  run(60 * (waits[0] + waits[1]) + 30);
  ASSERT_EQ(starts.size(), 2u);
  // Allows one frame either way. Adding 1 to at, where one might subtract it from expected, keeps
  // the unsigned arithmetic from going below zero.
  const auto near = [](std::uint64_t at, std::uint64_t expected) { return at + 1 >= expected && at <= expected + 1; };
  EXPECT_TRUE(near(starts[0], first_frame + 60u * static_cast<unsigned>(waits[0]))) << starts[0];
  EXPECT_TRUE(near(starts[1], starts[0] + 60u * static_cast<unsigned>(waits[1]))) << starts[1];

  kestrelmoor::GameManager::game_over = true;
  // The longest wait is 14 s, so 15 s would bring a third remark if the loop ignored game_over.
  run(60 * 15);
  EXPECT_EQ(starts.size(), 2u) << "no remark once the level is over";
}

}  // namespace
}  // namespace km_test
