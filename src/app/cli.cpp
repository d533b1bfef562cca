#include "app/cli.h"

#include "app/autoplay/autoplay_bot.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"

#include <cmath>
#include <iostream>
#include <optional>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/build_info.h"
#include "app/demo_script.h"
#include "app/desktop/desktop_start.h"
#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "app/screenshot_target.h"
#include "app/script_source.h"
#include "frontend/profile_keys.h"
#include "platform/content/content_check.h"
#include "platform/core/log.h"

namespace km::app {
namespace {

// CLI11's ranges let NaN through (every comparison with it is false), and the frame time or
// the bot's skill would then poison every frame: numbers from the command line are finite.
const CLI::Validator finite_number(
    [](std::string& text) -> std::string {
      double d = 0.0;
      if (!CLI::detail::lexical_cast(text, d)) return fmt::format("'{}' is not a number", text);
      return std::isfinite(d) ? std::string() : fmt::format("'{}' is not a finite number", text);
    },
    "FINITE");

bool parse_size(const std::string& text, int& w, int& h) {
  static const std::regex pattern(R"(^([0-9]{1,5})x([0-9]{1,5})$)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return false;
  w = std::stoi(m[1].str());
  h = std::stoi(m[2].str());
  return w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
}

}  // namespace

int run_cli(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Kestrelmoor: a sniper game for touch screens, played in landscape."};
  cli.set_version_flag("--version", std::string(version()));

  bool headless = false;
  std::string script_path;
  std::uint32_t seed = 1;
  std::string profile;
  double dt = 1.0 / 60.0;
  std::string screen = "1280x720";
  std::string platform_name = "android";
  std::string build_name(default_build_kind());
  bool check_content = false;
  std::string content_dir;
  bool fullscreen = false;
  bool windowed = false;
  std::string resolution;
  std::string screenshot;
  bool stats = false;
  bool autoplay = false;
  double autoplay_skill = 0.8;
  int level = 0;

  cli.add_flag("--headless", headless, "Run without a window, with the fixed frame time");
  cli.add_option("--script", script_path, "Scenario script to run ('-' reads standard input)");
  cli.add_option("--seed", seed, "Seed of the random generator")->check(CLI::NonNegativeNumber);
  cli.add_option("--profile", profile, "Player profile file (default: the XDG data folder)");
  cli.add_option("--dt", dt, "Headless frame time in seconds")->check(finite_number)->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--screen", screen, "Screen size WIDTHxHEIGHT in pixels");
  cli.add_option("--platform", platform_name, "Platform the game believes it runs on")
      ->check(CLI::IsMember({"desktop", "android"}));
  cli.add_option("--build-kind", build_name, "The game's debug or release behaviour")
      ->check(CLI::IsMember({"debug", "release"}));
  cli.add_flag("--check-content", check_content, "Load every scene and template and list every problem");
  cli.add_option("--content", content_dir, "The content folder (default: found beside the game)");
  cli.add_flag("--fullscreen", fullscreen, "Open the window full screen");
  cli.add_flag("--windowed", windowed, "Open a window (the default; overrides --fullscreen)");
  cli.add_option("--resolution", resolution, "Window size WIDTHxHEIGHT (default 1280x720, landscape)");
  cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame when the run ends");
  cli.add_flag("--autoplay", autoplay, "Let the bot play a rail level from its start screen, through input only");
  cli.add_option("--autoplay-skill", autoplay_skill, "The bot's skill, 0 to 1 (default 0.8)")
      ->check(finite_number)
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--level", level, "In a window: start the level scene at this level number")->check(CLI::Range(1, 30));
  cli.add_flag("--stats", stats, "Show fps, frame time, draw calls and triangles (a panel, the title, the log)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << "kestrelmoor " << version() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    for (char& c : what)
      if (c == '\n') c = ' ';
    err << "kestrelmoor: " << what << " (see --help)\n";
    return 2;
  }

  session_options opts;
  if (!parse_size(screen, opts.screen_width, opts.screen_height)) {
    err << "kestrelmoor: --screen takes WIDTHxHEIGHT such as 1280x720 (got '" << screen << "')\n";
    return 2;
  }
  if (!resolution.empty() && !parse_size(resolution, opts.screen_width, opts.screen_height)) {
    err << "kestrelmoor: --resolution takes WIDTHxHEIGHT such as 1280x720 (got '" << resolution << "')\n";
    return 2;
  }
  opts.headless = headless;
  opts.fullscreen = fullscreen && !windowed;
  opts.stats = stats;
  opts.seed = seed;
  opts.frame_time = static_cast<float>(dt);
  opts.platform = platform_name == "desktop" ? platform_kind::desktop : platform_kind::android;
  opts.build = build_name == "debug" ? build_kind::debug : build_kind::release;
  if (!profile.empty()) opts.profile = profile;
  if (!content_dir.empty()) {
    if (!std::filesystem::is_directory(content_dir)) {
      err << "kestrelmoor: --content " << content_dir << " is not a folder\n";
      return 2;
    }
    opts.content_root = std::filesystem::absolute(content_dir);
  }

  if (check_content) {
    opts.in_memory_profile = true;
    opts.headless = true;
    game_session session(opts);
    if (!session.content()) return 1;
    const auto errors = content::check_all_content(*session.content());
    for (const auto& e : errors) out << e.text() << '\n';
    out << (errors.empty() ? "content check passed" : fmt::format("content check found {} problems", errors.size()))
        << '\n';
    return errors.empty() ? 0 : 1;
  }

  if (!screenshot.empty()) {
    if (std::string why = screenshot_target_problem(screenshot); !why.empty()) {
      err << "kestrelmoor: --screenshot " << screenshot << ' ' << why << '\n';
      return 2;
    }
  }

  std::string script;
  bool demo = false;
  const bool interactive = script_path.empty() && !headless;
  if (script_path.empty() && headless) {
    err << "kestrelmoor: no --script given; running the built-in headless demo (boot, menu, level 3, menu)\n";
    script = std::string(demo_script());
    demo = true;
    if (profile.empty()) opts.in_memory_profile = true;  // the demo leaves the player's profile alone
  } else if (interactive) {
    // Played in the window: nothing to read.
  } else {
    std::string why;
    auto text = read_script(script_path, std::cin, why);
    if (!text) {
      err << "kestrelmoor: " << why << '\n';
      return 2;
    }
    script = std::move(*text);
  }

  if (opts.profile && !opts.in_memory_profile) {
    // A named profile is vetted before anything starts: one that is not the game's (or that
    // another running game holds) stops the run with the store's one line.
    auto store = std::make_shared<pref_store>(pref_store::open(*opts.profile));
    if (store->status().refused) return 2;
    opts.opened_profile = std::move(store);
  }
  game_session session(opts);
  if (!opts.headless && !session.window_display()) {
    err << "kestrelmoor: " << session.display_error()
        << "; run with --headless (and --script FILE) to play without a window\n";
    return 3;
  }
  // Keys, mouse look and pads of a desktop, in every run (a script presses them too).
  const auto desk = desktop::start_desktop_controls(session);
  int rc = 0;
  if (interactive) {
    if (!session.scenes() || session.content()->project().scenes.empty()) {
      err << "kestrelmoor: there is no scene to start (the content folder or its build list is missing)\n";
      return 1;
    }
    std::string first = session.content()->project().scenes.front();
    if (level > 0 || autoplay) {
      // Straight into the level scene, as the menu would send the player there.
      static_fields::instance().set("GameManager.level_no", level > 0 ? level : 3);
      first = "1";
      // The boot scene gives a new profile its look sensitivity before any level is played;
      // coming straight here, without it the scope would not turn at all.
      namespace keys = kestrelmoor::profile_keys;
      if (!session.prefs().has_key(keys::sen_value)) session.prefs().set_float(keys::sen_value, 1.0f);
    }
    if (!session.scenes()->load_now(first)) return 1;
    if (autoplay) session.autoplay().start({static_cast<float>(autoplay_skill), opts.seed});
    rc = session.window_display()->run(session.eng());
  } else {
    scenario_runner runner(session, out);
    if (autoplay) session.autoplay().start({static_cast<float>(autoplay_skill), opts.seed});
    // The demo tells its story in its own few lines; the game's log stays in memory unless
    // the run goes wrong, when its last lines say why.
    if (demo) log::set_echo(false);
    rc = runner.run_text(script);
    if (demo) {
      log::set_echo(true);
      if (rc != 0) {
        const auto& lines = log::lines();
        const std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
        err << "kestrelmoor: the demo stopped; the last lines of the game's log:\n";
        for (std::size_t i = from; i < lines.size(); ++i) err << "  " << lines[i].text << '\n';
      }
    }
  }
  if (!screenshot.empty()) {
    std::string why;
    render::render_system* r = km::service<render::render_system>();
    if (!r || !r->write_screenshot(screenshot, why)) {
      err << "kestrelmoor: " << (r ? why : std::string("nothing was drawn")) << '\n';
      if (rc == 0) rc = 1;
    }
  }
  return rc;
}

}  // namespace km::app
