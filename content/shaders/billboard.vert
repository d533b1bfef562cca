#version 330 core
// Particles: a quad per instance facing the camera.
layout(location = 0) in vec4 a_center_size;  // world position and size
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_world;

void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 world = a_center_size.xyz + (u_camera_right * corner.x + u_camera_up * corner.y) * (0.5 * a_center_size.w);
  v_corner = corner;
  v_color = a_color;
  v_world = world;
  gl_Position = u_view_projection * vec4(world, 1.0);
}
