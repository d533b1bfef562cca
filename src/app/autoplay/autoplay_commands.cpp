// The runner's autoplay words: `autoplay on [SKILL]` starts the bot (skill 0 to 1, default
// 0.8; its choices are drawn from the run's --seed), `autoplay off` stops it and lifts its
// fingers. The condition `autoplay shots OP N` counts the fire presses it made.
#include <fmt/format.h>

#include "app/autoplay/autoplay_bot.h"
#include "app/game_session.h"
#include "app/scenario_runner.h"

namespace km::app {

void install_autoplay_commands(scenario_runner& r);

namespace {
using words = std::span<const token>;
}

void install_autoplay_commands(scenario_runner& r) {
  r.add_command("autoplay", [](words w, std::string& error) -> step_fn {
    const char* usage = "autoplay takes 'on [SKILL]' (0 to 1) or 'off'";
    if (w.empty() || w.size() > 2 || w[0].quoted || (w[0].text != "on" && w[0].text != "off")) {
      error = usage;
      return {};
    }
    const bool on = w[0].text == "on";
    float skill = 0.8f;
    if (w.size() == 2) {
      char* end = nullptr;
      skill = std::strtof(w[1].text.c_str(), &end);
      // Written so that a NaN, which no comparison holds for, is refused too.
      if (!on || w[1].quoted || end == w[1].text.c_str() || *end != '\0' || !(skill >= 0.0f && skill <= 1.0f)) {
        error = usage;
        return {};
      }
    }
    return [on, skill](scenario_runner& run) {
      autoplay_bot& bot = run.session().autoplay();
      if (on)
        bot.start({skill, run.session().options().seed});
      else
        bot.stop();
      return step_outcome::ok();
    };
  });
}

}  // namespace km::app
