// What the game believes about the machine it runs on: platform, build kind and screen.
// Set once by the application from its command line; read by game code.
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

platform_info& platform();

}  // namespace km
