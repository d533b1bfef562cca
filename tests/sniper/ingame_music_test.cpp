// The level music: it plays when the level starts, and each switch puts its clip on and plays it
// from the start; a number it does not know restarts what is on.
#include "sniper/ingame_music.h"

#include "../frontend/game_test_support.h"

namespace km_test {
namespace {

using kestrelmoor::ingame_music;

struct music_case {
  const char* name;
  int i;
  int clip_after;  // 1..3
};
void PrintTo(const music_case& c, std::ostream* os) { *os << c.name; }

class SoundMusic : public game_scene_test, public ::testing::WithParamInterface<music_case> {
 protected:
  ingame_music& build() {
    km::game_object& o = make("Music", "ingame_music");
    o.set_active(false);
    src_ = o.add_component<km::audio_source>();
    src_->play_on_awake = false;
    src_->loop = true;
    music_ = o.add_component<ingame_music>();
    clips_ = {silence(22050), silence(22051), silence(22052)};
    music_->clip1 = clips_[0];
    music_->clip2 = clips_[1];
    music_->clip3 = clips_[2];
    src_->clip = clips_[1];  // the pause music plays first, behind the start screen
    o.set_active(true);
    return *music_;
  }
  km::audio_source* src_ = nullptr;
  ingame_music* music_ = nullptr;
  std::vector<km::asset_ref<km::audio_clip>> clips_;
};

TEST_P(SoundMusic, SwitchesAndPlaysFromTheStart) {
  const music_case& c = GetParam();
  ingame_music& m = build();
  EXPECT_FALSE(src_->is_playing());
  frames(1);
  EXPECT_TRUE(src_->is_playing()) << "it starts with the level";
  frames(30);
  ASSERT_GT(src_->time(), 0.4f);
  m.owner().send_message("change_music", c.i);
  EXPECT_EQ(src_->clip, clips_[static_cast<std::size_t>(c.clip_after - 1)]);
  EXPECT_EQ(src_->time(), 0.0f);
  EXPECT_TRUE(src_->is_playing());
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundMusic,
                         ::testing::Values(music_case{"play", 1, 1}, music_case{"pause", 2, 2},
                                           music_case{"level_end", 3, 3}, music_case{"unknown_restarts", 7, 2},
                                           music_case{"zero_restarts", 0, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SoundMusic, WithoutASourceItSaysWhatIsMissingOnce) {
  auto* m = make("Music").add_component<ingame_music>();
  frames(1);
  m->change_music(1);
  EXPECT_EQ(errors(), std::vector<std::string>{
                          "ingame_music on \"Music\" has no audio_source to play on; add one to the object"});
}

}  // namespace
}  // namespace km_test
