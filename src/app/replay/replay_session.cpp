/*
 * Records a run and plays it back through one hook, the input system's sample filter. While
 * recording, each sample writes one frame to the file; while playing, each sample has its batch
 * replaced by the recorded one. A recorder goes through create, begin and finish, with
 * set_frame_time ahead of a frame whose length differs. For playback the options are applied
 * before the session is built, the profile is restored before the run starts, and next_frame is
 * called ahead of each frame's sample.
 */
#include "app/replay/replay_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "app/autoplay/autoplay_bot.h"
#include "app/build_info.h"
#include "app/game_session.h"
#include "app/replay/replay_identity.h"
#include "platform/content/file_read.h"
#include "platform/prefs/pref_store.h"

namespace km::app {

replay_header make_replay_header(game_session& session, int level, const std::string& scene) {
  const session_options& o = session.options();
  replay_header h;
  h.game_version = std::string(version());
  h.build_id = this_build_id();
  h.content_digest = session.content() ? content_digest(session.content()->root()) : std::string("none");
  h.seed = o.seed;
  h.frame_time = o.frame_time;
  h.screen_width = o.screen_width;
  h.screen_height = o.screen_height;
  h.platform = o.platform == platform_kind::desktop ? "desktop" : "android";
  h.build_kind = o.build == build_kind::debug ? "debug" : "release";
  h.level = level;
  h.scene = scene;
  session.prefs().for_each([&](std::string_view key, pref_kind, const pref_value& v) {
    replay_pref p;
    p.key = std::string(key);
    // The stored type picks the variant's alternative, and restore_replay_profile later chooses
    // the setter by it.
    std::visit([&](const auto& x) { p.value = x; }, v);
    h.prefs.push_back(std::move(p));
  });
  return h;
}

// [recording]

std::unique_ptr<replay_recorder> replay_recorder::create(const std::filesystem::path& file, std::string& error) {
  // O_EXCL: an existing file (or a link to one) is refused rather than written over.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Saved at once, since building the message may itself change errno.
    const int e = errno;
    error = e == EEXIST ? fmt::format("--record {} exists already; name a new file", file.string())
                        : fmt::format("--record cannot create {}: {}", file.string(), std::strerror(e));
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) {
    error = fmt::format("--record cannot write {}: {}", file.string(), std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  // The constructor is private, so make_unique could not call it. From here the recorder owns the
  // stream, and closing that closes the descriptor too.
  return std::unique_ptr<replay_recorder>(new replay_recorder(f, file));
}

// The filter captures this, so it must be gone before the recorder is, and the input system must
// still exist here unless finish has run. Without finish the file is closed with no closing line.
replay_recorder::~replay_recorder() {
  if (input_) input_->set_sample_filter({});
  if (file_) std::fclose(file_);
}

void replay_recorder::write(const std::string& text) {
  // A failure sticks: after one short write nothing more is written, and finish reports it.
  if (failed_ || !file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

void replay_recorder::begin(const replay_header& h, input::input_system& in) {
  write(format_replay_header(h));
  dt_ = h.frame_time;
  input_ = &in;
  in.set_sample_filter([this](std::vector<input::event>& batch) {
    std::optional<replay_bot_change> change;
    if (bot_session_) {
      const autoplay_bot* bot = bot_session_->autoplay_if_made();
      const bool running = bot && bot->running();
      // Only a change of state is written, before the frame whose sample first sees it. Samples
      // seeing off, off, on, on, off put a start before the third frame and a stop before the
      // fifth. A bot not yet made counts as off.
      if (running != bot_seen_running_) {
        change = bot_;
        change->on = running;
        bot_seen_running_ = running;
      }
    }
    write(format_replay_frame(dt_, batch, change));
    ++frames_;
  });
}

void replay_recorder::watch_bot(game_session& session, float skill, std::uint32_t seed) {
  bot_session_ = &session;
  bot_.skill = skill;
  bot_.seed = seed;
}

bool replay_recorder::finish(std::string& error) {
  // A repeated call gives the first call's result again, but leaves the error text alone.
  if (!file_) return !failed_;
  // Taken off first, so that no frame can follow the closing line.
  if (input_) input_->set_sample_filter({});
  input_ = nullptr;
  write(format_replay_end(frames_));
  // Writes are buffered, so a full disk may show only at the flush or the close; both results
  // count.
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) error = fmt::format("writing the replay {} failed; it is incomplete", path_.string());
  return !failed_;
}

// [playing back]

std::optional<replay> load_replay(const std::filesystem::path& file, std::string& error) {
  using content::file_read_result;
  file_read_result r = content::read_regular_file(file.string(), max_replay_bytes);
  if (!r.text) {
    if (r.why == file_read_result::failure::too_large)
      error =
          fmt::format("the replay {} is larger than {} bytes, the limit for replays", file.string(), max_replay_bytes);
    else if (r.why == file_read_result::failure::missing)
      error = fmt::format("cannot read the replay {}: {}", file.string(), r.error);
    else
      error = fmt::format("the replay {} {}", file.string(), r.error);
    return std::nullopt;
  }
  std::string why;
  auto parsed = parse_replay(*r.text, why);
  if (!parsed) error = fmt::format("{}: {}", file.string(), why);
  return parsed;
}

std::string replay_mismatch(const replay_header& h, const std::string& this_content_digest) {
  // The build is compared first, so when both build and content differ only the build is reported.
  if (h.game_version != version() || h.build_id != this_build_id())
    return fmt::format(
        "it was recorded by another build of the game (version {}, build {}; this is version {}, build {}) and "
        "would not play back the same",
        h.game_version, h.build_id, version(), this_build_id());
  if (h.content_digest != this_content_digest)
    return fmt::format(
        "it was recorded with other content (digest {}; this content is {}) and would not play back the same",
        h.content_digest, this_content_digest);
  return {};
}

void apply_replay_options(const replay_header& h, session_options& o) {
  o.seed = h.seed;
  o.frame_time = h.frame_time;
  o.screen_width = h.screen_width;
  o.screen_height = h.screen_height;
  // Any text but "desktop" selects android, just as any build kind but "debug" selects release
  // below.
  o.platform = h.platform == "desktop" ? platform_kind::desktop : platform_kind::android;
  o.build = h.build_kind == "debug" ? build_kind::debug : build_kind::release;
  // Whatever profile the caller chose is dropped for one in memory, which restore_replay_profile
  // then fills. Fields not set in this function, such as the content root, keep the caller's
  // values.
  o.in_memory_profile = true;
  o.profile.reset();
  o.opened_profile.reset();
}

void restore_replay_profile(const replay_header& h, pref_store& prefs) {
  for (const replay_pref& p : h.prefs) {
    if (const auto* i = std::get_if<std::int32_t>(&p.value))
      prefs.set_int(p.key, *i);
    else if (const auto* f = std::get_if<float>(&p.value))
      prefs.set_float(p.key, *f);
    else
      prefs.set_string(p.key, std::get<std::string>(p.value));
  }
}

// The filter points at this player, so the input system has to outlive it; run_replay declares the
// player after the session for that order.
replay_player::~replay_player() {
  if (input_) input_->set_sample_filter({});
}

void replay_player::attach(input::input_system& in) {
  input_ = &in;
  in.set_sample_filter([this](std::vector<input::event>& batch) {
    std::vector<input::event> live;
    live.swap(batch);
    for (input::event& e : live)
      if (e.type == input::event::kind::quit) batch.push_back(std::move(e));
    // next_frame has already counted the current frame, hence the minus one: after its first call
    // played_ is 1 and the sample gets frames[0]. A sample before that call gets no recorded
    // events, and of the live ones only quit.
    if (played_ == 0 || played_ > replay_.frames.size()) return;
    const auto& recorded = replay_.frames[played_ - 1].events;
    // Copied rather than moved, so data() still returns the whole replay afterwards.
    batch.insert(batch.end(), recorded.begin(), recorded.end());
  });
}

bool replay_player::next_frame(float& dt, std::optional<replay_bot_change>* bot) {
  if (played_ >= replay_.frames.size()) return false;
  dt = replay_.frames[played_].dt;
  // Overwritten even when the frame has no change, so a caller reusing one variable does not apply
  // an old change twice. Once the frames run out, neither output is touched.
  if (bot) *bot = replay_.frames[played_].bot;
  ++played_;
  return true;
}

}  // namespace km::app
