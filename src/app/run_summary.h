// The few lines a person reads at the end of a headless run: which level, how it ended, and
// the player's kills, head shots, accuracy, coins and time.
#pragma once

#include <string>

namespace km::app {

class game_session;

std::string run_summary(game_session& session);

}  // namespace km::app
