// The UI pass: one vertex upload per frame, one draw call per batch of the UI draw list. It
// keeps its own GPU copies of UI pictures (keyed by picture id, refreshed by version) because
// pictures are UI objects the renderer knows nothing about.
#include "platform/render/gl/gl_ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_vertex_stream.h"
#include "platform/render/gl/ui_cover.h"
#include "platform/render/render.h"
#include "platform/render/world.h"
#include "platform/ui/ui_system.h"

namespace km::render {

namespace {

constexpr const char* ui_placement = R"(
uniform mat4 u_projection;
layout(location = 0) in vec3 a_position;
vec4 placed() { return u_projection * vec4(a_position, 1.0); }
)";

struct ui_vertex {
  float position[3];
  float uv[2];
  float colour[4];  // floats: tints above 1 (HDR-ish flashes) must not wrap
};

constexpr gl::vertex_attribute ui_attributes[] = {
    gl::vertex_attribute::floats(3, offsetof(ui_vertex, position)),
    gl::vertex_attribute::floats(2, offsetof(ui_vertex, uv)),
    gl::vertex_attribute::floats(4, offsetof(ui_vertex, colour)),
};

// A picture not drawn for this many frames loses its GPU copy: pictures give no notice when
// they die, and a glyph atlas or sprite in use is seen every frame.
constexpr std::uint64_t unused_frames_before_free = 600;

// Screen-space quads of a picture at least this many pixels are drawn over their picture's cover
// only: below it the cut would save less than it costs (glyphs, icons).
constexpr float least_thinned_area = 128.0f * 128.0f;

class gl_ui_pass {
 public:
  gl_ui_pass() = default;
  gl_ui_pass(const gl_ui_pass&) = delete;
  gl_ui_pass& operator=(const gl_ui_pass&) = delete;
  // GL names are left to the context: by the time the render system's passes are destroyed the
  // renderer has already let its context go.
  ~gl_ui_pass() = default;

  void run();

 private:
  bool ensure_objects();
  void forget_objects();
  GLuint picture_texture(const ui::picture& p);
  GLuint texture_for(const ui::draw_texture& t);
  const std::vector<detail::uv_box>& cover_of(const ui::picture& p);
  void thin(const ui::draw_list& list);
  void draw_canvas(const ui::draw_list& list, const ui::draw_canvas& c, const mat4& projection);
  void free_unused();

  struct picture_copy {
    GLuint name = 0;
    std::uint64_t version = 0;
    std::uint64_t last_used = 0;
    std::vector<detail::uv_box> cover;
    std::uint64_t cover_version = 0;
  };

  std::uint64_t context_ = 0;
  bool broken_ = false;
  GLuint program_ = 0, white_ = 0;
  gl::vertex_stream stream_;
  GLint projection_location_ = -1;
  std::unordered_map<std::uint64_t, picture_copy> pictures_;
  std::vector<ui_vertex> vertices_;
  // This frame's quads as drawn (see thin()), and where each of the list's quads starts in them.
  std::vector<ui::draw_quad> drawn_;
  std::vector<std::size_t> drawn_start_;
  std::vector<char> in_world_;
  std::uint64_t frames_ = 0;
  bool reported_bad_list_ = false;
};

void gl_ui_pass::forget_objects() {
  program_ = white_ = 0;
  stream_.forget();
  pictures_.clear();
}

bool gl_ui_pass::ensure_objects() {
  const std::uint64_t live = detail::live_context();
  if (live == 0) return false;
  // Another context (a window reopened): what was made on the old one is gone with it.
  if (context_ != live) {
    forget_objects();
    broken_ = false;
    context_ = live;
  }
  if (broken_) return false;
  if (program_) return true;
  std::string error;
  program_ = gl::build_picture_program(ui_placement, "ui", error);
  if (!program_) {
    log::error("the UI shaders cannot be built, so no UI is drawn: {}", error);
    broken_ = true;
    return false;
  }
  projection_location_ = glGetUniformLocation(program_, "u_projection");
  stream_.create({sizeof(ui_vertex), ui_attributes});

  white_ = gl::make_white_texture();
  return true;
}

GLuint gl_ui_pass::picture_texture(const ui::picture& p) {
  picture_copy& copy = pictures_[p.id()];
  copy.last_used = frames_;
  if (copy.name && copy.version == p.version()) return copy.name;
  const std::size_t expected = static_cast<std::size_t>(p.width()) * static_cast<std::size_t>(p.height()) * 4u;
  if (p.width() <= 0 || p.height() <= 0 || p.pixels().size() != expected) {
    if (copy.version != p.version())
      log::error("a UI picture of {}x{} pixels holds {} bytes, not {}; it is drawn white", p.width(), p.height(),
                 p.pixels().size(), expected);
    copy.version = p.version();
    return copy.name ? copy.name : white_;
  }
  if (!copy.name) glGenTextures(1, &copy.name);
  glBindTexture(GL_TEXTURE_2D, copy.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width(), p.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, p.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  copy.version = p.version();
  return copy.name;
}

const std::vector<detail::uv_box>& gl_ui_pass::cover_of(const ui::picture& p) {
  picture_copy& copy = pictures_[p.id()];
  if (copy.cover_version != p.version()) {
    copy.cover = detail::picture_cover(p.width(), p.height(), p.pixels());
    copy.cover_version = p.version();
  }
  return copy.cover;
}

// Quads that cannot change a pixel (no alpha) are left out, and large screen-space pictures are
// cut to their cover: a full-screen vignette blends only its visible rim.
void gl_ui_pass::thin(const ui::draw_list& list) {
  in_world_.assign(list.quads.size(), 0);
  for (const ui::draw_canvas& c : list.canvases) {
    if (!c.world_space) continue;
    for (std::size_t b = c.first_batch; b < static_cast<std::size_t>(c.first_batch) + c.batch_count; ++b) {
      const ui::draw_batch& batch = list.batches[b];
      for (std::size_t q = batch.first_quad; q < static_cast<std::size_t>(batch.first_quad) + batch.quad_count; ++q)
        in_world_[q] = 1;
    }
  }
  drawn_.clear();
  drawn_start_.resize(list.quads.size() + 1);
  for (std::size_t i = 0; i < list.quads.size(); ++i) {
    drawn_start_[i] = drawn_.size();
    const ui::draw_quad& q = list.quads[i];
    if (!(q.tint.a > 0.0f)) continue;
    const vec3 across = q.corners[1] - q.corners[0], up = q.corners[3] - q.corners[0];
    const float area = std::abs(across.x * up.y - across.y * up.x);
    if (!in_world_[i] && q.texture.image && !q.texture.external && area >= least_thinned_area)
      detail::append_covered(q, cover_of(*q.texture.image), drawn_);
    else
      drawn_.push_back(q);
  }
  drawn_start_[list.quads.size()] = drawn_.size();
}

GLuint gl_ui_pass::texture_for(const ui::draw_texture& t) {
  if (t.external) return gl::shared_texture(*static_cast<const texture*>(t.external), context_, white_);
  if (t.image) return picture_texture(*t.image);
  return white_;
}

void gl_ui_pass::free_unused() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (frames_ - it->second.last_used > unused_frames_before_free) {
      if (it->second.name) glDeleteTextures(1, &it->second.name);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void gl_ui_pass::draw_canvas(const ui::draw_list& list, const ui::draw_canvas& c, const mat4& projection) {
  glUniformMatrix4fv(projection_location_, 1, GL_FALSE, &projection[0][0]);
  const std::size_t end_batch = static_cast<std::size_t>(c.first_batch) + c.batch_count;
  for (std::size_t b = c.first_batch; b < end_batch && b < list.batches.size(); ++b) {
    const ui::draw_batch& batch = list.batches[b];
    const std::size_t first = drawn_start_[batch.first_quad], end = drawn_start_[batch.first_quad + batch.quad_count];
    if (end == first) continue;
    if (batch.clip >= 0 && static_cast<std::size_t>(batch.clip) < list.clips.size()) {
      const rect& r = list.clips[static_cast<std::size_t>(batch.clip)];
      const GLint x = static_cast<GLint>(std::floor(r.x)), y = static_cast<GLint>(std::floor(r.y));
      const GLint x1 = static_cast<GLint>(std::ceil(r.x + r.width)), y1 = static_cast<GLint>(std::ceil(r.y + r.height));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, std::max(0, x1 - x), std::max(0, y1 - y));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, texture_for(batch.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6u), static_cast<GLsizei>((end - first) * 6u));
  }
}

// Batches that point past the quads would read stale vertices; such a list is not drawn.
bool well_formed(const ui::draw_list& list) {
  for (const ui::draw_canvas& c : list.canvases)
    if (static_cast<std::size_t>(c.first_batch) + c.batch_count > list.batches.size()) return false;
  for (const ui::draw_batch& b : list.batches) {
    if (static_cast<std::size_t>(b.first_quad) + b.quad_count > list.quads.size()) return false;
    if (b.clip >= 0 && static_cast<std::size_t>(b.clip) >= list.clips.size()) return false;
  }
  return true;
}

void gl_ui_pass::run() {
  ui::ui_system* ui = km::service<ui::ui_system>();
  if (!ui) return;
  const ui::draw_list& list = ui->frame_draw_list();
  ++frames_;
  if (list.quads.empty() || !ensure_objects()) return;
  if (!well_formed(list)) {
    if (!reported_bad_list_)
      log::error(
          "the UI draw list of frame {} has batches outside its quads or clips; "
          "it is not drawn (reported once)",
          list.frame);
    reported_bad_list_ = true;
    return;
  }

  thin(list);
  vertices_.clear();
  vertices_.reserve(drawn_.size() * 6u);
  for (const ui::draw_quad& q : drawn_) {
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      const auto i = static_cast<std::size_t>(corner);
      const vec3& p = q.corners[i];
      const vec2& uv = q.uv[i];
      vertices_.push_back({{p.x, p.y, p.z}, {uv.x, uv.y}, {q.tint.r, q.tint.g, q.tint.b, q.tint.a}});
    }
  }

  const int width = std::max(1, service<platform_info>()->screen_width),
            height = std::max(1, service<platform_info>()->screen_height);
  glViewport(0, 0, width, height);
  glUseProgram(program_);
  stream_.bind();
  stream_.stream(vertices_);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);

  camera* main = camera::main();
  const bool world_visible = main && !main->target_texture() && main->is_active_and_enabled();
  const mat4 screen = orthographic(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  for (const ui::draw_canvas& c : list.canvases) {
    if (c.world_space) {
      if (!world_visible) continue;
      // The main camera's own rectangle and depth: world canvases hide behind nearer geometry.
      const rect pr = main->pixel_rect();
      glViewport(static_cast<GLint>(std::lround(pr.x)), static_cast<GLint>(std::lround(pr.y)),
                 std::max(1, static_cast<GLsizei>(std::lround(pr.width))),
                 std::max(1, static_cast<GLsizei>(std::lround(pr.height))));
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      draw_canvas(list, c, main->projection_matrix() * main->world_to_camera_matrix());
    } else {
      glViewport(0, 0, width, height);
      glDisable(GL_DEPTH_TEST);
      draw_canvas(list, c, screen);
    }
  }

  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  free_unused();
}

}  // namespace

void install_gl_ui_pass(render_system& r) {
  if (!r.draws()) {
    log::info("the UI pass is not installed: this renderer draws nothing");
    return;
  }
  auto pass = std::make_shared<gl_ui_pass>();
  r.add_overlay_pass(ui_pass_order, [pass](render_system&) { pass->run(); });
}

}  // namespace km::render
