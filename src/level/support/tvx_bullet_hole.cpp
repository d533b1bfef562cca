#include "level/support/tvx_bullet_hole.h"

#include "platform/core/engine.h"

namespace Tavix {

void TVXBulletHole::on_start() {
  km::random_source& r = km::eng().random();
  tf().set_local_euler_angles(km::vec3(0.0f, 0.0f, r.range(rotationRange.x, rotationRange.y)));
  tf().set_local_scale(tf().local_scale() * r.range(scaleRange.x, scaleRange.y));
  start_routine("ScaleOut", ScaleOut());
}

km::routine TVXBulletHole::ScaleOut() {
  km::engine& e = km::eng();
  co_await km::wait_seconds{scaleOutDelay};
  while (tf().local_scale().x > 0.0f) {
    const km::vec3 s = km::lerp(tf().local_scale(), km::vec3(0.0f), scaleOutSpeed * e.time().delta_time);
    // A shrinking share of a float never quite reaches 0; far below what can be seen it is 0.
    tf().set_local_scale(km::magnitude(s) < 1e-6f ? km::vec3(0.0f) : s);
    co_await km::wait_seconds{e.time().delta_time};
  }
}

}  // namespace Tavix
