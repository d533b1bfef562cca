// The game binary's command line.
#pragma once

#include <iosfwd>

namespace km::app {

// Parses the arguments and runs the game; returns the process exit code
// (0 success, 1 a failed scenario, 2 bad arguments or a malformed script, 3 nothing to run on).
int run_cli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace km::app
