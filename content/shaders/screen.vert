#version 330 core
// Screen quads (UI pictures, the scope view, flashes) in pixels from the bottom left.
layout(location = 0) in vec2 a_pixel;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen_size;
out vec2 v_uv;
out vec4 v_color;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pixel / u_screen_size * 2.0 - 1.0, 0.0, 1.0);
}
