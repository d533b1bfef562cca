// Private to the GL renderer and its passes: building shader programs from source text, the
// 1x1 white texture that stands for "no texture", and uploads into the texture slots they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace km {
class texture;
}

namespace km::render::gl {

// A program from vertex and fragment source; 0 with the compiler's or linker's words in `error`
// (prefixed by `name`, e.g. "mesh.vert") when it cannot be built.
GLuint build_program(std::string_view vertex_source, std::string_view fragment_source, std::string_view name,
                     std::string& error);

// The UI and overlay passes draw pictures tinted by a vertex colour (uv at location 1, colour at
// 2) and differ only in where a vertex lands: `placement` declares `a_position` at location 0
// and the uniforms it needs, and defines `vec4 placed()`, the clip-space position. The picture
// is read from texture unit 0; the program is left in use.
GLuint build_picture_program(std::string_view placement, std::string_view name, std::string& error);

// An RGBA 1x1 white texture with nearest filtering.
GLuint make_white_texture();

// The name of `t` for drawing on `context`, uploaded into its slot when missing or stale (with
// mipmaps when it is bilinear, `unmipped_filter` otherwise), so the renderer and the passes keep
// one copy whoever draws it first. A render target is made by the renderer when a camera first
// draws into it; until then this is `fallback`.
GLuint shared_texture(const texture& t, std::uint64_t context, GLuint fallback, GLint unmipped_filter = GL_NEAREST);

}  // namespace km::render::gl
