// What the game believes about the machine it runs on: platform, build kind and screen.
// Each engine holds one (km::service<platform_info>()); the application sets it from its
// command line, a window updates the screen size.
#pragma once

#include <string_view>

namespace km {

enum class platform_kind { desktop, android };
enum class build_kind { debug, release };

struct platform_info {
  platform_kind platform = platform_kind::android;  // a touch game: phone paths by default
  build_kind build = build_kind::release;
  int screen_width = 1280;  // pixels
  int screen_height = 720;  // pixels
  bool headless = false;

  bool is_mobile() const { return platform == platform_kind::android; }
  bool is_debug_build() const { return build == build_kind::debug; }
};

}  // namespace km
