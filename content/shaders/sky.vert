#version 330 core
// One triangle over the whole viewport; the direction of each pixel comes from the inverse of
// the camera's view-projection without its translation.
uniform mat4 u_inverse_view_projection;
out vec3 v_direction;

void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far_point = u_inverse_view_projection * vec4(corner, 1.0, 1.0);
  v_direction = far_point.xyz / far_point.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
