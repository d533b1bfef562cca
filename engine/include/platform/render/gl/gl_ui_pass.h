// Draws the UI layer's draw list with GL after the cameras of each frame.
#pragma once

namespace km::render {

class render_system;

// Overlay order of the UI canvases (below the immediate-mode overlay at 200).
inline constexpr int ui_pass_order = 100;

// Adds the UI pass to `r`, once both it and the UI system exist; the pass reads
// km::service<ui::ui_system>() each frame, so it draws nothing while no UI system is alive. On the
// null renderer it only logs that nothing will be drawn. A quad's `external` texture must point at
// a km::texture (a camera's render_texture, or any texture the renderer may upload).
void install_gl_ui_pass(render_system& r);

}  // namespace km::render
