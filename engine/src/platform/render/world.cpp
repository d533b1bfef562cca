/*
 * Holds the render layer's process-wide state in function-local statics, each built on first use,
 * and queues GPU names for deletion if their context is still the live one.
 */
#include "platform/render/world.h"

namespace km::render::detail {

world& live() {
  static world w;
  return w;
}

std::uint64_t& live_context() {
  static std::uint64_t serial = 0;
  return serial;
}

std::vector<gpu_release>& release_queue() {
  static std::vector<gpu_release> q;
  return q;
}

void release_name(gpu_kind kind, std::uint32_t name, std::uint64_t context) {
  // Names of a context that is gone died with it.
  if (name == 0 || context == 0 || context != live_context()) return;
  release_queue().push_back({kind, name});
}

// A framebuffer slot carries three names and a buffer slot may carry a vertex array in aux; unused
// names are zero and release_name drops them.
void release(gpu_kind kind, const gpu_slot& slot) {
  if (kind == gpu_kind::framebuffer) {
    release_name(gpu_kind::texture, slot.name, slot.context);
    release_name(gpu_kind::framebuffer, slot.aux, slot.context);
    release_name(gpu_kind::renderbuffer, slot.aux2, slot.context);
    return;
  }
  release_name(kind, slot.name, slot.context);
  if (kind == gpu_kind::buffer) release_name(gpu_kind::vertex_array, slot.aux, slot.context);
}

}  // namespace km::render::detail
