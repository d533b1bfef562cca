// Private to the GL renderer and its passes: building shader programs from source text and the
// 1x1 white texture that stands for "no texture".
#pragma once

#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace km::render::gl {

// A program from vertex and fragment source; 0 with the compiler's or linker's words in `error`
// (prefixed by `name`, e.g. "mesh.vert") when it cannot be built.
GLuint build_program(std::string_view vertex_source, std::string_view fragment_source, std::string_view name,
                     std::string& error);

// An RGBA 1x1 white texture with nearest filtering.
GLuint make_white_texture();

}  // namespace km::render::gl
