// How a run starts, the same way whether it is played, recorded or played back: straight into
// a level scene, or on a scene of the build list.
#pragma once

#include <iosfwd>
#include <string>

namespace km::app {

class game_session;

struct run_start {
  int level = 0;      // above 0: the level scene at this level number
  std::string scene;  // the scene to load
};

// The scene that plays the levels, as the menu sends the player there.
inline constexpr const char* level_scene = "1";

// Sent to a level, a new profile first gets every first value the boot scene would have
// written (without them the level would play silently), then the level number is set; then
// the scene loads. False when it does not load.
bool start_run(game_session& session, const run_start& start);

// Where a level number cannot be played: it is not built yet. Empty when it can; the content
// folder's menu decides (every level, when it keeps no list).
std::string level_problem(game_session& session, int level);

// The screenshot and the dump of the scene asked for at the end of a run; returns rc, or 1
// when rc was 0 and one of them could not be written.
int finish_run(game_session& session, const std::string& screenshot, const std::string& dump_scene, int rc,
               std::ostream& err);

}  // namespace km::app
