// The content check: loads every scene of the build list and every template file, resolving
// every reference, and lists every problem at once.
#pragma once

#include "platform/content/content_system.h"

namespace km::content {

error_list check_all_content(content_system& cs);

}  // namespace km::content
