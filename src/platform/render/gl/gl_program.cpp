/*
 * Compiles a vertex and a fragment source, links them into one program, and separately makes a
 * one-pixel texture. Each failing step puts the driver's log in the caller's error string, deletes
 * the objects made so far and returns 0, so the caller owns just a nonzero result. A GL context
 * must be current.
 */
#include "platform/render/gl/gl_program.h"

namespace km::render::gl {

namespace {
GLuint compile_stage(GLenum stage, std::string_view source, const std::string& name, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.data();
  // The length is passed because a string_view need not end in a null byte.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(s, 1, &text, &length);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    error = name + " does not compile: " + info;
    glDeleteShader(s);
    return 0;
  }
  return s;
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
  // Attached shaders are only marked for deletion here; GL frees them together with the program,
  // whether or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    error = "the shaders " + base + " do not link: " + info;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint make_white_texture() {
  const unsigned char white[4] = {255, 255, 255, 255};
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

}  // namespace km::render::gl
