// Small scene questions both halves of the bot ask: what a control calls, where it sits on the
// screen, and whether a struck collider belongs to a target.
#pragma once

#include <algorithm>
#include <string_view>

#include "platform/core/event_list.h"
#include "platform/core/game_object.h"
#include "platform/math/rect.h"
#include "platform/math/vec.h"
#include "platform/ui/rect_transform.h"

namespace km::app {

inline bool calls(const event_list& list, std::string_view method) {
  return std::any_of(list.persistent_calls().begin(), list.persistent_calls().end(),
                     [&](const event_call& c) { return c.method == method; });
}

// The middle of a control on the screen; the origin for an object that is not on a canvas.
inline vec2 centre_of(const game_object& o) {
  if (const auto* rt = o.get_component<ui::rect_transform>()) {
    const rect r = rt->screen_rect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }
  return {0.0f, 0.0f};
}

// `part` is `whole` or lies below it.
inline bool is_part_of(const game_object* part, const game_object& whole) {
  for (; part != nullptr; part = part->parent())
    if (part == &whole) return true;
  return false;
}

}  // namespace km::app
