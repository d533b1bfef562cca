// The anim sandbox driven as a scenario script through a game session: it loads, messages
// switch it, and the listener volume reads and changes as a field.
#include <sstream>

#include <gtest/gtest.h>

#include "anim_test_support.h"
#include "app/scenario_runner.h"
#include "platform/audio/audio.h"

namespace km_test {
namespace {

// Runs against the real sandbox scene, so renaming an object, clip or state tag used here breaks
// it.
TEST(AnimSandboxScript, LoadsSwitchesByMessagesAndShowsTheListenerVolume) {
  km::anim::register_types();
  km::audio::register_types();
  km::log::set_echo(false);
  km::app::session_options options;
  options.in_memory_profile = true;
  km::app::game_session session(options);
  ASSERT_NE(session.content(), nullptr);
  ASSERT_NE(session.audio(), nullptr);
  EXPECT_EQ(session.audio()->backend_name(), "null") << "a headless session never opens a sound device";

  // Taken after the session is built: only errors logged by the script's own run count.
  const std::size_t log_start = km::log::lines().size();
  std::ostringstream out;
  km::app::scenario_runner runner(session, out);
  // The volume is checked before and after set_volume, so the second value must come from the
  // message. The two seconds let the soldier's transition and the other messages play out before
  // the last checks.
  const int code = runner.run_text(
      "scene sandbox_anim\n"
      "frames 1\n"
      "expect field Listener audio_listener.volume == 0.8\n"
      "send Soldier set_bool_on \"running\"\n"
      "send Rifle play \"Bolt\"\n"
      "send Sounds/Headshot play\n"
      "send Listener set_volume 0.5\n"
      "seconds 2\n"
      "expect field Listener audio_listener.volume == 0.5\n"
      "expect field Music audio_source.loop == true\n");
  // The runner's output is shown on failure to help find the line that did not hold.
  EXPECT_EQ(code, 0) << out.str();
  auto* soldier = session.eng().find("Soldier")->get_component<km::animator>();
  EXPECT_TRUE(soldier->current_state_info(0).is_tag("run_tag"));
  const auto lines = errors_since(log_start);
  EXPECT_TRUE(lines.empty()) << lines.front();
  km::log::set_echo(true);
}

}  // namespace
}  // namespace km_test
