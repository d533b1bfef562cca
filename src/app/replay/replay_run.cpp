#include "app/replay/replay_run.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "app/autoplay/autoplay_bot.h"
#include "app/replay/replay_identity.h"
#include "app/replay/replay_session.h"
#include "app/run_start.h"
#include "app/run_summary.h"
#include "platform/core/log.h"

namespace km::app {

int run_replay(const replay_run_options& o, std::ostream& out, std::ostream& err) {
  std::string why;
  auto recorded = load_replay(o.file, why);
  if (!recorded) {
    err << "kestrelmoor: " << why << '\n';
    return 2;
  }
  const auto root = o.session.content_root ? o.session.content_root : content::content_system::find_root(nullptr);
  if (!root) {
    err << "kestrelmoor: the content folder was not found, so the replay cannot be played\n";
    return 1;
  }
  // Checked before anything starts: a replay of another build or other content would drift
  // from what was recorded, silently, so it is not played at all.
  if (std::string m = replay_mismatch(recorded->header, content_digest(*root)); !m.empty()) {
    err << "kestrelmoor: the replay " << o.file << " cannot be played here: " << m << '\n';
    return 2;
  }
  session_options opts = o.session;
  opts.content_root = root;
  apply_replay_options(recorded->header, opts);

  game_session session(opts);
  if (!opts.headless && !session.window_display()) {
    err << "kestrelmoor: " << session.display_error()
        << "; run with --headless to play the replay back without a window\n";
    return 3;
  }
  restore_replay_profile(recorded->header, session.prefs());
  const bool quiet = !log::verbose();
  if (quiet) log::set_echo(false);
  if (!start_run(session, {recorded->header.level, recorded->header.scene})) {
    log::set_echo(true);
    err << "kestrelmoor: the replay's first scene \"" << recorded->header.scene << "\" did not load\n";
    return 1;
  }
  replay_player player(std::move(*recorded));
  player.attach(*session.input());
  // The bot looks at the scene as it did in the recorded run; what it would touch goes nowhere,
  // since every frame's input is the recorded one.
  auto apply_bot = [&](const std::optional<replay_bot_change>& b) {
    if (!b) return;
    if (b->on)
      session.autoplay().start({b->skill, b->seed});
    else if (autoplay_bot* bot = session.autoplay_if_made())
      bot->stop();
  };
  if (opts.headless) {
    float dt = 0.0f;
    std::optional<replay_bot_change> bot;
    while (player.next_frame(dt, &bot)) {
      apply_bot(bot);
      session.eng().frame(dt);
    }
  } else {
    // As fast as the recording went: each frame waits out what its recorded length has left.
    float previous = 0.0f;
    session.window_display()->run(session.eng(), 0, [&](double measured, float& dt) {
      if (previous > measured)
        std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(previous) - measured));
      std::optional<replay_bot_change> bot;
      if (!player.next_frame(dt, &bot)) return false;
      apply_bot(bot);
      previous = dt;
      return true;
    });
  }
  if (quiet) log::set_echo(true);
  out << "replay: " << player.frames_played() << " of " << player.data().frames.size() << " frames played\n"
      << run_summary(session);
  return finish_run(session, o.screenshot, o.dump_scene, 0, err);
}

}  // namespace km::app
