// The GL 3.3 core renderer. Every camera draws into the frame's own framebuffer (or its target
// texture), then the screen pass, then one blit to the window: the last frame stays readable
// for screenshots at any time.
//
// Index: [programs] shader files, [resources] uploads of meshes, textures and targets,
// [frame] the frame order, [shadows] the sun's shadow map, [camera] one camera's pass,
// [batches] grouping and instanced draws, [billboards] particles, [screen] screen quads,
// [read back] screenshots.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_vertex_stream.h"
#include "platform/render/render.h"
#include "platform/render/render_scale.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/world.h"
#include "platform/ui/ui_system.h"

namespace km::render {

namespace {

using clock_type = std::chrono::steady_clock;

// [programs]
std::optional<std::string> read_text(const std::filesystem::path& p) {
  // Opened in binary mode, so the text arrives byte for byte, with no newline translation. A file
  // that cannot be opened gives nullopt; an empty one that opens gives an empty string, so the
  // caller can tell the two apart.
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `defines` go after the #version line of both stages: the variant `variant` of one shader file.
GLuint build_program(const std::filesystem::path& folder, const std::string& base, std::string& error,
                     const std::string& defines = {}, const std::string& variant = {}) {
  // Both stages are read before either is judged. When both are unreadable the message names the
  // .vert file, because vs_text is what picks the extension.
  auto vs_text = read_text(folder / (base + ".vert"));
  auto fs_text = read_text(folder / (base + ".frag"));
  if (!vs_text || !fs_text) {
    error = "the shader " + (folder / (base + (vs_text ? ".frag" : ".vert"))).string() +
            " cannot be read (is the content folder complete?)";
    return 0;
  }
  // GLSL wants #version ahead of other code, so the defines go just after the first newline. With
  // "#version 330 core\n" the newline is at index 17 and the insertion at 18. This relies on
  // #version being the file's first line, and on `defines` ending in a newline of its own. A text
  // without a newline gets them at its end.
  if (!defines.empty()) {
    for (std::string* text : {&*vs_text, &*fs_text}) {
      const std::size_t line_end = text->find('\n');
      text->insert(line_end == std::string::npos ? text->size() : line_end + 1, defines);
    }
  }
  // The variant only changes the name used in messages: base "mesh" with variant "soft shadows"
  // reports as "mesh (soft shadows)", which tells apart the three programs built from the same two
  // files.
  return gl::build_program(*vs_text, *fs_text, variant.empty() ? base : base + " (" + variant + ")", error);
}

// The per-object mesh shader's uniform locations. Locations belong to one linked program, so the
// plain, soft and hard variants each hold their own set and cannot share one. The locations hold
// no meaningful value until locate() has run.
struct mesh_program {
  GLuint id = 0;
  GLint view_projection, uv_transform, kind, color, emission, tint, main_tex, camera_position, ambient, sun_direction,
      sun_color, point_count, point_position_range, point_color, fog;
  // The shadowed variant's own (-1 in the plain one, where setting them does nothing).
  GLint shadow_matrix, shadow_map, shadow_normal_offset, shadow_reach, shadow_params;
  // Needs `id` to be a linked program. A uniform that the variant lacks, or that its compiler
  // dropped as unused, comes back as -1, and GL ignores values set at -1, so set_scene_uniforms
  // needs no test for each name.
  void locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    view_projection = u("u_view_projection");
    uv_transform = u("u_uv_transform");
    kind = u("u_kind");
    color = u("u_color");
    emission = u("u_emission");
    tint = u("u_tint");
    main_tex = u("u_main_tex");
    camera_position = u("u_camera_position");
    ambient = u("u_ambient");
    sun_direction = u("u_sun_direction");
    sun_color = u("u_sun_color");
    point_count = u("u_point_count");
    point_position_range = u("u_point_position_range");
    point_color = u("u_point_color");
    fog = u("u_fog");
    shadow_matrix = u("u_shadow_matrix");
    shadow_map = u("u_shadow_map");
    shadow_normal_offset = u("u_shadow_normal_offset");
    shadow_reach = u("u_shadow_reach");
    shadow_params = u("u_shadow_params");
  }
};

// The depth-only program of the sun's map. It needs one uniform, since each caster's model matrix
// arrives as an instance attribute, as it does for the mesh program.
struct shadow_program {
  GLuint id = 0;
  GLint light_view_projection;
  void locate() { light_view_projection = glGetUniformLocation(id, "u_light_view_projection"); }
};

// Uniforms of the sky, which is drawn as one triangle without a vertex buffer. The inverse matrix
// turns clip-space positions back into view directions in world space.
struct sky_program {
  GLuint id = 0;
  GLint inverse_view_projection, sky, horizon, ground, exponent, sun_direction, sun_color;
  void locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    inverse_view_projection = u("u_inverse_view_projection");
    sky = u("u_sky");
    horizon = u("u_horizon");
    ground = u("u_ground");
    exponent = u("u_exponent");
    sun_direction = u("u_sun_direction");
    sun_color = u("u_sun_color");
  }
};

// Uniforms of the particle program. It is given the camera's right and up axes because an instance
// holds only a centre, a size and a colour; the quad's corners have to be spread along those axes.
struct billboard_program {
  GLuint id = 0;
  GLint view_projection, camera_right, camera_up, kind, textured, main_tex, color, tint, camera_position, fog;
  void locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    view_projection = u("u_view_projection");
    camera_right = u("u_camera_right");
    camera_up = u("u_camera_up");
    kind = u("u_kind");
    textured = u("u_textured");
    main_tex = u("u_main_tex");
    color = u("u_color");
    tint = u("u_tint");
    camera_position = u("u_camera_position");
    fog = u("u_fog");
  }
};

// The program of the screen quads. Their vertices are in pixels, so it needs the frame's size to
// turn them into clip space.
struct screen_program {
  GLuint id = 0;
  GLint screen_size, picture;
  void locate() {
    screen_size = glGetUniformLocation(id, "u_screen_size");
    picture = glGetUniformLocation(id, "u_picture");
  }
};

void set_color(GLint loc, const color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// The numbers are a contract with u_kind in the shaders, so changing one here means changing it
// there; draw_billboards also writes 2 and 3 directly. A sky material put on an ordinary mesh
// draws as unlit. The final return covers a value outside the enum.
int kind_index(shading k) {
  switch (k) {
    case shading::lit:
      return 0;
    case shading::unlit:
      return 1;
    case shading::transparent:
      return 2;
    case shading::additive:
      return 3;
    case shading::sky:
      return 1;
  }
  return 0;
}

// Planes of the view frustum (Gribb and Hartmann), for sphere tests.
struct frustum {
  // In order: left, right, bottom, top, near, far. Each holds a unit normal pointing into the
  // frustum in xyz and the offset in w.
  vec4 planes[6];
  // Transposing makes t[i] the i-th row of the matrix. Clip space keeps -w <= x <= w, so row 3
  // plus row 0 is non-negative inside the left plane, and the other five follow alike. Dividing by
  // the normal's length turns plane values into world distances; without it the comparison with a
  // radius in sees() would be meaningless.
  explicit frustum(const mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (vec4& p : planes) p /= glm::length(vec3(p));
  }
  // A sphere is rejected only when it lies wholly behind one plane. With the plane x + 1 >= 0, a
  // centre at x = -1.5 is at -0.5: radius 0.4 is rejected, radius 0.6 kept. Near a corner a sphere
  // may pass all six tests and still be outside, which costs a draw but loses no visible object.
  bool sees(const vec3& c, float r) const {
    for (const vec4& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// One mesh to draw in the current camera's pass. The pointers own nothing: the mesh and material
// must outlive the pass, and the lists are refilled for each camera. `distance` orders transparent
// items, `nearest` and `batch_nearest` the opaque ones.
struct draw_item {
  const mesh* m;
  const material* mat;
  mat4 model;
  float distance;              // from the eye to the bounding sphere's centre
  float nearest;               // from the eye to the sphere's near side (0 when the eye is inside)
  float batch_nearest = 0.0f;  // the nearest of its batch's, set when opaque batches are ordered
};

// One caster of the sun's map. It carries no material, so casters batch by mesh alone.
struct shadow_item {
  const mesh* m;
  mat4 model;
};

// The shadow map's texture unit; unit 0 is each material's main texture.
constexpr GLint shadow_unit = 1;

// One corner of a screen quad as it lies in the vertex buffer. The offsets in screen_attributes
// follow the struct by offsetof, but the component counts and the order of locations are kept by
// hand and must match the shader.
struct screen_vertex {
  vec2 pixel;
  vec2 uv;
  color32 colour;
};
constexpr gl::vertex_attribute screen_attributes[] = {
    gl::vertex_attribute::floats(2, offsetof(screen_vertex, pixel)),
    gl::vertex_attribute::floats(2, offsetof(screen_vertex, uv)),
    gl::vertex_attribute::colour_bytes(offsetof(screen_vertex, colour)),
};

// One particle as it lies in the instance buffer: the centre in xyz and the size in w.
struct billboard_instance {
  vec4 centre_size;
  color32 colour;
};
constexpr gl::vertex_attribute billboard_attributes[] = {
    gl::vertex_attribute::floats(4, offsetof(billboard_instance, centre_size)),
    gl::vertex_attribute::colour_bytes(offsetof(billboard_instance, colour)),
};

// Locations 0 to 3; the model matrix of each instance follows at 4 to 7 (point_instances).
constexpr gl::vertex_attribute mesh_attributes[] = {
    gl::vertex_attribute::floats(3, offsetof(mesh::vertex, position)),
    gl::vertex_attribute::floats(3, offsetof(mesh::vertex, normal)),
    gl::vertex_attribute::floats(2, offsetof(mesh::vertex, uv)),
    gl::vertex_attribute::colour_bytes(offsetof(mesh::vertex, color)),
};
// A mat4 attribute takes four consecutive locations, one for each column. This must stay equal to
// the number of entries in mesh_attributes, or a matrix column would overwrite a vertex attribute.
constexpr GLuint first_instance_location = 4;

// The bound vertex array's instance matrices read the bound GL_ARRAY_BUFFER from instance `first` on.
void point_instances(std::size_t first) {
  // GL 3.3 has no base-instance draw, so a batch's place in the buffer goes into the attribute
  // pointers instead. With 64-byte matrices, first = 3 and column 1 start at 3 * 64 + 16 = 208.
  // The pointers are stored in the bound vertex array together with the buffer bound at this
  // moment, so both binds must come first.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(first_instance_location + c, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                          reinterpret_cast<const void*>(first * sizeof(mat4) + c * sizeof(vec4)));
}

// Counts from 1, which leaves 0 free to mean "no context" in context_ and in
// detail::live_context().
std::uint64_t next_context_serial() {
  static std::uint64_t n = 0;
  return ++n;
}

}  // namespace

// Owns the GL objects that belong to the renderer itself, while meshes and textures keep theirs in
// gpu slots stamped with the context's serial. init() must succeed before the first frame, and the
// GL context has to be current whenever init(), a frame, a read back or the destructor runs.
class gl_renderer final : public render_system {
 public:
  // Makes no GL calls: the objects are created in init(), which can report why it failed.
  gl_renderer(engine& e, gl_surface surface, gl_options options)
      : render_system(e), surface_(std::move(surface)), options_(std::move(options)) {}
  ~gl_renderer() override;

  bool init(std::string& error);
  bool draws() const override { return true; }
  void render_frame() override;
  bool write_screenshot(const std::filesystem::path& file, std::string& error) override;
  std::vector<std::uint8_t> read_frame(int& width, int& height) override;

 private:
  // [resources]
  void free_released();
  void ensure_frame_target(ivec2 size);
  void ensure_scene_target(ivec2 size);
  float choose_scale(clock_type::time_point started);
  bool picture_wanted(const camera& cam) const;
  bool hidden_by_ui(const camera& cam) const;
  GLuint texture_name(const texture* t);
  GLuint target_framebuffer(const render_texture& t);
  GLuint mesh_vertex_array(const mesh& m);
  // Whether a slot's names belong to this context. Names left by an earlier context are just
  // numbers here and may denote other objects. This says nothing about stale contents: callers
  // compare uploaded_version themselves.
  bool current(const detail::gpu_slot& s) const { return s.context == context_ && s.name != 0; }

  // [shadows]
  bool draw_shadow_map(const std::vector<camera*>& cameras);
  bool ensure_shadow_target(int resolution);
  int checked_shadow_resolution();
  // [camera]
  void draw_camera(camera& cam, ivec2 frame_size);
  void draw_sky(const camera& cam, const mat4& projection);
  void set_scene_uniforms(const camera& cam, const mat4& view_projection);
  // [batches]
  void draw_items(std::vector<draw_item>& items, bool sorted_far_to_near);
  void use_material(const material& m);
  // [billboards]
  void draw_billboards(const camera& cam, const mat4& view_projection, std::vector<const billboard_renderer*>& list);
  // [screen]
  void draw_screen_pass(ivec2 frame_size);

  gl_surface surface_;
  gl_options options_;
  // Zero until init() has accepted the GL version; the destructor takes zero to mean there is
  // nothing to free.
  std::uint64_t context_ = 0;
  mesh_program plain_mesh_, soft_mesh_, hard_mesh_;
  mesh_program* mesh_ = &plain_mesh_;  // this frame's: a shadowed one while the sun's map is drawn
  shadow_program shadow_;
  sky_program sky_;
  billboard_program billboard_;
  screen_program screen_;
  // A core profile refuses to draw without a bound vertex array, even when no attribute is read,
  // as for the sky.
  GLuint empty_vao_ = 0;
  // Shared by the opaque and transparent draws of every camera; draw_items refills it from the
  // start on each call.
  GLuint instance_buffer_ = 0;
  // In bytes, like shadow_instance_capacity_, not in matrices.
  std::size_t instance_capacity_ = 0;
  gl::vertex_stream billboard_stream_, screen_stream_;
  GLuint white_ = 0;
  // The framebuffer, its colour texture and its depth buffer are made together and deleted
  // together, so a non-zero frame_fbo_ stands for all three. The scene target keeps the same rule.
  GLuint frame_fbo_ = 0, frame_colour_ = 0, frame_depth_ = 0;
  ivec2 frame_size_{0, 0};
  // Below full scale the screen's cameras draw here, and one filtered blit brings the picture up
  // to the frame before the UI and overlay draw on it at full resolution.
  GLuint scene_fbo_ = 0, scene_colour_ = 0, scene_depth_ = 0;
  ivec2 scene_size_{0, 0};
  float scale_ = 1.0f;
  bool scaled_ = false;  // this frame's screen cameras draw into the scene target
  detail::render_scale_controller scale_control_;
  // When the previous frame started; the clock's zero point means there has been none yet.
  clock_type::time_point last_started_{};
  // The last fixed scale that was refused, so that a bad setting is logged once and not on each
  // frame.
  float refused_scale_ = 0.0f;
  // Each render target's sampling this frame (bound by a pass); a target nothing shows is not drawn.
  std::uint64_t frame_serial_ = 0;
  GLuint shadow_fbo_ = 0, shadow_depth_ = 0, shadow_instance_buffer_ = 0;
  // Side of the map in texels. Together with shadow_complete_ it remembers the outcome for this
  // size, so a size the driver refuses is neither tried nor logged again until the setting
  // changes.
  int shadow_size_ = 0;
  bool shadow_complete_ = false;
  GLint max_texture_size_ = 0;
  std::size_t shadow_instance_capacity_ = 0;
  // A member so that its memory is reused from frame to frame, like the other lists here; the
  // contents mean nothing outside the pass that fills them.
  std::vector<shadow_item> shadow_items_;
  std::vector<mat4> shadow_instances_;
  // What the shadowed program reads this frame.
  mat4 shadow_matrix_{1.0f};
  mat3 shadow_normal_offset_{0.0f};
  vec4 shadow_reach_{0.0f}, shadow_params_{0.0f};
  int refused_resolution_ = 0;
  bool refused_distance_ = false;
  std::vector<mat4> instances_;
  std::vector<billboard_instance> billboard_data_;
  std::vector<screen_vertex> screen_data_;
  std::vector<draw_item> opaque_, transparent_;
  std::vector<const billboard_renderer*> billboards_;
  // The material whose uniforms, texture and blend function are in force. Code that changes any of
  // those by another route must set this to null, or use_material would skip work that is needed.
  const material* bound_material_ = nullptr;
  std::uint64_t bound_material_version_ = 0;
  std::shared_ptr<material> placeholder_material_;
  // Filled while a frame is drawn and copied to stats_ only at its end, so stats_ describes a
  // finished frame even when it is read halfway through the next.
  frame_stats counting_;
  clock_type::time_point stats_since_ = clock_type::now();
  std::uint64_t stats_frames_ = 0;
  // From the end of the first frame (whose uploads are not typical) to the end of the last.
  clock_type::time_point first_presented_{}, last_presented_{};
  bool reported_gl_error_ = false;
};

// Returns false with the reason in `error`. A refusal of the GL version comes before context_ is
// set, so the destructor then touches no GL; a later failure leaves it to the destructor to free
// what was already made. epoxy reports the version as major * 10 + minor, so 33 is 3.3 and 32
// prints as "3.2".
bool gl_renderer::init(std::string& error) {
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    error = "the GL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + "; OpenGL 3.3 core is needed";
    return false;
  }
  // A fresh serial makes every slot filled under an earlier context count as not current, so its
  // mesh or texture is uploaded again on first use.
  context_ = next_context_serial();
  detail::live_context() = context_;
  // Names still queued belong to an earlier context. Deleting them in this one could destroy new
  // objects that happen to have the same numbers.
  detail::release_queue().clear();
  const auto& folder = options_.shader_folder;
  // The assignment inside the condition is meant: the program's name is stored and 0, the sign of
  // failure, ends init with `error` already filled in.
  if (!(plain_mesh_.id = build_program(folder, "mesh", error))) return false;
  if (!(soft_mesh_.id =
            build_program(folder, "mesh", error, "#define KM_SHADOWS 1\n#define KM_SOFT_SHADOWS 1\n", "soft shadows")))
    return false;
  if (!(hard_mesh_.id = build_program(folder, "mesh", error, "#define KM_SHADOWS 1\n", "hard shadows"))) return false;
  if (!(shadow_.id = build_program(folder, "shadow", error))) return false;
  if (!(sky_.id = build_program(folder, "sky", error))) return false;
  if (!(billboard_.id = build_program(folder, "billboard", error))) return false;
  if (!(screen_.id = build_program(folder, "screen", error))) return false;
  // Only after all programs have linked, since locations exist only in a linked program.
  plain_mesh_.locate();
  soft_mesh_.locate();
  hard_mesh_.locate();
  shadow_.locate();
  sky_.locate();
  billboard_.locate();
  screen_.locate();

  glGenVertexArrays(1, &empty_vao_);
  glGenBuffers(1, &instance_buffer_);
  glGenBuffers(1, &shadow_instance_buffer_);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);

  // A billboard element describes a whole particle and is read once per instance; a screen element
  // is a single vertex.
  billboard_stream_.create({sizeof(billboard_instance), billboard_attributes, 1});
  screen_stream_.create({sizeof(screen_vertex), screen_attributes});

  white_ = gl::make_white_texture();

  // Stands in for the material of any mesh marked is_placeholder, in the camera passes and in the
  // choice of shadow casters alike.
  placeholder_material_ = std::make_shared<material>(shading::unlit);
  placeholder_material_->set_color("_Color", color::magenta);

  // GL errors stay pending until asked for, so this one query covers the buffer, texture and
  // stream creation above.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = fmt::format("GL reported error 0x{:x} while the renderer was set up", e);
    return false;
  }
  return true;
}

gl_renderer::~gl_renderer() {
  if (context_ == 0) return;
  // Two moments bound one interval, so the count is frames minus one: 101 frames with 2 seconds
  // from the end of the first to the end of the last give 100 / 2 = 50 fps. A single frame has no
  // interval and is not reported.
  if (options_.log_stats && stats_.frame > 1) {
    const double seconds = std::chrono::duration<double>(last_presented_ - first_presented_).count();
    if (seconds > 0.0)
      log::info("render: {:.1f} fps on average over {} frames", static_cast<double>(stats_.frame - 1) / seconds,
                stats_.frame - 1);
  }
  free_released();
  // After a failed init some programs were never built and still have the name 0.
  for (GLuint p : {plain_mesh_.id, soft_mesh_.id, hard_mesh_.id, shadow_.id, sky_.id, billboard_.id, screen_.id})
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &empty_vao_);
  const GLuint buffers[] = {instance_buffer_, shadow_instance_buffer_};
  glDeleteBuffers(2, buffers);
  billboard_stream_.destroy();
  screen_stream_.destroy();
  // The shadow, frame and scene targets are created on first need, so a renderer may end without
  // having made them.
  if (shadow_fbo_) {
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteTextures(1, &shadow_depth_);
  }
  glDeleteTextures(1, &white_);
  if (frame_fbo_) {
    glDeleteFramebuffers(1, &frame_fbo_);
    glDeleteTextures(1, &frame_colour_);
    glDeleteRenderbuffers(1, &frame_depth_);
  }
  if (scene_fbo_) {
    glDeleteFramebuffers(1, &scene_fbo_);
    glDeleteTextures(1, &scene_colour_);
    glDeleteRenderbuffers(1, &scene_depth_);
  }
  // What meshes and textures still hold goes with the context.
  if (detail::live_context() == context_) detail::live_context() = 0;
}

// [resources]
void gl_renderer::free_released() {
  // Objects queue their GL names when they let go of them, and the names are deleted here, where
  // the context is known to be current. The kind matters because each kind of object has its own
  // numbering: texture 5 and buffer 5 are different things.
  for (const detail::gpu_release& r : detail::release_queue()) {
    switch (r.kind) {
      case detail::gpu_kind::texture:
        glDeleteTextures(1, &r.name);
        break;
      case detail::gpu_kind::framebuffer:
        glDeleteFramebuffers(1, &r.name);
        break;
      case detail::gpu_kind::renderbuffer:
        glDeleteRenderbuffers(1, &r.name);
        break;
      case detail::gpu_kind::buffer:
        glDeleteBuffers(1, &r.name);
        break;
      case detail::gpu_kind::vertex_array:
        glDeleteVertexArrays(1, &r.name);
        break;
    }
  }
  // A name may be deleted only once: GL is free to hand the same number to a new object
  // afterwards.
  detail::release_queue().clear();
}

// Makes the target on the first call and afterwards only replaces its storage when the size
// changes, keeping the same names. It leaves the new framebuffer bound when it did any work, and
// touches nothing when the size matches, so callers bind what they need themselves.
void gl_renderer::ensure_frame_target(ivec2 size) {
  size = glm::max(size, ivec2(1));
  if (frame_fbo_ && size == frame_size_) return;
  if (!frame_fbo_) {
    glGenFramebuffers(1, &frame_fbo_);
    glGenTextures(1, &frame_colour_);
    glGenRenderbuffers(1, &frame_depth_);
  }
  frame_size_ = size;
  glBindTexture(GL_TEXTURE_2D, frame_colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // A new texture's default minifying filter expects mipmaps; with none made, it would count as
  // incomplete if sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindRenderbuffer(GL_RENDERBUFFER, frame_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frame_depth_);
}

// Built like the frame target, at the reduced size. render_frame asks for it only when the rounded
// scene size differs from the frame's, so at full scale it costs no memory unless an earlier frame
// needed it.
void gl_renderer::ensure_scene_target(ivec2 size) {
  size = glm::max(size, ivec2(1));
  if (scene_fbo_ && size == scene_size_) return;
  if (!scene_fbo_) {
    glGenFramebuffers(1, &scene_fbo_);
    glGenTextures(1, &scene_colour_);
    glGenRenderbuffers(1, &scene_depth_);
  }
  scene_size_ = size;
  glBindTexture(GL_TEXTURE_2D, scene_colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
  // The frame's own depth format: the world-space UI tests against the scene's depth, blitted up.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
}

// Picks the share of the frame's width and height at which the screen cameras draw. The time given
// to the controller runs from the start of one frame to the start of the next, so it includes
// presenting and all work outside the renderer. The first frame has no predecessor and passes 0.
float gl_renderer::choose_scale(clock_type::time_point started) {
  const double frame_ms = last_started_ == clock_type::time_point{}
                              ? 0.0
                              : std::chrono::duration<double, std::milli>(started - last_started_).count();
  // Kept up to date under a fixed scale too, so the first interval after a return to automatic is
  // one frame long and not the whole time spent at the fixed scale.
  last_started_ = started;
  const float fixed = quality().render_scale;
  if (fixed == 0.0f) return scale_control_.update(frame_ms);
  // A fixed scale: the controller starts afresh if the scale is made automatic again.
  scale_control_.reset();
  // A good value clears the memory of the refused one: 0.3 is logged once, and after a change to
  // 0.8 and back to 0.3 it is logged again.
  if (std::isfinite(fixed) && fixed >= 0.5f && fixed <= 1.0f) {
    refused_scale_ = 0.0f;
    return fixed;
  }
  // NaN differs from itself, so the plain comparison would log a NaN setting on every frame; the
  // second half recognises that it was refused already.
  if (refused_scale_ != fixed && !(std::isnan(fixed) && std::isnan(refused_scale_))) {
    refused_scale_ = fixed;
    log::error("Render.render_scale {} was refused (0 for automatic, or 0.5 to 1); drawing at full scale", fixed);
  }
  return 1.0f;
}

// A camera that draws into a picture is drawn only while something shows that picture this
// frame: the UI (the scope's lens), a screen quad, or a material a camera drew with this frame or
// the last. The scope's camera costs nothing while the scope is down.
bool gl_renderer::picture_wanted(const camera& cam) const {
  const auto& rt = cam.target_texture();
  if (!rt) return true;
  // The serial of the last frame in which texture_name() handed out this target; 0 means it has
  // not been sampled yet.
  const std::uint64_t sampled = rt->gpu().sampled_frame;
  // In frame 12, a target sampled in frame 11 or 12 qualifies and one last sampled in 10 does not.
  // The previous frame counts because this camera may come before the one whose material shows its
  // picture. The test for 0 is needed in frame 1, where 0 + 1 would pass as recent.
  if (sampled != 0 && sampled + 1 >= frame_serial_) return true;
  // These are the quads requested for this frame: the list is emptied only after the screen pass
  // has drawn it.
  for (const screen_quad& q : quads_)
    if (q.picture.get() == rt.get()) return true;
  // The UI system is optional. A batch without quads draws nothing, so it does not count as
  // showing the picture.
  if (ui::ui_system* ui = service<ui::ui_system>()) {
    for (const ui::draw_batch& b : ui->frame_draw_list().batches)
      if (b.quad_count > 0 && b.texture.external == rt.get()) return true;
  }
  return false;
}

// A screen camera whose whole rectangle the UI covers with opaque quads (the zoomed scope: its
// view and black around it) is not drawn: every one of its pixels would be painted over. Opaque
// means a plain colour or a camera's picture at full alpha, unclipped, axis-aligned. Not while a
// world-space canvas draws: it tests against the camera's depth.
bool gl_renderer::hidden_by_ui(const camera& cam) const {
  // A camera with a target draws into a picture, not onto the screen, so nothing on the screen can
  // cover it.
  if (cam.target_texture()) return false;
  ui::ui_system* ui = service<ui::ui_system>();
  if (!ui) return false;
  const ui::draw_list& list = ui->frame_draw_list();
  for (const ui::draw_canvas& c : list.canvases)
    if (c.world_space && c.batch_count > 0) return false;
  // In pixels of the full-size frame, even when the scene is drawn at a reduced scale; the UI
  // quads are compared with it as they stand.
  const rect area = cam.pixel_rect();
  std::vector<rect> opaque;
  for (const ui::draw_quad& q : list.quads) {
    // Written as a negated >= so that a NaN alpha counts as not opaque. Quads with an image of
    // their own are left out because its pixels may be transparent. Leaving out a quad can only
    // cause a needless draw, not a missing picture.
    if (q.clip >= 0 || !(q.tint.a >= 1.0f) || q.texture.image) continue;
    if (q.texture.external && !static_cast<const texture*>(q.texture.external)->is_render_target()) continue;
    const vec3* c = q.corners.data();
    // Corners 0-1 and 2-3 must each share a y, and 0-3 and 1-2 an x. The comparison is exact, so a
    // quad rotated by even a little is not counted as cover.
    if (c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x) continue;
    // The corners may run in either direction, as in a mirrored quad, so the edges are sorted out
    // here; quads without area are dropped below.
    const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
    const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
    if (x1 > x0 && y1 > y0) opaque.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  if (opaque.empty()) return false;
  // Cut the area along every quad's edges; each cell must lie inside some quad.
  std::vector<float> xs{area.x, area.x + area.width}, ys{area.y, area.y + area.height};
  // Only edges strictly inside the area cut it. For an area 0 to 100 wide under quads covering 0
  // to 60 and 60 to 100, xs becomes 0, 60, 60, 100 once sorted. The cell centres 30 and 80 each
  // lie in a quad, so the camera is hidden. Were the second quad to start at 61, the centre 60.5
  // would lie in none and the camera would be drawn.
  for (const rect& r : opaque) {
    for (float x : {r.x, r.x + r.width})
      if (x > area.x && x < area.x + area.width) xs.push_back(x);
    for (float y : {r.y, r.y + r.height})
      if (y > area.y && y < area.y + area.height) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      // Quads that share an edge give the same cut twice and so an empty cell, which has no pixel
      // to cover.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      // The centre can speak for the whole cell: no quad edge runs through a cell's interior, so a
      // quad holds either all of it or none.
      const float cx = 0.5f * (xs[i] + xs[i + 1]), cy = 0.5f * (ys[j] + ys[j + 1]);
      const bool inside = std::any_of(opaque.begin(), opaque.end(), [&](const rect& r) {
        return cx >= r.x && cx <= r.x + r.width && cy >= r.y && cy <= r.y + r.height;
      });
      if (!inside) return false;
    }
  }
  return true;
}

// Returns the framebuffer that draws into `t`, building it when the slot has none for this
// context. In the slot, `name` is the colour texture, `aux` the framebuffer and `aux2` the depth
// buffer.
GLuint gl_renderer::target_framebuffer(const render_texture& t) {
  detail::gpu_slot& s = t.gpu();
  if (current(s) && s.aux) return s.aux;
  // Made on first use, which may be in the middle of another camera's pass (a material that
  // shows the scope view): put that pass's target back afterwards.
  GLint previous_fbo = 0, previous_viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_fbo);
  glGetIntegerv(GL_VIEWPORT, previous_viewport);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint previous_texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_texture);
  // Names from another context are forgotten without being deleted, since in this context those
  // numbers may belong to something else.
  s = {};
  s.context = context_;
  glGenTextures(1, &s.name);
  glBindTexture(GL_TEXTURE_2D, s.name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With wrapping, linear filtering at the picture's border would mix in texels from the opposite
  // edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &s.aux2);
  glBindRenderbuffer(GL_RENDERBUFFER, s.aux2);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
  glGenFramebuffers(1, &s.aux);
  glBindFramebuffer(GL_FRAMEBUFFER, s.aux);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.name, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.aux2);
  // A target not drawn yet shows black, not whatever the driver left there.
  glViewport(0, 0, t.width(), t.height());
  // The scissor limits glClear, so a rectangle left by the interrupted pass would leave part of
  // the new picture uncleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  s.uploaded_version = t.version();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_fbo));
  glViewport(previous_viewport[0], previous_viewport[1], previous_viewport[2], previous_viewport[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_texture));
  return s.aux;
}

// Turns a material's or quad's picture into a GL name that can be bound. Null gives white, which
// leaves a tint unchanged when multiplied in. For a render target it also records that the picture
// was sampled, and that record is what keeps the target's camera drawing in picture_wanted().
GLuint gl_renderer::texture_name(const texture* t) {
  if (!t) return white_;
  if (const auto* rt = dynamic_cast<const render_texture*>(t)) {
    // Called for its effect: it makes sure the texture exists, black if its camera has not drawn
    // yet, so the name read below is valid.
    target_framebuffer(*rt);
    rt->gpu().sampled_frame = frame_serial_;
    return rt->gpu().name;
  }
  return gl::shared_texture(*t, context_, white_);
}

// Returns the vertex array for `m`, uploading the vertices when the mesh is new to this context or
// its version has moved. In the slot, `name` is the vertex buffer and `aux` the vertex array. An
// upload leaves the mesh's buffer bound to GL_ARRAY_BUFFER, which is why callers bind their
// instance buffer again before point_instances().
GLuint gl_renderer::mesh_vertex_array(const mesh& m) {
  detail::gpu_slot& s = m.gpu();
  if (current(s) && s.uploaded_version == m.version()) return s.aux;
  if (!current(s)) {
    // Only for a slot without names in this context. A mesh that merely changed keeps its buffer
    // and vertex array and gets new contents.
    s = {};
    s.context = context_;
    glGenBuffers(1, &s.name);
    glGenVertexArrays(1, &s.aux);
  }
  glBindVertexArray(s.aux);
  glBindBuffer(GL_ARRAY_BUFFER, s.name);
  const auto& v = m.vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(mesh::vertex)), v.data(), GL_STATIC_DRAW);
  gl::describe({sizeof(mesh::vertex), mesh_attributes});
  for (GLuint a = first_instance_location; a < first_instance_location + 4; ++a) {
    // Enabled and set to advance once per instance here, but left without a pointer: the shadow
    // pass and the camera passes use the same vertex array with different buffers, and
    // point_instances() aims it before each draw.
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  s.uploaded_version = m.version();
  return s.aux;
}

// [frame]
void gl_renderer::render_frame() {
  const auto started = clock_type::now();
  // Done before anything is drawn, so memory given up since the last frame is available for this
  // frame's uploads.
  free_released();
  counting_ = {};
  ++frame_serial_;
  // Without a size callback the frame is 1280 by 720. The lower bound keeps the targets valid when
  // a drawable reports 0 by 0.
  const ivec2 size = glm::max(surface_.drawable_size ? surface_.drawable_size() : ivec2(1280, 720), ivec2(1));
  // In a window the screen is the drawable: cameras convert with the size that is drawn.
  service<platform_info>()->screen_width = size.x;
  service<platform_info>()->screen_height = size.y;
  ensure_frame_target(size);
  scale_ = choose_scale(started);
  // Rounded on each axis: 1281 by 721 at 0.75 is 960.75 by 540.75 and becomes 961 by 541.
  const ivec2 scene_size = glm::max(ivec2(glm::round(vec2(size) * scale_)), ivec2(1));
  // Sizes are compared, not the scale: when rounding lands on the full size, the cameras draw
  // straight into the frame and the extra blit is saved.
  scaled_ = scene_size != size;
  if (scaled_) ensure_scene_target(scene_size);
  counting_.render_scale = scale_;
  counting_.automatic_scale = quality().render_scale == 0.0f;
  const GLuint screen_fbo = scaled_ ? scene_fbo_ : frame_fbo_;
  const std::vector<camera*> cameras = camera::all_cameras();
  // Black where no camera draws; skipped when the first screen camera clears it all anyway (a
  // full-screen clear costs real time on a software rasteriser).
  bool covered = false;
  for (const camera* c : cameras) {
    if (c->target_texture()) continue;
    const rect r = c->viewport_rect();
    // A skybox counts as clearing because the sky fills whatever the opaque meshes leave open. The
    // depth_only and nothing modes leave old colour behind. Only the first screen camera is looked
    // at, as later ones draw over it.
    covered = (c->clear_flags() == camera_clear::skybox || c->clear_flags() == camera_clear::solid_color) &&
              r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= 1.0f && r.y + r.height >= 1.0f;
    break;
  }
  if (!covered) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen_fbo);
    glViewport(0, 0, scaled_ ? scene_size.x : size.x, scaled_ ? scene_size.y : size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // glClear obeys the depth mask, and an earlier pass may have left depth writes off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Overlay passes have used the context since the last camera, so nothing about the bound
  // material can be assumed.
  bound_material_ = nullptr;

  // One shadow map for every camera of the frame, fitted to the main one.
  mesh_ = !draw_shadow_map(cameras) ? &plain_mesh_ : quality().soft_shadows ? &soft_mesh_ : &hard_mesh_;
  // Set by any camera that draws to the screen; the steps below need to know whether the scene
  // target or the frame holds a picture.
  bool drew_screen = false;
  for (camera* cam : cameras) {
    // Tested before draw_camera binds or clears anything, so a skipped camera costs only these
    // checks.
    if (!picture_wanted(*cam) || hidden_by_ui(*cam)) {
      ++counting_.cameras_skipped;
      continue;
    }
    draw_camera(*cam, size);
    drew_screen = drew_screen || !cam->target_texture();
  }
  // Two cases leave the frame uncleared here: the clear above was skipped for a camera that then
  // did not draw, or it went to the scene target and no blit will follow. The frame would
  // otherwise still show the previous picture.
  if (!drew_screen && (covered || scaled_)) {
    // The camera that was to clear the frame was hidden: what shows through the UI is black.
    glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo_);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (scaled_ && drew_screen) {
    // Up to the frame's size; the depth too, for the world-space UI's test against the scene.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_fbo_);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, scene_size.x, scene_size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // GL accepts only GL_NEAREST for a depth blit, and only between equal depth formats, so the
    // scene and frame targets must keep the same one.
    glBlitFramebuffer(0, 0, scene_size.x, scene_size.y, 0, 0, size.x, size.y, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }  // Overlay passes draw on the frame, whatever target the last camera left bound.
  glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo_);
  // The overlay passes run in two spans divided at overlay_pass_order, with the screen quads
  // between them, so a pass's order decides whether it lies under or over those quads.
  run_overlay_passes(INT_MIN, overlay_pass_order);
  draw_screen_pass(size);
  // Screen quads last one frame: whoever wants one shown has to ask again for the next.
  quads_.clear();
  // The immediate-mode overlay comes last, over the scope view and flashes too.
  glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo_);
  run_overlay_passes(overlay_pass_order, INT_MAX);

  // The window receives a copy, and the picture stays in the frame target where read_frame() can
  // fetch it later, whatever presenting does to the window's own buffers.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !reported_gl_error_) {
    reported_gl_error_ = true;
    log::error("GL reported error 0x{:x} during a frame (reported once)", e);
  }
  // A surface without a present callback is allowed; the finished frame then remains readable in
  // the frame target.
  if (surface_.present) surface_.present();

  counting_.frame = stats_.frame + 1;
  // Measured after presenting, so any wait inside present() is part of this figure.
  counting_.cpu_ms = std::chrono::duration<double, std::milli>(clock_type::now() - started).count();
  stats_ = counting_;
  last_presented_ = clock_type::now();
  if (stats_.frame == 1) first_presented_ = last_presented_;
  if (options_.log_stats) {
    ++stats_frames_;
    const double seconds = std::chrono::duration<double>(clock_type::now() - stats_since_).count();
    // Averaged over the time that really passed, not over a nominal second: 61 frames in 1.02
    // seconds print as 59.8 fps.
    if (seconds >= 1.0) {
      log::info(
          "render: {:.1f} fps, {} draw calls, {} triangles, {} objects, {} shadow casters, {:.2f} ms in the render "
          "step, scale {:.2f}{}",
          static_cast<double>(stats_frames_) / seconds, stats_.draw_calls, stats_.triangles, stats_.instances,
          stats_.shadow_casters, stats_.cpu_ms, stats_.render_scale, stats_.automatic_scale ? " (automatic)" : "");
      stats_frames_ = 0;
      stats_since_ = clock_type::now();
    }
  }
}

// [shadows]
int gl_renderer::checked_shadow_resolution() {
  // Brings the requested map size into the supported range. With a driver limit of 16384 the top
  // is 8192, so a request for 10000 yields 8192 and one for 100 yields 256. Each refused value is
  // logged when it first appears, not on every frame.
  const int wanted = quality().shadow_resolution;
  // At least 256, because std::clamp on the next line needs an upper bound that is not below the
  // lower one.
  const int top = std::clamp(static_cast<int>(max_texture_size_), 256, 8192);
  const int used = std::clamp(wanted, 256, top);
  if (used != wanted && refused_resolution_ != wanted) {
    refused_resolution_ = wanted;
    log::error("Render.shadow_resolution {} was refused (256 to {} texels a side); the shadow map has {}", wanted, top,
               used);
  }
  return used;
}

// Returns whether a map of this size can be drawn into. The storage is rebuilt only when the size
// changes; otherwise the earlier verdict is returned.
bool gl_renderer::ensure_shadow_target(int resolution) {
  if (shadow_fbo_ && shadow_size_ == resolution) return shadow_complete_;
  if (!shadow_fbo_) {
    glGenFramebuffers(1, &shadow_fbo_);
    glGenTextures(1, &shadow_depth_);
  }
  shadow_size_ = resolution;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow_depth_);
  // 16 bits span the fitted sphere's depth in steps far below a texel's bias, at half the memory
  // (and a little less sampling time) of 24.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  // Linear filtering of a comparing sampler blends the results of four texels: the PCF taps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // beside the map: nothing casts, lit
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  // Makes a lookup return the result of comparing a reference depth with the stored one, not the
  // depth itself. With GL_LEQUAL a point passes when it is no farther from the sun than the
  // nearest caster, and the border depth of 1 lets anything beside the map pass.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_depth_, 0);
  // The framebuffer has no colour attachment, and in GL 3.3 it would be incomplete while a draw or
  // read buffer still pointed at one.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  shadow_complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!shadow_complete_)
    log::error(
        "this GL driver cannot draw a {0}x{0} shadow map; the sun's shadows are off (lower "
        "Render.shadow_resolution to try again)",
        resolution);
  return shadow_complete_;
}

// Draws the casters into the sun's map and fills the shadow_ values that set_scene_uniforms()
// sends on. True means both are ready for this frame; on false they may be stale, and render_frame
// uses the plain program, which does not read them.
bool gl_renderer::draw_shadow_map(const std::vector<camera*>& cameras) {
  const quality_settings& q = quality();
  if (!q.shadows) return false;
  const light* sun = light::sun();
  // The negated comparisons also turn shadows off for a NaN intensity or strength.
  if (!sun || !sun->cast_shadows || !(sun->intensity > 0.0f) || !(sun->shadow_strength > 0.0f)) return false;
  // Fitted to the main camera; a scene without one takes the first camera drawn to the screen.
  const camera* view = camera::main();
  for (auto it = cameras.begin(); !view && it != cameras.end(); ++it)
    if (!(*it)->target_texture()) view = *it;
  if (!view) return false;
  float distance = q.shadow_distance;
  if (!(distance > 0.0f)) {
    if (!refused_distance_)
      log::error("Render.shadow_distance {} was refused (it must be above 0); shadows reach 60", distance);
    refused_distance_ = true;
    distance = 60.0f;
  } else {
    refused_distance_ = false;
  }
  // No farther than the camera sees and at least a little beyond its near plane, so the fitted
  // range is not empty. A setting of 60 with a far plane at 40 gives 40.
  distance = std::max(std::min(distance, view->far_clip_plane()), view->near_clip_plane() + 0.01f);
  const int resolution = checked_shadow_resolution();
  const detail::shadow_fit fit = detail::fit_sun_shadow(*view, sun->tf().rotation(), distance, resolution);

  // Casters anywhere toward the sun may shade the view (depth clamping flattens those in front of
  // the map onto its near plane).
  shadow_items_.clear();
  const type_info& mesh_type = mesh_renderer::static_type();
  for (const renderer* r : detail::live().renderers.items) {
    if (!r->cast_shadows || !r->component_type().is_a(mesh_type)) continue;
    const game_object& o = r->owner();
    // The fitted camera's layers decide for the whole frame, since all cameras share the one map.
    if (!view->draws_layer(o.layer()) || !o.visible_to_lookups()) continue;
    const auto m = static_cast<const mesh_renderer*>(r)->drawn_mesh();
    if (!m || m->vertices().empty()) continue;
    const material& mat = m->is_placeholder ? *placeholder_material_ : r->drawn_material();
    // A depth map can only block light fully, so transparent materials are left out, and a sky has
    // no place in front of the sun.
    if (mat.is_transparent() || mat.kind() == shading::sky) continue;
    const mat4 model = o.tf().local_to_world();
    const bounds& b = m->local_bounds();
    // The longest column is the largest scale on any axis, so the sphere still holds the mesh when
    // it is scaled unevenly: a radius of 0.5 with axis scales 1, 2 and 3 becomes 1.5.
    const float scale =
        std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
    if (!fit.may_cast(transform_point(model, b.center), b.radius() * scale)) continue;
    shadow_items_.push_back({m.get(), model});
  }
  if (shadow_items_.empty()) return false;  // nothing to cast: the plain program, at no cost
  // Brings equal meshes together so that each mesh takes one instanced draw. Serials give an order
  // that does not depend on where the meshes lie in memory.
  std::sort(shadow_items_.begin(), shadow_items_.end(),
            [](const shadow_item& a, const shadow_item& b) { return a.m->serial() < b.m->serial(); });

  if (!ensure_shadow_target(resolution)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, resolution, resolution);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  // The faces toward the sun, as the cameras see them: the back faces of closed meshes are never
  // nearer the sun than their fronts, and skipping them halves the rasterising. The slope-scaled
  // offset pushes what is stored away from the sun by what the PCF footprint needs on slanted faces.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_CLAMP);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 2.0f);
  glClear(GL_DEPTH_BUFFER_BIT);

  // The depth range of the fitted sphere along the light: a centre at z = 10 with radius 30 spans
  // -20 to 40.
  const float near_z = fit.centre.z - fit.radius, far_z = fit.centre.z + fit.radius;
  const mat4 light_vp = detail::shadow_view_projection(fit, near_z, far_z);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_.light_view_projection, 1, GL_FALSE, &light_vp[0][0]);

  shadow_instances_.resize(shadow_items_.size());
  // In the sorted order, so a run of items from `start` to `end` is also the run of its matrices
  // in the buffer.
  for (std::size_t i = 0; i < shadow_items_.size(); ++i) shadow_instances_[i] = shadow_items_[i].model;
  glBindBuffer(GL_ARRAY_BUFFER, shadow_instance_buffer_);
  const std::size_t bytes = shadow_instances_.size() * sizeof(mat4);
  // At least doubled when it has to grow: with room for 640 bytes, a need of 704 makes it 1280, so
  // a slowly growing scene does not enlarge it each frame.
  if (bytes > shadow_instance_capacity_) shadow_instance_capacity_ = std::max(bytes, shadow_instance_capacity_ * 2);
  // A fresh store each frame, so the upload never waits for last frame's draws to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow_instance_capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), shadow_instances_.data());
  std::size_t start = 0;
  while (start < shadow_items_.size()) {
    std::size_t end = start + 1;
    while (end < shadow_items_.size() && shadow_items_[end].m == shadow_items_[start].m) ++end;
    const mesh& m = *shadow_items_[start].m;
    glBindVertexArray(mesh_vertex_array(m));
    // mesh_vertex_array() may just have uploaded and left the mesh's own buffer bound; without
    // this the matrices would be read from vertex data.
    glBindBuffer(GL_ARRAY_BUFFER, shadow_instance_buffer_);
    point_instances(start);
    const auto count = static_cast<GLsizei>(end - start);
    glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(m.vertices().size()), count);
    ++counting_.draw_calls;
    ++counting_.shadow_batches;
    counting_.triangles += m.triangle_count() * static_cast<std::uint64_t>(count);
    start = end;
  }
  counting_.shadow_casters = static_cast<int>(shadow_items_.size());
  // Unbound so that later attribute calls cannot alter the last mesh's vertex array.
  glBindVertexArray(0);
  // This and the depth clamp are reset here because the camera passes do not set them and would
  // inherit both.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_CLAMP);

  // What the shadowed mesh program reads: the map's texture space with the receiver moved
  // toward the sun (the depth bias) folded in, and the normal bias as a matrix on the face normal.
  mat4 to_texture(0.5f);
  // Halving and then adding 0.5 takes clip coordinates from -1..1 to the 0..1 of texture and
  // depth: -1 becomes 0, 0 becomes 0.5, 1 stays 1. The whole column is written because mat4(0.5f)
  // also put 0.5 in the corner, where a 1 is needed.
  to_texture[3] = vec4(0.5f, 0.5f, 0.5f, 1.0f);
  const vec3 toward_sun = -fit.light_to_world[2];
  // The settings are in texels of the map, so the bias in world units follows the resolution and
  // the fitted area: 1.5 at a texel of 0.04 is 0.06. Negative settings count as 0.
  const float depth_bias = std::max(0.0f, sun->shadow_bias) * fit.texel;
  const float normal_bias = std::max(0.0f, sun->shadow_normal_bias) * fit.texel;
  mat4 nudge(1.0f);
  nudge[3] = vec4(toward_sun * depth_bias, 1.0f);
  // Read from right to left: the point is first moved toward the sun in world space, then
  // projected, then mapped to texture space. In another order the nudge would not be a world
  // distance.
  shadow_matrix_ = to_texture * light_vp * nudge;
  // The upper 3 by 3 part drops the translation, as an offset along a normal is a direction and
  // not a position.
  shadow_normal_offset_ = mat3(to_texture * light_vp) * normal_bias;
  const vec3 forward = normalized(view->tf().forward());
  // A plane through the camera, so that dot(xyz, p) + w is how far p lies along the view. Looking
  // along +z from z = 5 gives (0, 0, 1, -5), and a point at z = 25 is 20 away.
  shadow_reach_ = vec4(forward, -glm::dot(forward, view->tf().position()));
  // In order: the size of one texel in texture space, the strength capped at 1, the shadow
  // distance, and the reciprocal of its last fifth, which is 1/12 for a distance of 60.
  shadow_params_ = vec4(1.0f / static_cast<float>(resolution), std::min(sun->shadow_strength, 1.0f), distance,
                        1.0f / (0.2f * distance));
  return true;
}

// [camera]
void gl_renderer::set_scene_uniforms(const camera& cam, const mat4& view_projection) {
  const render_settings& rs = settings();
  // glUniform calls act on the program in use, so this has to come before all of them.
  glUseProgram(mesh_->id);
  glUniformMatrix4fv(mesh_->view_projection, 1, GL_FALSE, &view_projection[0][0]);
  const vec3 eye = cam.tf().position();
  glUniform3f(mesh_->camera_position, eye.x, eye.y, eye.z);
  glUniform3f(mesh_->ambient, rs.ambient_light.r, rs.ambient_light.g, rs.ambient_light.b);
  // Without a sun the colour is black, so the direction adds no light; it is still a unit vector
  // for the shader's sake.
  vec3 sun_dir(0.0f, -1.0f, 0.0f), sun_col(0.0f);
  if (const light* sun = light::sun()) {
    sun_dir = normalized(sun->tf().forward());
    sun_col = vec3(sun->tint.r, sun->tint.g, sun->tint.b) * sun->intensity;
  }
  glUniform3f(mesh_->sun_direction, sun_dir.x, sun_dir.y, sun_dir.z);
  glUniform3f(mesh_->sun_color, sun_col.x, sun_col.y, sun_col.z);
  // The point lights nearest to the camera's reach, at most 8.
  struct pl {
    vec4 position_range;
    vec3 colour;
    float score;
  };
  std::vector<pl> points;
  for (const light* l : detail::live().lights.items) {
    if (l->kind != light_type::point || l->intensity <= 0.0f || !l->owner().visible_to_lookups()) continue;
    const vec3 p = l->tf().position();
    // The score is the distance to the edge of the light's range, negative when the eye is inside
    // it. A light 20 away with range 15 scores 5 and goes ahead of one 10 away with range 2, which
    // scores 8.
    points.push_back(
        {vec4(p, l->range), vec3(l->tint.r, l->tint.g, l->tint.b) * l->intensity, glm::length(p - eye) - l->range});
  }
  std::sort(points.begin(), points.end(), [](const pl& a, const pl& b) { return a.score < b.score; });
  // The limit matches the two arrays below and the count given to glUniform4fv and glUniform3fv;
  // raise them together, along with the shader's arrays.
  if (points.size() > 8) points.resize(8);
  vec4 pr[8];
  vec3 pc[8];
  for (std::size_t i = 0; i < points.size(); ++i) {
    pr[i] = points[i].position_range;
    pc[i] = points[i].colour;
  }
  glUniform1i(mesh_->point_count, static_cast<GLint>(points.size()));
  glUniform4fv(mesh_->point_position_range, 8, &pr[0][0]);
  glUniform3fv(mesh_->point_color, 8, &pc[0][0]);
  // The density rides in the fourth component, and 0 there stands for fog switched off.
  glUniform4f(mesh_->fog, rs.fog_color.r, rs.fog_color.g, rs.fog_color.b,
              rs.fog ? std::max(0.0f, rs.fog_density) : 0.0f);
  glUniform1i(mesh_->main_tex, 0);
  if (mesh_ != &plain_mesh_) {
    glUniform1i(mesh_->shadow_map, shadow_unit);
    glUniformMatrix4fv(mesh_->shadow_matrix, 1, GL_FALSE, &shadow_matrix_[0][0]);
    glUniformMatrix3fv(mesh_->shadow_normal_offset, 1, GL_FALSE, &shadow_normal_offset_[0][0]);
    glUniform4fv(mesh_->shadow_reach, 1, &shadow_reach_[0]);
    glUniform4fv(mesh_->shadow_params, 1, &shadow_params_[0]);
    // Bound again for each camera: overlay passes between frames may use any unit.
    glActiveTexture(GL_TEXTURE0 + shadow_unit);
    glBindTexture(GL_TEXTURE_2D, shadow_depth_);
    glActiveTexture(GL_TEXTURE0);
  }
  // Forces use_material() to send everything again for this camera: the previous one may have left
  // another texture and blend function bound.
  bound_material_ = nullptr;
}

// Fills the pixels still at the far plane with the sky. It turns face culling off and leaves it
// off, so the caller has to turn it on again.
void gl_renderer::draw_sky(const camera& cam, const mat4& projection) {
  // Made on first use and kept for the life of the program; it holds no GL objects of this
  // function's making.
  static const std::shared_ptr<material> default_sky = std::make_shared<material>(shading::sky);
  const material& sky = settings().skybox ? *settings().skybox : *default_sky;
  const mat4 view = cam.world_to_camera_matrix();
  mat4 rotation_only = view;
  // Drops the camera's position, so the sky depends only on where the camera looks and appears
  // infinitely far away.
  rotation_only[3] = vec4(0, 0, 0, 1);
  const mat4 inverse_vp = inverse(projection * rotation_only);
  glUseProgram(sky_.id);
  glUniformMatrix4fv(sky_.inverse_view_projection, 1, GL_FALSE, &inverse_vp[0][0]);
  const auto& v = sky.values();
  set_color(sky_.sky, v.sky);
  set_color(sky_.horizon, v.horizon);
  set_color(sky_.ground, v.ground);
  glUniform1f(sky_.exponent, v.exponent);
  vec3 sun_dir(0.0f, -1.0f, 0.0f), sun_col(0.0f);
  if (const light* sun = light::sun()) {
    // The sun's strength is capped at 1.5 in the sky alone: an intensity of 3 lights meshes at 3
    // but draws here at 1.5.
    sun_dir = normalized(sun->tf().forward());
    sun_col = vec3(sun->tint.r, sun->tint.g, sun->tint.b) * std::min(sun->intensity, 1.5f);
  }
  glUniform3f(sky_.sun_direction, sun_dir.x, sun_dir.y, sun_dir.z);
  glUniform3f(sky_.sun_color, sun_col.x, sun_col.y, sun_col.z);
  glEnable(GL_DEPTH_TEST);
  // The cleared depth is that of the far plane, where the sky lies, so the test must accept
  // equality; GL_LESS would reject the whole sky.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // No attribute is enabled, so the vertex shader has to make the three corners of the triangle
  // from the vertex number.
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++counting_.draw_calls;
  ++counting_.triangles;
}

// One camera's whole pass: bind and clear its target, gather what it sees, then draw opaque
// meshes, sky, transparent meshes and billboards in that order. Each stage relies on the depth
// left by the ones before it.
void gl_renderer::draw_camera(camera& cam, ivec2 frame_size) {
  ivec2 target_size = frame_size;
  if (const auto& rt = cam.target_texture()) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_framebuffer(*rt));
    target_size = {rt->width(), rt->height()};
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_ ? scene_fbo_ : frame_fbo_);
  }
  rect pr = cam.pixel_rect();
  // A rectangle under half a pixel draws nothing; the pass ends before it clears or counts
  // anything.
  if (pr.width < 0.5f || pr.height < 0.5f) return;
  // pixel_rect() is in full-size frame pixels, so it shrinks with the scene target: 640 wide at
  // 0.75 is 480. Cameras with their own target are not scaled.
  if (scaled_ && !cam.target_texture()) pr = {pr.x * scale_, pr.y * scale_, pr.width * scale_, pr.height * scale_};
  const GLint x = static_cast<GLint>(std::lround(pr.x)), y = static_cast<GLint>(std::lround(pr.y));
  const GLsizei w = std::max(1, static_cast<GLsizei>(std::lround(pr.width)));
  const GLsizei h = std::max(1, static_cast<GLsizei>(std::lround(pr.height)));
  glViewport(x, y, w, h);
  // glClear ignores the viewport, so without the scissor a camera with a small rectangle would
  // wipe the whole target.
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  (void)target_size;

  const mat4 projection = cam.projection_matrix();
  const mat4 view_projection = projection * cam.world_to_camera_matrix();
  switch (cam.clear_flags()) {
    case camera_clear::solid_color: {
      const color c = cam.background_color();
      glClearColor(c.r, c.g, c.b, c.a);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case camera_clear::skybox:
      // The sky is drawn after the opaque things, where nothing covers it (below).
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case camera_clear::depth_only:
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    // Colour and depth both stay, so this camera's meshes are tested against what earlier cameras
    // drew.
    case camera_clear::nothing:
      break;
  }
  ++counting_.cameras;

  // Gather what this camera sees.
  opaque_.clear();
  transparent_.clear();
  billboards_.clear();
  const frustum fr(view_projection);
  const vec3 eye = cam.tf().position();
  const type_info& mesh_type = mesh_renderer::static_type();
  const type_info& billboard_type = billboard_renderer::static_type();
  for (const renderer* r : detail::live().renderers.items) {
    const game_object& o = r->owner();
    if (!cam.draws_layer(o.layer()) || !o.visible_to_lookups()) continue;
    if (r->component_type().is_a(billboard_type)) {
      // Billboards skip the sphere test below, as their particles are not bounded by a mesh.
      billboards_.push_back(static_cast<const billboard_renderer*>(r));
      continue;
    }
    if (!r->component_type().is_a(mesh_type)) continue;
    const auto m = static_cast<const mesh_renderer*>(r)->drawn_mesh();
    if (!m || m->vertices().empty()) continue;
    const mat4 model = o.tf().local_to_world();
    const bounds& b = m->local_bounds();
    const float scale =
        std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
    const vec3 centre = transform_point(model, b.center);
    if (!fr.sees(centre, b.radius() * scale)) continue;
    // Raw pointers are enough: the renderer keeps its material, and nothing here outlives the
    // pass.
    const material* mat = m->is_placeholder ? placeholder_material_.get() : &r->drawn_material();
    const float distance = glm::length(centre - eye);
    // With the eye inside the sphere the difference turns negative, for instance 3 - 5, and is
    // held at 0.
    draw_item item{m.get(), mat, model, distance, std::max(0.0f, distance - b.radius() * scale)};
    (mat->is_transparent() ? transparent_ : opaque_).push_back(item);
  }

  // Before the first draw_items(), which sends only what differs from one material to the next.
  set_scene_uniforms(cam, view_projection);
  // The state is set in full for each camera, because the shadow pass, the sky and the overlays
  // leave it in different forms.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // our meshes wind clockwise seen from the front
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  draw_items(opaque_, false);
  if (cam.clear_flags() == camera_clear::skybox) {
    // At the far plane behind everything drawn: the depth test skips every covered pixel, which
    // on a software rasteriser is most of the sky's cost.
    draw_sky(cam, projection);  // its own program: the mesh program's uniforms stay as they were
    glEnable(GL_CULL_FACE);
  }
  glEnable(GL_BLEND);
  // Transparent surfaces are still hidden by opaque ones but do not write depth, so one pane
  // cannot hide another behind it that is blended separately.
  glDepthMask(GL_FALSE);
  draw_items(transparent_, true);
  // Billboards go over all transparent meshes; the two are not sorted against each other.
  draw_billboards(cam, view_projection, billboards_);
  // Needed by the next glClear, which would leave the depth untouched with the mask off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  // Counted only here, at the end of a pass that really drew, so a camera that was skipped does
  // not advance it.
  if (const auto& rt = cam.target_texture()) ++rt->frames_drawn;
}

// [batches]
void gl_renderer::use_material(const material& m) {
  // The version catches a material edited in place at the same address. Skipping is also harmless
  // for render targets: the cache is emptied for each camera, so texture_name() has already marked
  // the picture as sampled in this frame.
  if (bound_material_ == &m && bound_material_version_ == m.version()) return;
  bound_material_ = &m;
  bound_material_version_ = m.version();
  const auto& v = m.values();
  glUniform1i(mesh_->kind, kind_index(m.kind()));
  set_color(mesh_->color, v.color_);
  set_color(mesh_->emission, v.emission);
  set_color(mesh_->tint, v.tint);
  glUniform4f(mesh_->uv_transform, m.main_texture_scale.x, m.main_texture_scale.y, m.main_texture_offset.x,
              m.main_texture_offset.y);
  glActiveTexture(GL_TEXTURE0);
  // The argument is evaluated first, so an upload inside texture_name() cannot leave a different
  // texture bound for the draw.
  glBindTexture(GL_TEXTURE_2D, texture_name(m.main_texture().get()));
  // Additive materials add their colour, weighted by alpha, and keep all of what is behind. The
  // function is set for opaque materials too, where it has no effect while blending is off.
  if (m.kind() == shading::additive)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Orders the items, uploads all their matrices at once and draws each run of equal mesh and
// material with one call. It needs the scene uniforms to be set and leaves blending and depth
// writes as the caller chose them.
void gl_renderer::draw_items(std::vector<draw_item>& items, bool sorted_far_to_near) {
  if (items.empty()) return;
  if (sorted_far_to_near) {
    // Far to near, as blending needs. The sort is stable so that items at equal distance keep
    // their order and do not flicker between frames.
    std::stable_sort(items.begin(), items.end(),
                     [](const draw_item& a, const draw_item& b) { return a.distance > b.distance; });
  } else {
    // Near to far, so the depth test rejects what lies behind before it is shaded: on a software
    // rasteriser shading is most of a frame. Each batch goes by its nearest instance, its
    // instances near to far inside it; the order of equal distances is fixed by the serials.
    std::sort(items.begin(), items.end(), [](const draw_item& a, const draw_item& b) {
      // Material before mesh, so that equal pairs become neighbours; within a pair the nearest
      // comes first, which makes the first item of each run its batch's nearest.
      if (a.mat != b.mat) return a.mat->serial() < b.mat->serial();
      if (a.m != b.m) return a.m->serial() < b.m->serial();
      return a.nearest < b.nearest;
    });
    // Every item takes the nearest distance of its run. With batch A at 2 and 9 and batch B at 4,
    // both items of A get 2 and B gets 4, so A is drawn whole before B although its second
    // instance is farther.
    for (std::size_t start = 0; start < items.size();) {
      std::size_t end = start + 1;
      while (end < items.size() && items[end].mat == items[start].mat && items[end].m == items[start].m) ++end;
      for (std::size_t i = start; i < end; ++i) items[i].batch_nearest = items[start].nearest;
      start = end;
    }
    // Must be stable: equal keys keep the order just made, so batches stay in one piece, near to
    // far inside, even when two share the same nearest distance.
    std::stable_sort(items.begin(), items.end(),
                     [](const draw_item& a, const draw_item& b) { return a.batch_nearest < b.batch_nearest; });
  }
  // Runs of equal mesh and material become one instanced draw (far-to-near order kept).
  instances_.resize(items.size());
  // Matrix i belongs to item i after sorting, which lets point_instances() address a run by its
  // first index.
  for (std::size_t i = 0; i < items.size(); ++i) instances_[i] = items[i].model;
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  const std::size_t bytes = instances_.size() * sizeof(mat4);
  if (bytes > instance_capacity_) {
    instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  glUseProgram(mesh_->id);
  std::size_t start = 0;
  while (start < items.size()) {
    // Only neighbours are joined. Among sorted transparent items, A, A, B, A makes three draws,
    // since joining the last A to the others would break the far-to-near order.
    std::size_t end = start + 1;
    while (end < items.size() && items[end].mat == items[start].mat && items[end].m == items[start].m) ++end;
    const draw_item& it = items[start];
    use_material(*it.mat);
    glBindVertexArray(mesh_vertex_array(*it.m));
    // An upload in mesh_vertex_array() may have bound the mesh's buffer in place of the matrices.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    point_instances(start);
    const auto count = static_cast<GLsizei>(end - start);
    glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(it.m->vertices().size()), count);
    ++counting_.draw_calls;
    ++counting_.batches;
    counting_.instances += count;
    counting_.triangles += it.m->triangle_count() * static_cast<std::uint64_t>(count);
    start = end;
  }
  glBindVertexArray(0);
}

// [billboards]
void gl_renderer::draw_billboards(const camera& cam, const mat4& view_projection,
                                  std::vector<const billboard_renderer*>& list) {
  // Draws particles as camera-facing quads, one instanced call per renderer. Blending and depth
  // writes are expected to be set already.
  if (list.empty()) return;
  const vec3 eye = cam.tf().position();
  // Sorted by each renderer's own position; the particles inside one renderer are drawn in the
  // order it gives them.
  std::stable_sort(list.begin(), list.end(), [&](const billboard_renderer* a, const billboard_renderer* b) {
    return glm::length(a->tf().position() - eye) > glm::length(b->tf().position() - eye);
  });
  const render_settings& rs = settings();
  glUseProgram(billboard_.id);
  glUniformMatrix4fv(billboard_.view_projection, 1, GL_FALSE, &view_projection[0][0]);
  const vec3 right = cam.tf().right(), up = cam.tf().up();
  glUniform3f(billboard_.camera_right, right.x, right.y, right.z);
  glUniform3f(billboard_.camera_up, up.x, up.y, up.z);
  glUniform3f(billboard_.camera_position, eye.x, eye.y, eye.z);
  glUniform4f(billboard_.fog, rs.fog_color.r, rs.fog_color.g, rs.fog_color.b,
              rs.fog ? std::max(0.0f, rs.fog_density) : 0.0f);
  glUniform1i(billboard_.main_tex, 0);
  glDisable(GL_CULL_FACE);
  billboard_stream_.bind();
  for (const billboard_renderer* r : list) {
    const auto bs = r->billboards();
    if (bs.empty()) continue;
    billboard_data_.clear();
    for (const billboard& b : bs) billboard_data_.push_back({vec4(b.position, b.size), b.colour});
    const material& m = r->drawn_material();
    // The same numbers as kind_index(). Any material that is not additive draws as transparent
    // here, whatever its kind.
    glUniform1i(billboard_.kind, m.kind() == shading::additive ? 3 : 2);
    const auto tex = m.main_texture();
    glUniform1i(billboard_.textured, tex ? 1 : 0);
    set_color(billboard_.color, m.values().color_);
    set_color(billboard_.tint, m.values().tint);
    glActiveTexture(GL_TEXTURE0);
    // Without a texture this binds white, so unit 0 holds a valid texture even when `textured` is
    // 0.
    glBindTexture(GL_TEXTURE_2D, texture_name(tex.get()));
    if (m.kind() == shading::additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    billboard_stream_.stream(billboard_data_);
    // Four strip vertices make two triangles per particle, which is what the triangle count below
    // adds.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboard_data_.size()));
    ++counting_.draw_calls;
    counting_.particles += static_cast<int>(billboard_data_.size());
    counting_.triangles += 2u * billboard_data_.size();
  }
  glBindVertexArray(0);
  // This pass changed the texture and the blend function without use_material(), so the remembered
  // material no longer describes the state.
  bound_material_ = nullptr;
}

// [screen]
void gl_renderer::draw_screen_pass(ivec2 frame_size) {
  // Draws the quads over the finished scene at full resolution, in the order they were requested,
  // with later ones blending over earlier ones.
  if (quads_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, frame_fbo_);
  glViewport(0, 0, frame_size.x, frame_size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(screen_.id);
  glUniform2f(screen_.screen_size, static_cast<float>(frame_size.x), static_cast<float>(frame_size.y));
  glUniform1i(screen_.picture, 0);
  screen_data_.clear();
  for (const screen_quad& q : quads_) {
    const color32 c = to_color32(q.tint);
    const float x0 = q.pixels.x, y0 = q.pixels.y, x1 = q.pixels.x + q.pixels.width, y1 = q.pixels.y + q.pixels.height;
    const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
    // Two triangles that share the diagonal from (x0, y0) to (x1, y1). Culling is off, so the
    // winding does not matter, even for a negative width or height.
    const screen_vertex quad[6] = {{{x0, y0}, {u0, v0}, c}, {{x1, y0}, {u1, v0}, c}, {{x1, y1}, {u1, v1}, c},
                                   {{x0, y0}, {u0, v0}, c}, {{x1, y1}, {u1, v1}, c}, {{x0, y1}, {u0, v1}, c}};
    screen_data_.insert(screen_data_.end(), std::begin(quad), std::end(quad));
  }
  screen_stream_.bind();
  screen_stream_.stream(screen_data_);
  glActiveTexture(GL_TEXTURE0);
  std::size_t start = 0;
  while (start < quads_.size()) {
    // Joins only neighbours with the same picture; sorting by picture would change which quad lies
    // on top.
    std::size_t end = start + 1;
    while (end < quads_.size() && quads_[end].picture == quads_[start].picture) ++end;
    glBindTexture(GL_TEXTURE_2D, texture_name(quads_[start].picture.get()));
    // Each quad is six vertices: quads 2 to 4 start at vertex 12 and take 18.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
    ++counting_.draw_calls;
    counting_.triangles += 2u * (end - start);
    start = end;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// [read back]
std::vector<std::uint8_t> gl_renderer::read_frame(int& width, int& height) {
  // Zero sizes go with an empty result, so a caller that looks only at the size also sees the
  // failure.
  width = height = 0;
  if (!frame_fbo_ || stats_.frame == 0) return {};
  width = frame_size_.x;
  height = frame_size_.y;
  std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_fbo_);
  // Rows are packed without padding. This setting stays in force in the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<std::uint8_t> top_down(bottom_up.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4u;
  // GL returns the bottom row first while images start at the top: at a height of 720, output row
  // 0 is copied from row 719.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottom_up.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                top_down.data() + static_cast<std::size_t>(y) * row);
  // Blending also writes the frame's alpha, which would show up as see-through patches in a saved
  // image, so each pixel is made opaque.
  for (std::size_t i = 3; i < top_down.size(); i += 4) top_down[i] = 255;
  return top_down;
}

bool gl_renderer::write_screenshot(const std::filesystem::path& file, std::string& error) {
  // A screenshot asked for before the first frame draws one now; otherwise the last finished frame
  // is written as it is.
  if (stats_.frame == 0) render_frame();
  int w = 0, h = 0;
  const std::vector<std::uint8_t> px = read_frame(w, h);
  if (px.empty()) {
    error = "no frame could be drawn for " + file.string();
    return false;
  }
  // The file's own folder may be made; a chain of folders the user did not ask for never is.
  std::error_code ec;
  // create_directory() makes a single level and fails when the parent above is missing. A bare
  // file name has no parent path and goes to the current folder.
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec) &&
      !std::filesystem::create_directory(file.parent_path(), ec)) {
    error = "the screenshot " + file.string() + " could not be written: its folder " + file.parent_path().string() +
            " could not be made (" + ec.message() + ")";
    return false;
  }
  // The last argument is the length of a row in bytes: four for each pixel, with no padding, as
  // read_frame() packs them.
  if (!stbi_write_png(file.string().c_str(), w, h, 4, px.data(), w * 4)) {
    error = "the screenshot " + file.string() + " could not be written (is the folder writable?)";
    return false;
  }
  return true;
}

// Returns a renderer ready to draw, or null with the reason in `error`. On failure the half-made
// renderer is destroyed here and frees what it had created, so the context must be current for the
// whole call.
std::unique_ptr<render_system> make_gl_renderer(engine& e, gl_surface surface, const gl_options& options,
                                                std::string& error) {
  auto r = std::make_unique<gl_renderer>(e, std::move(surface), options);
  if (!r->init(error)) return nullptr;
  return r;
}

}  // namespace km::render
