/*
 * Sends the loader its three requests by method name, as a button would, and calls Quit directly.
 * The fixture loads the menu scene, then adds a tagged sound source and a loader with a 1 s delay.
 * A request has to restart the clock and play its sound at once, but change the scene or open the
 * address only after the delay.
 */
#include "level/support/tvx_load_level.h"

#include "platform/input/input.h"
#include "support_fixture.h"

namespace km_test {
namespace {

using Tavix::TVXLoadLevel;

class load_level_test : public support_test {
 protected:
  load_level_test() {
    // Loaded before the other objects are made, since a load drops the objects of the scene it
    // replaces.
    EXPECT_TRUE(session_->scenes()->load_now("menu"));
    sound_ = make("SoundBox", "Sound").add_component<km::audio_source>();
    sound_->play_on_awake = false;
    km::game_object& o = object("Loader");
    loader_ = o.add_component<TVXLoadLevel>();
    loader_->levelName = "street";
    loader_->urlName = "https://kestrelmoor.example/more";
    loader_->loadDelay = 1.0f;
    loader_->soundLoad = load<km::audio_clip>("sounds/ui/click.ogg");
    // The loader looks up its sound source when it starts, so the source has to exist before this
    // frame.
    frames(1);
  }
  bool in(std::string_view marker) const { return session_->eng().find(marker) != nullptr; }

  km::audio_source* sound_ = nullptr;
  TVXLoadLevel* loader_ = nullptr;
};

struct request_case {
  const char* name;
  const char* method;
  const char* scene_after;  // the marker object of the scene shown once the delay has run out
  bool opens_address;
};

class load_request_test : public load_level_test, public ::testing::WithParamInterface<request_case> {};

TEST_P(load_request_test, a_request_made_while_paused_runs_the_clock_again_sounds_and_acts_after_its_delay) {
  const request_case& c = GetParam();
  e().set_time_scale(0.0f);  // the pause menu's button
  km::game_object* before = e().find("MenuMarker");
  ASSERT_NE(before, nullptr);
  // A restart brings back a marker of the same name, so the name alone cannot show that a reload
  // took place. This handle turns false once the old object is destroyed.
  const km::ref<km::game_object> old_marker(before);
  loader_->owner().send_message(c.method);
  EXPECT_EQ(e().time().time_scale, 1.0f);
  EXPECT_TRUE(sound_->is_playing()) << "the load sound, on the tagged source it found at start";
  // At 0.9 s the 1 s delay is still running, so nothing may have changed; the next 0.2 s make it
  // 1.1 s, just past the end.
  seconds(0.9f);
  EXPECT_TRUE(old_marker);
  EXPECT_TRUE(recording_.opener.opened().empty());
  seconds(0.2f);
  frames(1);
  EXPECT_TRUE(in(c.scene_after));
  EXPECT_EQ(static_cast<bool>(old_marker), std::string_view(c.method) == "LoadURL") << "a reload makes the scene anew";
  EXPECT_EQ(recording_.opener.opened(), c.opens_address ? std::vector<std::string>{"https://kestrelmoor.example/more"}
                                                        : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(load_level, load_request_test,
                         ::testing::Values(request_case{"load_level", "LoadLevel", "StreetMarker", false},
                                           request_case{"restart_level", "RestartLevel", "MenuMarker", false},
                                           request_case{"load_url", "LoadURL", "MenuMarker", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(load_level_test, quitting_closes_the_game_as_its_window_would) {
  ASSERT_NE(session_->input(), nullptr);
  // Checked beforehand so that a raised request after the frame can only come from Quit.
  EXPECT_FALSE(session_->input()->quit_requested());
  loader_->Quit();
  frames(1);
  EXPECT_TRUE(session_->input()->quit_requested());
}

}  // namespace
}  // namespace km_test
