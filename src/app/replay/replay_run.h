// `--replay FILE`: plays a recorded run back, headless or in a window, and ends with the same
// summary a headless run prints.
#pragma once

#include <iosfwd>
#include <string>

#include "app/game_session.h"

namespace km::app {

struct replay_run_options {
  std::string file;
  // The window, the content folder and the stats come from the command line; everything the
  // run depends on comes from the file.
  session_options session;
  std::string screenshot;
  std::string dump_scene;
};

// 0 played to its end, 1 the run could not start, 2 a file that cannot be played back here,
// 3 no window could be opened.
int run_replay(const replay_run_options& options, std::ostream& out, std::ostream& err);

}  // namespace km::app
