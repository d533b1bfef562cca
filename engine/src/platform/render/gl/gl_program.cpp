/*
 * Builds shader programs and keeps CPU-side textures mirrored in OpenGL. A program passes through
 * compiling and linking, and a failure at either step yields 0 with the reason in the error
 * string. Textures are uploaded lazily: each carries a slot recording the context, name and
 * version last uploaded, and a new upload happens only when one of these no longer fits. The calls
 * act on the current OpenGL context, which must be the one the context number stands for.
 */
#include "platform/render/gl/gl_program.h"

#include <optional>

#include "platform/render/texture.h"

namespace km::render::gl {

namespace {
// The compiler's words for a shader, or the linker's for a program, when it failed.
std::optional<std::string> failure(GLuint object, bool program) {
  GLint ok = 0;
  if (program)
    glGetProgramiv(object, GL_LINK_STATUS, &ok);
  else
    glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
  if (ok) return std::nullopt;
  // Longer logs are cut to fit. The zero fill makes an empty log come out as an empty string.
  char info[2048] = {};
  if (program)
    glGetProgramInfoLog(object, sizeof info, nullptr, info);
  else
    glGetShaderInfoLog(object, sizeof info, nullptr, info);
  return std::string(info);
}

GLuint compile_stage(GLenum stage, std::string_view source, const std::string& name, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.data();
  // A string_view need not end in a zero byte, so the length is passed explicitly.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(s, 1, &text, &length);
  glCompileShader(s);
  if (auto words = failure(s, false)) {
    error = name + " does not compile: " + *words;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The placement text put ahead of this must define placed(), returning the clip position.
// Locations 1 and 2 are taken here, so its own inputs need others.
constexpr std::string_view picture_vertex_body = R"(
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
out vec2 v_uv;
out vec4 v_colour;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  gl_Position = placed();
}
)";

constexpr std::string_view picture_fragment_source = R"(#version 330 core
uniform sampler2D u_picture;
in vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;
void main() { o_colour = texture(u_picture, v_uv) * v_colour; }
)";

// Into the slot for `context`: a new name when the slot holds none of that context's.
GLuint upload_texture(const texture& t, std::uint64_t context, GLint unmipped_filter) {
  detail::gpu_slot& s = t.gpu();
  if (s.context != context || s.name == 0) {
    // A name from another context means nothing here and could match an unrelated texture, so it
    // is forgotten rather than deleted.
    s = {};
    glGenTextures(1, &s.name);
    s.context = context;
  }
  glBindTexture(GL_TEXTURE_2D, s.name);
  // Rows are tightly packed. Under an alignment of 8 left by other code, a 3-pixel row of 12 bytes
  // would be read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
  const bool smooth = t.filter == texture_filter::bilinear;
  // Must follow the upload of level 0, from which the smaller levels are made; the mipmapped
  // minifying filter below needs them. Without them unmipped_filter has to be a plain filter such
  // as GL_NEAREST.
  if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : unmipped_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : unmipped_filter);
  const GLint wrap = t.wrap == texture_wrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Marks the slot as up to date, so shared_texture skips the upload until the version moves.
  // Filter and wrap are also applied only during an upload.
  s.uploaded_version = t.version();
  return s.name;
}

}  // namespace

GLuint build_program(std::string_view vertex_source, std::string_view fragment_source, std::string_view name,
                     std::string& error) {
  const std::string base(name);
  GLuint vs = compile_stage(GL_VERTEX_SHADER, vertex_source, base + ".vert", error);
  if (!vs) return 0;
  GLuint fs = compile_stage(GL_FRAGMENT_SHADER, fragment_source, base + ".frag", error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only flagged for deletion here; OpenGL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (auto words = failure(p, true)) {
    error = "the shaders " + base + " do not link: " + *words;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint build_picture_program(std::string_view placement, std::string_view name, std::string& error) {
  std::string vertex_source = "#version 330 core\n";
  vertex_source.append(placement).append(picture_vertex_body);
  const GLuint p = build_program(vertex_source, picture_fragment_source, name, error);
  if (!p) return 0;
  // glUniform1i writes to the program in use, so this has to come first. The new program stays in
  // use on return.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "u_picture"), 0);
  return p;
}

// White samples as 1 in each channel, so the picture shader's product leaves the vertex colour
// unchanged and can draw flat shapes. The caller owns the name.
GLuint make_white_texture() {
  const unsigned char white[4] = {255, 255, 255, 255};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

GLuint shared_texture(const texture& t, std::uint64_t context, GLuint fallback, GLint unmipped_filter) {
  const detail::gpu_slot& s = t.gpu();
  const bool current = s.context == context && s.name != 0;
  // A render target's pixels are drawn on the GPU, so nothing is uploaded for it; until it has a
  // name in this context the fallback stands in.
  if (t.is_render_target()) return current ? s.name : fallback;
  // Nothing is bound on this path, while an upload leaves its texture bound, so callers must bind
  // the returned name themselves.
  if (current && s.uploaded_version == t.version()) return s.name;
  return upload_texture(t, context, unmipped_filter);
}

}  // namespace km::render::gl
