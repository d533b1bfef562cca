// The render layer's private bookkeeping: which cameras, renderers and lights are live (enabled
// on active objects), and GPU objects whose owners are gone, waiting for the GL backend to free
// them on its own context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/texture.h"

namespace km {
class camera;
class renderer;
class light;
}  // namespace km

namespace km::render::detail {

template <typename T>
struct live_list {
  std::vector<T*> items;
  void add(T* t) {
    if (t->registry_index != static_cast<std::size_t>(-1)) return;
    t->registry_index = items.size();
    items.push_back(t);
  }
  void remove(T* t) {
    const std::size_t i = t->registry_index;
    if (i == static_cast<std::size_t>(-1) || i >= items.size() || items[i] != t) return;
    items[i] = items.back();
    items[i]->registry_index = i;
    items.pop_back();
    t->registry_index = static_cast<std::size_t>(-1);
  }
};

struct world {
  live_list<camera> cameras;
  live_list<renderer> renderers;
  live_list<light> lights;
};
world& live();

enum class gpu_kind : std::uint8_t { texture, framebuffer, renderbuffer, buffer, vertex_array };
struct gpu_release {
  gpu_kind kind;
  std::uint32_t name;
};

// The serial of the GL context that is alive now (0 when none); a resource made on another
// context is uploaded again.
std::uint64_t& live_context();
// Names freed by destructors for the live context; the backend deletes them at its next frame.
std::vector<gpu_release>& release_queue();
void release(gpu_kind kind, const gpu_slot& slot);
void release_name(gpu_kind kind, std::uint32_t name, std::uint64_t context);

}  // namespace km::render::detail
