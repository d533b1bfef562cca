// Recording and playing back through real sessions: what the input layer applied in each frame
// of a recorded run is what it applies in each frame of the replay, live input during a replay
// is not mixed in, the recorder writes over no existing file, and a replay of another build or
// other content is refused before it can drift.
#include "app/replay/replay_session.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../../temp_folder.h"
#include "app/build_info.h"
#include "app/game_session.h"
#include "app/replay/replay_identity.h"
#include "platform/core/log.h"

namespace km::app {
namespace {

namespace fs = std::filesystem;
using input::event;

// Recording and playback must start from the same options, so both sessions take them from here.
// The fixed seed 11 is also what the recorded header is checked against.
session_options headless_options() {
  session_options o;
  o.in_memory_profile = true;
  o.headless = true;
  o.seed = 11;
  return o;
}

// What the game can read of the input after a frame's sample.
std::string input_state(input::input_system& in) {
  // Turning the state into text lets a whole frame be compared at once, and a failure prints both
  // sides. The flags run together in the order held, went down, went up.
  std::string s = fmt::format("pointer {},{} keys z:{}{}{} lshift:{} mouse0:{}{}{} wheel {}", in.mouse_position().x,
                              in.mouse_position().y, in.get_key("z"), in.get_key_down("z"), in.get_key_up("z"),
                              in.get_key("left shift"), in.get_mouse_button(0), in.get_mouse_button_down(0),
                              in.get_mouse_button_up(0), in.mouse_scroll_delta().y);
  // Fingers are added in list order, so an extra, missing or reordered touch changes the text as
  // well.
  for (const input::touch& t : in.touches())
    s += fmt::format(" | finger {} {} at {},{} moved {},{}", t.finger_id, input::phase_name(t.phase), t.position.x,
                     t.position.y, t.delta_position.x, t.delta_position.y);
  return s;
}

// A few frames of hand-made input: a drag with a finger, a key held over frames, a click and a
// wheel notch, with frames of nothing between.
std::vector<std::vector<event>> scripted_input() {
  auto ev = [](event::kind k) {
    event e;
    e.type = k;
    return e;
  };
  // Frames 0, 4, 7, 9, 10 and 11 are never filled and stay empty, so the recording must also keep
  // frames in which nothing happened.
  std::vector<std::vector<event>> frames(12);
  event down = ev(event::kind::finger_down);
  down.finger = 5;
  down.finger_slot = 0;
  down.position = {100.5f, 200.25f};
  frames[1] = {down};
  event move = ev(event::kind::finger_move);
  // The same finger number 5 ties the press, the move and the release into one drag.
  move.finger = 5;
  move.position = {130.125f, 190.0f};
  frames[2] = {move};
  event key = ev(event::kind::key_down);
  key.key = "z";
  event up = ev(event::kind::finger_up);
  up.finger = 5;
  up.position = {131.0f, 189.0f};
  frames[3] = {key, up};
  event shift = ev(event::kind::key_down);
  shift.key = "left shift";
  // No event ever releases this key. Frame 8 brings the loss of focus while it is down, so
  // playback must also match whatever the input layer does with held keys then.
  frames[5] = {shift};
  event key_up = ev(event::kind::key_up);
  key_up.key = "z";
  event press = ev(event::kind::button_down);
  press.position = {400.0f, 300.0f};
  event release = ev(event::kind::button_up);
  release.position = {402.0f, 301.0f};
  // Press and release fall in the same frame, so the button's down and up have to be kept within
  // one sample.
  frames[6] = {key_up, press, release};
  event wheel = ev(event::kind::wheel);
  wheel.delta = {0.0f, -1.0f};
  frames[8] = {wheel, ev(event::kind::focus_lost)};
  return frames;
}

class ReplaySession : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_echo(false);
    // A fatal failure in SetUp skips the test body, so no test writes to paths built on an empty
    // folder name.
    ASSERT_FALSE(dir_.path().empty());
  }
  // The echo setting is shared by the process, so it is put back for the tests that follow.
  void TearDown() override { log::set_echo(true); }
  fs::path file(const char* name) const { return dir_.path() / name; }

  km_test::temp_folder dir_{"km_replay"};
};

TEST_F(ReplaySession, PlaysBackTheSameInputFrameByFrameWithoutTheLiveInput) {
  const auto input_frames = scripted_input();
  std::vector<std::string> recorded_states;
  {
    game_session a(headless_options());
    std::string why;
    auto rec = replay_recorder::create(file("run.kmreplay"), why);
    ASSERT_TRUE(rec) << why;
    // Must come before the first step, or the opening frames would be missing from the file.
    rec->begin(make_replay_header(a, 0, "none"), *a.input());
    for (const auto& frame : input_frames) {
      // Events go in before the step that samples them, and the state is read after it, so each
      // saved text belongs to the frame with the same index.
      for (const event& e : frame) a.input()->inject(e);
      a.step_frame();
      recorded_states.push_back(input_state(*a.input()));
    }
    // Writes the closing line; without it the file is refused on loading, as a later test shows.
    ASSERT_TRUE(rec->finish(why)) << why;
    EXPECT_EQ(rec->frames(), input_frames.size());
  }
  std::string why;
  auto r = load_replay(file("run.kmreplay"), why);
  ASSERT_TRUE(r) << why;
  EXPECT_EQ(r->header.seed, 11u);
  EXPECT_EQ(r->header.build_id, this_build_id());
  ASSERT_EQ(r->frames.size(), input_frames.size());
  // Checks that each event was stored in its own frame, which equal end states alone would not
  // prove.
  for (std::size_t i = 0; i < input_frames.size(); ++i)
    EXPECT_EQ(r->frames[i].events.size(), input_frames[i].size()) << "frame " << i;

  game_session b(headless_options());
  // The replay is moved into the player, so r must not be read after this line.
  replay_player player(std::move(*r));
  player.attach(*b.input());
  float dt = 0.0f;
  std::size_t i = 0;
  while (player.next_frame(dt)) {
    EXPECT_FLOAT_EQ(dt, headless_options().frame_time);
    // A stray live key: a replay carries only what was recorded.
    event stray;
    stray.type = event::kind::key_down;
    stray.key = "z";
    // The script holds "z" only from frame 3 to frame 6, so a live press that got through would
    // already show in frame 0.
    b.input()->inject(stray);
    // Steps the engine directly so that the frame length comes from the replay, not from the
    // session's own options.
    b.eng().frame(dt);
    // Guards the index below in case the player gives more frames than were recorded; the count
    // after the loop catches too few.
    ASSERT_LT(i, recorded_states.size());
    EXPECT_EQ(input_state(*b.input()), recorded_states[i]) << "frame " << i;
    ++i;
  }
  EXPECT_EQ(i, input_frames.size());
  EXPECT_EQ(player.frames_played(), input_frames.size());
}

TEST_F(ReplaySession, TheRecorderWritesOverNoExistingFile) {
  { std::ofstream(file("mine.txt")) << "the player's own notes\n"; }
  // Opening the link for writing would reach the file behind it, so the notes are read back
  // afterwards to prove they are untouched.
  fs::create_symlink(file("mine.txt"), file("link.kmreplay"));
  for (const char* name : {"mine.txt", "link.kmreplay"}) {
    std::string why;
    EXPECT_FALSE(replay_recorder::create(file(name), why)) << name;
    EXPECT_NE(why.find("exists already; name a new file"), std::string::npos) << why;
  }
  std::ifstream in(file("mine.txt"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "the player's own notes\n");
  std::string why;
  EXPECT_FALSE(replay_recorder::create(file("no/such/folder.kmreplay"), why));
  EXPECT_NE(why.find("--record cannot create"), std::string::npos) << why;
}

TEST_F(ReplaySession, AnUnfinishedRecordingReadsAsCutShort) {
  {
    game_session a(headless_options());
    std::string why;
    auto rec = replay_recorder::create(file("cut.kmreplay"), why);
    ASSERT_TRUE(rec) << why;
    // The recorder is declared after the session and so is destroyed first, while the input it was
    // given still exists.
    rec->begin(make_replay_header(a, 0, "none"), *a.input());
    a.step_frame();
    a.step_frame();
    // No finish(): the game stopped in the middle.
  }
  std::string why;
  EXPECT_FALSE(load_replay(file("cut.kmreplay"), why));
  EXPECT_NE(why.find("ends after frame 2 without its \"end\" line"), std::string::npos) << why;
  // Searching backwards from position 0 can match only at the start, so this means the message
  // begins with the path.
  EXPECT_EQ(why.rfind(file("cut.kmreplay").string(), 0), 0u) << "names the file: " << why;
}

TEST_F(ReplaySession, SaysWhenABuildOrTheContentDiffers) {
  replay_header h;
  h.game_version = std::string(version());
  h.build_id = this_build_id();
  h.content_digest = "00112233aabbccdd";
  // An empty answer means the replay fits. Each variant below changes one field of this matching
  // header, so its message can come only from that field.
  EXPECT_EQ(replay_mismatch(h, "00112233aabbccdd"), "");

  struct variant {
    const char* name;
    replay_header header;
    const char* says;
  };
  replay_header other_build = h;
  other_build.build_id = "deadbeef";
  replay_header other_version = h;
  other_version.game_version = "9.9.9";
  replay_header other_content = h;
  other_content.content_digest = "ffffffffffffffff";
  for (const variant& v : {variant{"build", other_build, "recorded by another build of the game"},
                           variant{"version", other_version, "recorded by another build of the game (version 9.9.9"},
                           variant{"content", other_content, "recorded with other content (digest ffffffffffffffff"}}) {
    const std::string m = replay_mismatch(v.header, "00112233aabbccdd");
    EXPECT_NE(m.find(v.says), std::string::npos) << v.name << ": " << m;
  }
}

TEST_F(ReplaySession, TheContentDigestFollowsEveryByteAndName) {
  const fs::path root = dir_.path() / "content";
  fs::create_directories(root / "scenes");
  // Replaces the whole file, and the stream closes at the end of the statement, so the bytes are
  // on disk before the next digest reads them. Binary mode keeps the text from being translated.
  auto put = [&](const char* rel, const char* text) { std::ofstream(root / rel, std::ios::binary) << text; };
  put("project.json", "{}");
  put("scenes/a.json", "[1, 2]");
  const std::string first = content_digest(root);
  EXPECT_EQ(content_digest(root), first);
  EXPECT_EQ(first.size(), 16u);

  put("scenes/a.json", "[1, 3]");
  const std::string byte_changed = content_digest(root);
  EXPECT_NE(byte_changed, first);
  put("scenes/a.json", "[1, 2]");
  EXPECT_EQ(content_digest(root), first) << "the same bytes again, the same digest";

  fs::rename(root / "scenes/a.json", root / "scenes/b.json");
  EXPECT_NE(content_digest(root), first) << "a renamed file";
  // Puts the old name back first; otherwise the next check would pass because of the rename, not
  // because of the empty file.
  fs::rename(root / "scenes/b.json", root / "scenes/a.json");
  // An empty file adds no bytes, so the digest can change only if it takes in names as well.
  put("scenes/empty.json", "");
  EXPECT_NE(content_digest(root), first) << "a new empty file";
}

}  // namespace
}  // namespace km::app
