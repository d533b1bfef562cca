#version 330 core
// Mesh renderers, drawn instanced: one model matrix per instance. Built twice: with
// KM_SHADOWS defined for frames where the sun casts shadows, and without for the rest.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;

uniform mat4 u_view_projection;
uniform vec4 u_uv_transform;  // main texture scale (xy) and offset (zw)
#ifdef KM_SHADOWS
uniform mat4 u_shadow_matrix;  // world to the shadow map's texture space (x, y and depth in 0..1)
out vec3 v_shadow;
#endif

out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;

void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
  v_color = a_color;
  gl_Position = u_view_projection * world;
#ifdef KM_SHADOWS
  v_shadow = (u_shadow_matrix * world).xyz;
#endif
}
