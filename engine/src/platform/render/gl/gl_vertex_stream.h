// Private to the GL renderer and its passes: vertex layouts and vertex arrays whose buffer is
// filled again for every draw (screen quads, particles, the UI and overlay passes).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <epoxy/gl.h>

namespace km::render::gl {

// One attribute of an interleaved vertex, at the location of its place in a layout's list.
struct vertex_attribute {
  GLint components;
  GLenum type;
  GLboolean normalised;
  std::size_t offset;

  static constexpr vertex_attribute floats(GLint components, std::size_t offset) {
    return {components, GL_FLOAT, GL_FALSE, offset};
  }
  // Four bytes read as 0 to 1: a packed colour.
  static constexpr vertex_attribute colour_bytes(std::size_t offset) { return {4, GL_UNSIGNED_BYTE, GL_TRUE, offset}; }
};

struct vertex_layout {
  GLsizei stride;
  std::span<const vertex_attribute> attributes;  // locations 0, 1, ... in this order
  GLuint divisor = 0;                            // 1: each vertex is one instance's values
};

// Enables the layout's attributes on the bound vertex array, reading the bound GL_ARRAY_BUFFER.
void describe(const vertex_layout& layout);

// A vertex array with one vertex buffer (and an index buffer, when asked for) whose contents are
// replaced before each use. The names are not deleted on destruction: the passes outlive their
// context, so whoever knows the context is still current calls destroy(), or forget() when it
// has gone.
class vertex_stream {
 public:
  // Makes the names and describes `layout`; the vertex array keeps the index buffer bound.
  // Leaves no vertex array bound.
  void create(const vertex_layout& layout, bool indexed = false);

  // Binds the vertex array for the streams and draws that follow.
  void bind() const { glBindVertexArray(vao_); }
  // A fresh store with these bytes, so the upload never waits for earlier draws from the buffer.
  void stream(const void* data, std::size_t bytes) const;
  template <typename T>
  void stream(const std::vector<T>& items) const {
    stream(items.data(), items.size() * sizeof(T));
  }
  // The same for the index buffer; the vertex array must be bound.
  void stream_indices(const void* data, std::size_t bytes) const;

  void destroy();
  void forget() { vao_ = vertices_ = indices_ = 0; }

 private:
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
};

}  // namespace km::render::gl
