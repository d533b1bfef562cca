/*
 * Wraps a vertex array whose layout is recorded once and whose data is replaced per draw. create()
 * stores the attribute pointers and the index buffer binding in the vertex array, so a draw calls
 * bind(), then stream() and, when indexed, stream_indices() before drawing.
 */
#include "platform/render/gl/gl_vertex_stream.h"

namespace km::render::gl {

void describe(const vertex_layout& layout) {
  GLuint location = 0;
  for (const vertex_attribute& a : layout.attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, a.components, a.type, a.normalised, layout.stride,
                          reinterpret_cast<const void*>(a.offset));
    if (layout.divisor) glVertexAttribDivisor(location, layout.divisor);
    ++location;
  }
}

void vertex_stream::create(const vertex_layout& layout, bool indexed) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  if (indexed) glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // Must come while vao_ is bound, because the element buffer binding belongs to the vertex array.
  // The GL_ARRAY_BUFFER binding does not; glVertexAttribPointer captures it inside describe().
  if (indexed) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  describe(layout);
  glBindVertexArray(0);
}

void vertex_stream::stream(const void* data, std::size_t bytes) const {
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void vertex_stream::stream_indices(const void* data, std::size_t bytes) const {
  // Binds nothing itself: the bytes go to the index buffer of whichever vertex array is bound.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void vertex_stream::destroy() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  for (GLuint b : {vertices_, indices_})
    if (b) glDeleteBuffers(1, &b);
  forget();
}

}  // namespace km::render::gl
