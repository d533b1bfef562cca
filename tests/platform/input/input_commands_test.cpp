// The runner's input commands drive the same sampling as devices: what a script injects is
// what game code reads frame by frame.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenario_runner.h"
#include "platform/core/log.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"

namespace km::app {
// Runs short input scripts against a headless game session and compares the outcome with what a
// component inside that session saw. run() feeds the text to a scenario_runner, the script's own
// commands advance the frames, and the probe appends one entry per update. The runner's result
// tells three outcomes apart: 0 for a script that ran, 1 for a command that failed while running,
// and 2 for a script refused as malformed. The printed output carries the reason.
void install_input_commands(scenario_runner& r);
}

namespace km::input {
namespace {

// Writes down, every frame, what game code would read.
class input_probe : public behaviour {
  KM_COMPONENT(input_probe, behaviour)
 public:
  void on_update() override {
    const input_system& in = *km::service<input_system>();
    std::string line;
    for (const touch& t : in.touches())
      line += fmt::format("{}:{}@{},{} ", t.finger_id, phase_name(t.phase), t.position.x, t.position.y);
    if (in.get_key_down("left shift")) line += "shift-down ";
    if (in.get_key_up("left shift")) line += "shift-up ";
    if (in.get_mouse_button_down(1)) line += "right-down ";
    if (in.get_mouse_button_up(1)) line += "right-up ";
    // Each part ends in a space, so the last character is cut. A frame without input becomes "-"
    // and still takes its place in the list, which keeps the index equal to the frame number.
    frames.push_back(line.empty() ? "-" : line.substr(0, line.size() - 1));
  }
  std::vector<std::string> frames;
};

class InputCommands : public ::testing::Test {
 protected:
  InputCommands() {
    log::set_echo(false);
    options_.in_memory_profile = true;
  }
  // The echo switch is shared by the whole process, so it is turned back on for the tests that
  // follow.
  ~InputCommands() override { log::set_echo(true); }

  // Clears the output but keeps the session, so out_ holds only the latest script's text while the
  // probe's frames would add up over several calls.
  int run(std::string_view script) {
    out_.str("");
    app::scenario_runner r(session_, out_);
    return r.run_text(script);
  }

  app::session_options options_;
  app::game_session session_{options_};
  // The session's own input system: a game has exactly one.
  input_system& in_ = *session_.input();
  input_probe* probe_ = session_.eng().create_object("probe").add_component<input_probe>();
  std::ostringstream out_;
};

TEST_F(InputCommands, TapIsBeganThenEnded) {
  // One command gives two frames of input: the lift shows a frame after the press, and the third
  // frame is quiet.
  ASSERT_EQ(run("tap 100 200\nframes 3\n"), 0) << out_.str();
  EXPECT_EQ(probe_->frames, (std::vector<std::string>{"0:began@100,200", "0:ended@100,200", "-"}));
}

TEST_F(InputCommands, TouchesNameTheirFingers) {
  ASSERT_EQ(run("touch 3 began 10 10\nframes 1\ntouch 0 began 50 50\ntouch 3 moved 12 14\nframes 1\n"
                "touch 3 ended 12 14\nframes 1\n"),
            0)
      << out_.str();
  // Touches are listed by finger id, not by age: finger 0 began later but comes before finger 3.
  // It also reads stationary in the last frame without a command of its own.
  EXPECT_EQ(probe_->frames, (std::vector<std::string>{"3:began@10,10", "0:began@50,50 3:moved@12,14",
                                                      "0:stationary@50,50 3:ended@12,14"}));
}

TEST_F(InputCommands, DragMovesEvenlyOverItsFrames) {
  // 0.05 s at 60 frames per second: 3 moves of 10 pixels, then the lift on the frame after.
  ASSERT_EQ(run("drag 0 0 30 0 0.05\nframes 1\n"), 0) << out_.str();
  // The drag steps four frames itself, the press and three moves; the lift only becomes visible
  // through the extra "frames 1".
  EXPECT_EQ(probe_->frames,
            (std::vector<std::string>{"0:began@0,0", "0:moved@10,0", "0:moved@20,0", "0:moved@30,0", "0:ended@30,0"}));
}

TEST_F(InputCommands, KeysAndButtons) {
  // "press" is a down and an up in one command, so shift-up follows in the second frame by itself.
  // The mouse button goes down as "right" and up as 1, which name the same button.
  ASSERT_EQ(run("key \"left shift\" press\nmouse right down 5 5\nframes 1\nmouse 1 up 5 5\nframes 1\n"), 0)
      << out_.str();
  EXPECT_EQ(probe_->frames, (std::vector<std::string>{"shift-down right-down", "shift-up right-up"}));
}

TEST_F(InputCommands, MoveSetsThePointer) {
  ASSERT_EQ(run("move 640 360\nframes 1\n"), 0) << out_.str();
  EXPECT_EQ(in_.mouse_position(), vec2(640, 360));
}

TEST_F(InputCommands, HeadlessScreenshotFailsWithTheReason) {
  // A headless session draws through the null renderer.
  EXPECT_EQ(run("screenshot shot.png\n"), 1);
  EXPECT_NE(out_.str().find("a headless run draws no pictures"), std::string::npos) << out_.str();
}

struct malformed_line {
  const char* line;
  const char* reason;
};

class InputCommandsMalformed : public InputCommands, public ::testing::WithParamInterface<malformed_line> {};

TEST_P(InputCommandsMalformed, IsRefusedBeforeAnyFrame) {
  // The valid "frames 1" comes first on purpose: a runner that executed line by line would have
  // recorded a frame before reaching the bad line.
  EXPECT_EQ(run(std::string("frames 1\n") + GetParam().line + "\n"), 2);
  EXPECT_NE(out_.str().find(GetParam().reason), std::string::npos) << out_.str();
  EXPECT_TRUE(probe_->frames.empty());
}

// Covers missing arguments, words where numbers belong, and values out of range. A negative drag
// time gets the same reason as a missing one.
const malformed_line malformed_lines[] = {
    {"tap 100", "tap needs X Y"},
    {"tap a b", "tap needs X Y"},
    {"touch 40 began 1 1", "ID 0 to 31"},
    {"touch 1 wiggled 1 1", "'wiggled' is not a touch phase"},
    {"drag 0 0 10 10", "drag needs X1 Y1 X2 Y2 SECONDS"},
    {"drag 0 0 10 10 -1", "drag needs X1 Y1 X2 Y2 SECONDS"},
    {"key z sideways", "key needs NAME down|up|press"},
    {"mouse 5 down 1 1", "'5' is not a mouse button"},
    {"move 1", "move needs X Y"},
    {"screenshot", "screenshot needs a FILE"},
};

INSTANTIATE_TEST_SUITE_P(Input, InputCommandsMalformed, ::testing::ValuesIn(malformed_lines));

}  // namespace
}  // namespace km::input
