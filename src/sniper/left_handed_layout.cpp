#include "sniper/left_handed_layout.h"

#include "frontend/settings_comfort.h"
#include "platform/ui/rect_transform.h"

namespace kestrelmoor {

void left_handed_layout::on_start() {
  if (comfort::left_handed()) mirror();
}

void left_handed_layout::mirror() {
  if (mirrored) return;
  mirrored = true;
  for (km::transform* child : tf().children()) {
    auto* rt = child->owner().get_component<km::ui::rect_transform>();
    if (!rt) continue;
    const km::vec2 lo = rt->anchor_min();
    const km::vec2 hi = rt->anchor_max();
    // On the middle line (the score, the cartridge row) a control belongs to neither hand.
    if (lo.x + hi.x == 1.0f) continue;
    const km::vec2 pos = rt->anchored_position();
    rt->set_anchors({1.0f - hi.x, lo.y}, {1.0f - lo.x, hi.y});
    rt->set_pivot({1.0f - rt->pivot().x, rt->pivot().y});
    rt->set_anchored_position({-pos.x, pos.y});
  }
}

}  // namespace kestrelmoor
