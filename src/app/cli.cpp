/*
 * Turns the command line into one run of the game. run_cli parses the options, fills a
 * session_options, and then takes one route: a content check, a replay, play in the window, the
 * built-in demo, or a script. Bad arguments are refused before the session is built wherever they
 * can be judged without it, so such a mistake opens no window. The last three routes share one
 * game_session and may end up in the same closing steps, where a recording is finished and then
 * finish_run receives the result code. The order matters throughout: options, profile, session,
 * recorder, start of the run, bot.
 */
#include "app/cli.h"

#include "app/autoplay/autoplay_bot.h"
#include "platform/core/service.h"
#include "platform/core/static_fields.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/build_info.h"
#include "app/demo_script.h"
#include "app/desktop/desktop_start.h"
#include "app/game_session.h"
#include "app/replay/replay_run.h"
#include "app/replay/replay_session.h"
#include "app/run_start.h"
#include "app/run_summary.h"
#include "app/scenario_runner.h"
#include "app/screenshot_target.h"
#include "app/script_source.h"
#include "frontend/profile_keys.h"
#include "platform/content/content_check.h"
#include "platform/core/log.h"
#include "platform/render/light.h"

namespace km::app {
namespace {

// CLI11's ranges let NaN through (every comparison with it is false), and the frame time or
// the bot's skill would then poison every frame: numbers from the command line are finite.
const CLI::Validator finite_number(
    [](std::string& text) -> std::string {
      // An empty string returned from a validator means the text is accepted; anything else
      // becomes the parse error that run_cli prints.
      double d = 0.0;
      if (!CLI::detail::lexical_cast(text, d)) return fmt::format("'{}' is not a number", text);
      return std::isfinite(d) ? std::string() : fmt::format("'{}' is not a finite number", text);
    },
    "FINITE");

// The seed in words, rather than CLI11's "value not in range" or "could not convert".
const CLI::Validator seed_number(
    [](std::string& text) -> std::string {
      // The limit of ten digits keeps std::stoull from overflowing, and a sign or a space never
      // matches. The comparison then handles what ten digits can still exceed: 4294967295 passes,
      // 4294967296 is refused.
      static const std::regex digits("^[0-9]{1,10}$");
      if (std::regex_match(text, digits) && std::stoull(text) <= 4294967295ull) return {};
      return fmt::format("'{}' is not a seed; a seed is a whole number from 0 to 4294967295", text);
    },
    "SEED");

// A file the run is to create must not be there yet (the game changes no file it did not make).
std::string new_file_problem(const std::string& option, const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as an
  // existing file. The error_code overload keeps a failed lookup from throwing.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    return fmt::format("{} {} exists already; name a new file", option, path);
  return {};
}

// Reads text such as 1280x720 into w and h. Five digits at most keep std::stoi within an int, and
// the range 16 to 16384 is tested afterwards: 99999x720 matches the pattern but returns false. By
// then w and h have already been overwritten, so a caller must not use them after a false result.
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
  // 0 stands for "no level given". The option itself accepts 1 to 30, so a player's choice can't
  // be mistaken for it.
  int level = 0;
  std::string record_path;
  std::string replay_path;
  std::string dump_scene;
  bool verbose = false;
  std::uint64_t frames = 0;
  // Kept as text because the option takes either a word or a number; it is converted after
  // parsing.
  std::string render_scale = "auto";

  cli.add_flag("--headless", headless, "Run without a window, with the fixed frame time");
  auto* script_opt = cli.add_option("--script", script_path, "Scenario script to run ('-' reads standard input)");
  auto* seed_opt = cli.add_option("--seed", seed, "Seed of the random generator, 0 to 4294967295")->check(seed_number);
  auto* profile_opt = cli.add_option("--profile", profile, "Player profile file (default: the XDG data folder)");
  auto* dt_opt =
      cli.add_option("--dt", dt, "Headless frame time in seconds")->check(finite_number)->check(CLI::Range(1e-4, 1.0));
  auto* screen_opt = cli.add_option("--screen", screen, "Screen size WIDTHxHEIGHT in pixels");
  auto* platform_opt = cli.add_option("--platform", platform_name, "Platform the game believes it runs on")
                           ->check(CLI::IsMember({"desktop", "android"}));
  auto* build_opt = cli.add_option("--build-kind", build_name, "The game's debug or release behaviour")
                        ->check(CLI::IsMember({"debug", "release"}));
  auto* check_opt =
      cli.add_flag("--check-content", check_content, "Load every scene and template and list every problem");
  cli.add_option("--content", content_dir, "The content folder (default: found beside the game)");
  cli.add_flag("--fullscreen", fullscreen, "Open the window full screen");
  cli.add_flag("--windowed", windowed, "Open a window (the default; overrides --fullscreen)");
  cli.add_option("--resolution", resolution, "Window size WIDTHxHEIGHT (default 1280x720, landscape)");
  cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame when the run ends");
  auto* autoplay_opt =
      cli.add_flag("--autoplay", autoplay, "Let the bot play a rail level from its start screen, through input only");
  auto* skill_opt = cli.add_option("--autoplay-skill", autoplay_skill, "The bot's skill, 0 to 1 (default 0.8)")
                        ->check(finite_number)
                        ->check(CLI::Range(0.0, 1.0));
  auto* level_opt =
      cli.add_option("--level", level, "Start the level scene at this level number (headless: the demo plays it)")
          ->check(CLI::Range(1, 30));
  cli.add_option("--frames", frames, "In a window: stop after this many frames (0: when the window closes)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--render-scale", render_scale,
                 "The 3D view's share of the window's resolution: auto (the default, holds the frame rate) or "
                 "0.5 to 1 (the UI and HUD stay at full resolution)");
  cli.add_flag("--stats", stats, "Show fps, frame time, draw calls and triangles (a panel, the title, the log)");
  auto* record_opt =
      cli.add_option("--record", record_path, "Record the run (seed, frame times, every input sample) to a new FILE");
  // Options that would set up a different run from the recorded one can't be combined with
  // --replay; CLI11 reports the clash as a parse error, which ends in code 2. A new option that
  // changes how a run unfolds belongs in this list too.
  cli.add_option("--replay", replay_path, "Play a recorded run back (headless or in a window)")
      ->excludes(record_opt, script_opt, seed_opt, dt_opt, screen_opt, platform_opt, build_opt, check_opt, autoplay_opt,
                 skill_opt, level_opt, profile_opt);
  cli.add_option("--dump-scene", dump_scene, "At the end of the run, write the scene's objects as JSON to a new FILE");
  cli.add_flag("--verbose", verbose, "Show the log's debug lines too (the bot's running commentary)");

  // The help and version requests are exceptions derived from CLI::ParseError, so their handlers
  // must come first. Otherwise --help would be reported as an error with code 2.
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
    // Line breaks in CLI11's message become spaces, so the complaint stays on one line.
    for (char& c : what)
      if (c == '\n') c = ' ';
    err << "kestrelmoor: " << what << " (see --help)\n";
    return 2;
  }

  log::set_verbose(verbose);
  // A scale of 0 stands for auto. Since a typed number must be at least 0.5, the two can't
  // collide.
  if (render_scale == "auto") {
    render::quality().render_scale = 0.0f;
  } else {
    double s = 0.0;
    // The isfinite test is needed beside the range: for NaN both s < 0.5 and s > 1.0 are false, so
    // the range alone would accept it.
    if (!CLI::detail::lexical_cast(render_scale, s) || !std::isfinite(s) || s < 0.5 || s > 1.0) {
      err << "kestrelmoor: --render-scale takes auto or a number from 0.5 to 1 (got '" << render_scale << "')\n";
      return 2;
    }
    render::quality().render_scale = static_cast<float>(s);
  }

  session_options opts;
  if (!parse_size(screen, opts.screen_width, opts.screen_height)) {
    err << "kestrelmoor: --screen takes WIDTHxHEIGHT such as 1280x720 (got '" << screen << "')\n";
    return 2;
  }
  // Writes the same two fields as --screen, so --resolution wins when both are given: --screen
  // 800x600 --resolution 1920x1080 gives 1920x1080. An invalid --screen is still refused first.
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
  // The profile stays unset when none is named, and the vetting further down relies on that to
  // tell a named profile from the default one.
  if (!profile.empty()) opts.profile = profile;
  if (!content_dir.empty()) {
    if (!std::filesystem::is_directory(content_dir)) {
      err << "kestrelmoor: --content " << content_dir << " is not a folder\n";
      return 2;
    }
    // project.json is what marks a folder as game content. Testing it here gives a wrong path a
    // clear message instead of a later loading failure.
    if (!std::filesystem::is_regular_file(std::filesystem::path(content_dir) / "project.json")) {
      err << "kestrelmoor: --content " << content_dir
          << " has no project.json, so it is not the game's content folder\n";
      return 2;
    }
    // Made absolute so that the path no longer depends on the working directory.
    opts.content_root = std::filesystem::absolute(content_dir);
  }

  // Comes before the display test, so content can be checked on a machine without a screen. The
  // in-memory profile keeps the check away from the player's own. The result is 0 when no problem
  // is found, and 1 when there are problems or the content could not be loaded.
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

  // Output paths are judged before the run, so a long game isn't played only to find at its end
  // that the result can't be written.
  if (!screenshot.empty()) {
    if (std::string why = screenshot_target_problem(screenshot); !why.empty()) {
      err << "kestrelmoor: --screenshot " << screenshot << ' ' << why << '\n';
      return 2;
    }
  }
  // An empty path means the option was not given. The loop sits ahead of the replay branch, so
  // --dump-scene is checked for replays as well.
  for (const auto& [option, path] : {std::pair{"--dump-scene", &dump_scene}, std::pair{"--record", &record_path}}) {
    if (path->empty()) continue;
    if (std::string why = new_file_problem(option, *path); !why.empty()) {
      err << "kestrelmoor: " << why << '\n';
      return 2;
    }
  }
  // No display at all: said in one line before anything (the profile, the audio) is opened.
  const bool wants_window = !headless;
  // One of the three variables is enough, and only its presence is tested. SDL_VIDEODRIVER counts
  // because it can select an SDL driver that needs no display server. Replays and scripts shown in
  // a window pass through this test too.
  if (wants_window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    err << "kestrelmoor: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless "
           "(and --script FILE) to play without a window\n";
    return 3;
  }

  // A replay leaves here with its own copy of the options; the profile vetting, the bot and the
  // recorder below belong to the other routes.
  if (!replay_path.empty()) {
    replay_run_options r;
    r.file = replay_path;
    r.session = opts;
    r.session.headless = headless;
    r.screenshot = screenshot;
    r.dump_scene = dump_scene;
    return run_replay(r, out, err);
  }

  std::string script;
  bool demo = false;
  // The mode follows from two facts: no script with a window is interactive play, no script with
  // --headless is the demo, and a script is run as a script with or without a window.
  const bool interactive = script_path.empty() && !headless;
  if (!record_path.empty() && !script_path.empty()) {
    err << "kestrelmoor: --record records a game played in the window or the built-in demo, not a script (a "
           "script's own steps are not input a replay could repeat)\n";
    return 2;
  }
  // Without --level the plan falls back to level 3, so a plain --headless run plays level 3 at
  // skill 0.8.
  demo_plan plan{level > 0 ? level : 3, static_cast<float>(autoplay_skill)};
  if (script_path.empty() && headless) {
    // The option allows levels up to 30, but the demo has its own upper limit, so it is tested
    // separately.
    if (plan.level > demo_last_level) {
      err << "kestrelmoor: the headless demo plays levels 1 to " << demo_last_level << " (got --level " << level
          << ")\n";
      return 2;
    }
    err << "kestrelmoor: no --script given; the built-in headless demo plays level " << plan.level << " with the bot\n";
    script = demo_script(plan);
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
    // The opened store is handed to the session rather than dropped here, so the profile that was
    // vetted is the one passed on.
    opts.opened_profile = std::move(store);
  }
  game_session session(opts);
  // The environment can name a display and the window still fail to open, hence a second exit with
  // code 3. Past this point a run that isn't headless has a window_display(), which the
  // interactive branch dereferences without asking again.
  if (!opts.headless && !session.window_display()) {
    err << "kestrelmoor: " << session.display_error()
        << "; run with --headless (and --script FILE) to play without a window\n";
    return 3;
  }
  // Needs the session, so it can't join the earlier argument checks. Script runs skip it, since
  // they don't start from --level.
  if ((interactive || demo) && level > 0) {
    if (std::string why = level_problem(session, level); !why.empty()) {
      err << "kestrelmoor: --level " << level << ": " << why << '\n';
      return 2;
    }
  }
  // Declared after the session, so that it lets go of the input before the session goes.
  std::unique_ptr<replay_recorder> recorder;
  // Returns true when no recording was asked for, so callers treat false purely as a failure. Call
  // it before start_run: the header and the hold on the input must be in place before the run's
  // first frame.
  auto start_recording = [&](const run_start& start) {
    if (record_path.empty()) return true;
    std::string why;
    recorder = replay_recorder::create(record_path, why);
    if (!recorder) {
      err << "kestrelmoor: " << why << '\n';
      return false;
    }
    recorder->begin(make_replay_header(session, start.level, start.scene), *session.input());
    // The bot's skill and seed go to the recorder as well. They must match the values the bot is
    // started with.
    recorder->watch_bot(session, static_cast<float>(demo ? plan.skill : autoplay_skill), opts.seed);
    return true;
  };
  // Keys, mouse look and pads of a desktop, in every run (a script presses them too).
  const auto desk = desktop::start_desktop_controls(session);
  int rc = 0;
  if (interactive) {
    // scenes() is tested first, so content() is dereferenced only when scenes can be loaded.
    if (!session.scenes() || session.content()->project().scenes.empty()) {
      err << "kestrelmoor: there is no scene to start (the content folder or its build list is missing)\n";
      return 1;
    }
    // With neither --level nor --autoplay the game opens on the project's first scene, with level
    // number 0. --autoplay alone gives level 3 in the level scene, and --level 7 gives level 7
    // there.
    run_start start{0, session.content()->project().scenes.front()};
    // Straight into the level scene, as the menu would send the player there.
    if (level > 0 || autoplay) start = {level > 0 ? level : 3, level_scene};
    if (!start_recording(start)) return 2;
    if (!start_run(session, start)) return 1;
    if (autoplay) session.autoplay().start({static_cast<float>(autoplay_skill), opts.seed});
    // Frame times vary in a window, so a recorded run notes each one through this hook. Without a
    // recorder the clock stays empty. The demo needs no hook because headless runs use the fixed
    // frame time.
    display::frame_clock clock;
    if (recorder)
      clock = [&](double, float& frame_dt) {
        recorder->set_frame_time(frame_dt);
        return true;
      };
    rc = session.window_display()->run(session.eng(), frames, clock);
  } else if (demo) {
    // The tour starts with the level before the chosen one cleared, on the boot scene; what
    // follows is input and waits, so its recording plays back the same.
    session.prefs().set_int(kestrelmoor::profile_keys::levels_unlocked, plan.level);
    const run_start start{0, session.content() ? session.content()->project().scenes.front() : std::string("boot")};
    if (!start_recording(start)) return 2;
    const bool quiet = !log::verbose();
    // The demo tells its story in its summary; the game's log stays in memory unless the run
    // goes wrong, when its last lines say why.
    if (quiet) log::set_echo(false);
    // The runner's step output is buffered here and shown only when the demo fails; a successful
    // demo prints just its summary.
    std::ostringstream steps;
    scenario_runner runner(session, steps);
    rc = start_run(session, start) ? runner.run_text(script) : 1;
    // The echo is switched back on before the outcome is handled, so log lines from the closing
    // steps are shown again.
    if (quiet) log::set_echo(true);
    if (rc != 0) {
      err << steps.str();
      const auto& lines = log::lines();
      // Shows at most the last 20 lines: 50 lines start at index 30, 12 lines at 0. The test
      // before the subtraction keeps the unsigned result from wrapping round.
      const std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
      err << "kestrelmoor: the demo stopped; the last lines of the game's log:\n";
      for (std::size_t i = from; i < lines.size(); ++i) err << "  " << lines[i].text << '\n';
    } else {
      out << run_summary(session);
    }
  } else {
    // A script gets no start_run; its own steps decide which scene to load. Its output goes
    // straight to out, and a bot asked for with --autoplay is started before the first step.
    scenario_runner runner(session, out);
    if (autoplay) session.autoplay().start({static_cast<float>(autoplay_skill), opts.seed});
    rc = runner.run_text(script);
  }
  if (recorder) {
    std::string why;
    const std::uint64_t recorded = recorder->frames();
    if (!recorder->finish(why)) {
      err << "kestrelmoor: " << why << '\n';
      // A recording that can't be completed turns a success into 1 but doesn't replace the code of
      // a run that had already failed.
      if (rc == 0) rc = 1;
    } else {
      err << "kestrelmoor: recorded " << recorded << " frames to " << record_path << '\n';
    }
  }
  return finish_run(session, screenshot, dump_scene, rc, err);
}

}  // namespace km::app
