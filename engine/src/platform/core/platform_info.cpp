/*
 * Holds the single platform_info, built on the first call to platform().
 */
#include "platform/core/platform_info.h"

namespace km {

platform_info& platform() {
  static platform_info info;
  return info;
}

}  // namespace km
