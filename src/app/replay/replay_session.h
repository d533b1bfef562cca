// Recording a run and playing it back: the recorder takes every frame's input where the input
// layer samples it and streams it to the file; the player reads a file, says when this game
// cannot play it back as it was recorded, and hands each frame its recorded length and events
// in place of the live ones.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/replay/replay_format.h"

namespace km {
class pref_store;
}

namespace km::app {

class game_session;
struct session_options;

// The header of a run about to start on `scene` (sent to `level`, or 0) in this session: the
// build, the content, the session's settings and the profile as it is now.
replay_header make_replay_header(game_session& session, int level, const std::string& scene);

class replay_recorder {
 public:
  // Creates `file`, which must not exist yet (the game writes over no file it did not make);
  // none, with `error` one line, when it cannot.
  static std::unique_ptr<replay_recorder> create(const std::filesystem::path& file, std::string& error);
  ~replay_recorder();
  replay_recorder(const replay_recorder&) = delete;
  replay_recorder& operator=(const replay_recorder&) = delete;

  // Writes the header and takes every sample of `in` from the next frame on.
  void begin(const replay_header& h, input::input_system& in);
  // The length of the frame about to run; the header's frame time until a window measures one.
  void set_frame_time(float dt) { dt_ = dt; }
  // Notes the bot starting and stopping in `session` (with these settings, the only ones the
  // run can start it with), so that a replay runs it at the same frames.
  void watch_bot(game_session& session, float skill, std::uint32_t seed);
  std::uint64_t frames() const { return frames_; }
  // Writes the closing line and closes the file; false, with `error`, when any write failed.
  bool finish(std::string& error);

 private:
  replay_recorder(std::FILE* f, std::filesystem::path path) : file_(f), path_(std::move(path)) {}
  void write(const std::string& text);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  input::input_system* input_ = nullptr;
  float dt_ = 0.0f;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
  game_session* bot_session_ = nullptr;
  replay_bot_change bot_;
  bool bot_seen_running_ = false;
};

// Reads a replay file (a regular file, within the size limit); none, with `error` one line
// naming the file, when it cannot be read or is not a well-formed replay.
std::optional<replay> load_replay(const std::filesystem::path& file, std::string& error);

// Why this game would not play the replay back as recorded (another build, other content),
// or empty when it would.
std::string replay_mismatch(const replay_header& h, const std::string& this_content_digest);

// The session settings the replay was recorded with, on a profile kept in memory.
void apply_replay_options(const replay_header& h, session_options& options);
// Puts the recorded profile values into `prefs` (a profile kept in memory, empty).
void restore_replay_profile(const replay_header& h, pref_store& prefs);

class replay_player {
 public:
  explicit replay_player(replay r) : replay_(std::move(r)) {}
  ~replay_player();
  replay_player(const replay_player&) = delete;
  replay_player& operator=(const replay_player&) = delete;

  // From the next frame on, each sample of `in` gets the recorded events instead of the live
  // ones; only the window's close button still reaches the game.
  void attach(input::input_system& in);
  // The next frame's recorded length, and the bot's change before it; false when every frame
  // has been played.
  bool next_frame(float& dt, std::optional<replay_bot_change>* bot = nullptr);
  std::size_t frames_played() const { return played_; }
  const replay& data() const { return replay_; }

 private:
  replay replay_;
  input::input_system* input_ = nullptr;
  std::size_t played_ = 0;
};

}  // namespace km::app
