#include "app/demo_script.h"

namespace km::app {

std::string_view demo_script() {
  return R"(# Built-in demo: the engine running headless for a few seconds of game time.
log mark
frames 1
expect frame == 1
seconds 2
expect frame >= 121
static set Time.time_scale 0.5
expect time_scale == 0.5
seconds 1
static set Time.time_scale 1
expect static Time.time_scale == 1
)";
}

}  // namespace km::app
