// The script the game runs when there is nothing else to show: a short headless tour.
#pragma once

#include <string_view>

namespace km::app {

std::string_view demo_script();

}  // namespace km::app
