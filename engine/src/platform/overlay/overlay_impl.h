// Private to the overlay: the ImGui context and what the overlay keeps between frames. Only
// the overlay's own files include ImGui.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "platform/overlay/inspector.h"
#include "platform/overlay/overlay.h"

namespace km::overlay {

struct overlay_system::impl {
  ImGuiContext* context = nullptr;
  ImFont* ui_font = nullptr;    // the inspector and the stats panel, drawn at its own size
  ImFont* draw_font = nullptr;  // drawers' text, baked large and scaled down
  std::shared_ptr<texture> font_texture;

  struct function_drawer {
    std::uint64_t id;
    int order;
    drawer_fn fn;
  };
  std::vector<function_drawer> function_drawers;
  // Above every handle slot, so their widgets never share names with a component's.
  std::uint64_t next_function_id = std::uint64_t{1} << 40;

  // Pictures by content path, loaded once (a missing one stays the placeholder).
  std::unordered_map<std::string, std::shared_ptr<const texture>> pictures;
  // Textures this frame's draw data points at, kept alive until it is drawn.
  std::vector<std::shared_ptr<const texture>> frame_textures;
  // Drawers already told about a rectangle that is not a number.
  std::set<std::uint64_t> reported;
  bool reported_outside = false;

  inspector inspect;
  bool inspector_open = false;

  // Real-time frame rate over half-second windows.
  std::int64_t rate_since_ns = 0;
  std::int64_t last_frame_ns = 0;
  int rate_frames = 0;

  // The texture a draw command samples.
  static const texture* texture_of(ImTextureID id) { return static_cast<const texture*>(id); }
  ImTextureID keep(const std::shared_ptr<const texture>& t) {
    frame_textures.push_back(t);
    return const_cast<texture*>(t.get());
  }
};

namespace detail {
// Enabled overlay behaviours of active objects, in the order they were enabled.
std::vector<overlay_behaviour*>& drawers();
// Draws the finished frame's ImGui draw data with GL (gl_overlay_pass.cpp).
void install_gl_pass(overlay_system& o, render::render_system& r, std::weak_ptr<bool> alive);
}  // namespace detail

}  // namespace km::overlay
