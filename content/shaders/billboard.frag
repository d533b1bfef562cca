#version 330 core
in vec2 v_corner;
in vec4 v_color;
in vec3 v_world;
uniform int u_kind;          // 2 transparent, 3 additive
uniform int u_textured;
uniform sampler2D u_main_tex;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec3 u_camera_position;
uniform vec4 u_fog;
out vec4 frag_color;

void main() {
  vec4 picture;
  if (u_textured == 1) {
    picture = texture(u_main_tex, v_corner * 0.5 + 0.5);
  } else {
    // A soft round puff without a picture.
    float r = length(v_corner);
    picture = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.55, 1.0, r));
  }
  vec4 c = picture * v_color * u_color * (2.0 * u_tint);
  if (c.a <= 0.002) discard;
  float fog = 1.0;
  if (u_fog.w > 0.0) {
    float k = u_fog.w * length(v_world - u_camera_position);
    fog = exp(-k * k);
  }
  if (u_kind == 3) frag_color = vec4(c.rgb * fog, c.a);
  else frag_color = vec4(mix(u_fog.rgb, c.rgb, fog), c.a);
}
