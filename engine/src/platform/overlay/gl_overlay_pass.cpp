// Draws the overlay's ImGui draw data with GL 3.3 on the frame's own target, after the UI
// canvases (overlay pass 200). Our own small renderer rather than ImGui's GL3 backend: that
// one loads GL through a loader of its own beside libepoxy, while this one uses the engine's
// loader and GL helpers and uploads textures into the same slots the renderer and the UI pass
// use, so a picture shared with a mesh or an image is uploaded once.
#include <algorithm>
#include <cstddef>
#include <memory>

#include <epoxy/gl.h>

#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/overlay/overlay_impl.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_vertex_stream.h"
#include "platform/render/renderer.h"
#include "platform/render/world.h"

namespace km::overlay {

namespace {

constexpr const char* placement = R"(
uniform vec2 u_screen_size;
layout(location = 0) in vec2 a_position;
// ImGui's pixels count from the top left.
vec4 placed() {
  return vec4(a_position.x / u_screen_size.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen_size.y * 2.0, 0.0, 1.0);
}
)";

constexpr render::gl::vertex_attribute attributes[] = {
    render::gl::vertex_attribute::floats(2, offsetof(ImDrawVert, pos)),
    render::gl::vertex_attribute::floats(2, offsetof(ImDrawVert, uv)),
    render::gl::vertex_attribute::colour_bytes(offsetof(ImDrawVert, col)),
};

static_assert(sizeof(ImDrawIdx) == 2, "the pass draws 16-bit indices");

class gl_overlay_pass {
 public:
  gl_overlay_pass() = default;
  gl_overlay_pass(const gl_overlay_pass&) = delete;
  gl_overlay_pass& operator=(const gl_overlay_pass&) = delete;
  // GL names are left to the context, which the renderer lets go before its passes.
  ~gl_overlay_pass() = default;

  // `glyphs` is the font atlas: sampled bilinearly without mipmaps, since text is drawn
  // scaled from its baked size.
  void draw(const ImDrawData& data, const texture* glyphs);

 private:
  bool ensure_objects();

  std::uint64_t context_ = 0;
  bool broken_ = false;
  GLuint program_ = 0, white_ = 0;
  render::gl::vertex_stream stream_;
  GLint screen_size_location_ = -1;
};

bool gl_overlay_pass::ensure_objects() {
  const std::uint64_t live = render::detail::live_context();
  if (live == 0) return false;
  if (context_ != live) {  // a new context (a window reopened): the old names went with the old one
    program_ = white_ = 0;
    stream_.forget();
    broken_ = false;
    context_ = live;
  }
  if (broken_) return false;
  if (program_) return true;
  std::string error;
  program_ = render::gl::build_picture_program(placement, "overlay", error);
  if (!program_) {
    log::error("the overlay shaders cannot be built, so no overlay is drawn: {}", error);
    broken_ = true;
    return false;
  }
  screen_size_location_ = glGetUniformLocation(program_, "u_screen_size");
  stream_.create({sizeof(ImDrawVert), attributes}, true);
  white_ = render::gl::make_white_texture();
  return true;
}

void gl_overlay_pass::draw(const ImDrawData& data, const texture* glyphs) {
  if (data.CmdListsCount == 0 || data.TotalVtxCount == 0 || !ensure_objects()) return;
  const int width = std::max(1, service<platform_info>()->screen_width),
            height = std::max(1, service<platform_info>()->screen_height);
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glUniform2f(screen_size_location_, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  stream_.bind();

  const ImVec2 origin = data.DisplayPos;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    stream_.stream(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    stream_.stream_indices(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (int c = 0; c < list.CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list.CmdBuffer[c];
      if (cmd.UserCallback) continue;  // none of ours; ImGui's reset marker needs nothing here
      const float x0 = std::max(cmd.ClipRect.x - origin.x, 0.0f), y0 = std::max(cmd.ClipRect.y - origin.y, 0.0f);
      const float x1 = std::min(cmd.ClipRect.z - origin.x, static_cast<float>(width));
      const float y1 = std::min(cmd.ClipRect.w - origin.y, static_cast<float>(height));
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      // Scissor boxes count from the bottom left.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      const texture* t = overlay_system::impl::texture_of(cmd.GetTexID());
      glBindTexture(
          GL_TEXTURE_2D,
          t ? render::gl::shared_texture(*t, context_, white_, t == glyphs ? GL_LINEAR : GL_NEAREST) : white_);
      glDrawElementsBaseVertex(
          GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_SHORT,
          reinterpret_cast<const void*>(static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
          static_cast<GLint>(cmd.VtxOffset));
    }
  }

  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace

namespace detail {

void install_gl_pass(overlay_system& o, render::render_system& r, std::weak_ptr<bool> alive) {
  auto pass = std::make_shared<gl_overlay_pass>();
  r.add_overlay_pass(render::render_system::overlay_pass_order,
                     [&o, alive = std::move(alive), pass](render::render_system&) {
                       if (!alive.lock()) return;
                       o.finish_frame();
                       ImGuiContext* previous = ImGui::GetCurrentContext();
                       ImGui::SetCurrentContext(o.details().context);
                       if (const ImDrawData* data = ImGui::GetDrawData(); data && data->Valid)
                         pass->draw(*data, o.details().font_texture.get());
                       ImGui::SetCurrentContext(previous);
                     });
}

}  // namespace detail

}  // namespace km::overlay
