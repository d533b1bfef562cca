/*
 * Hands out two strings the build sets through macros, KM_VERSION and KM_DEFAULT_BUILD_KIND.
 */
#include "app/build_info.h"

namespace km::app {

std::string_view version() { return KM_VERSION; }
std::string_view default_build_kind() { return KM_DEFAULT_BUILD_KIND; }

}  // namespace km::app
