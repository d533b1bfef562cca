#version 330 core
// A gradient sky: ground colour below the horizon, horizon colour at it, sky colour above,
// and a soft disc where the sun is.
in vec3 v_direction;
uniform vec4 u_sky;
uniform vec4 u_horizon;
uniform vec4 u_ground;
uniform float u_exponent;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
out vec4 frag_color;

void main() {
  vec3 d = normalize(v_direction);
  vec3 rgb;
  if (d.y >= 0.0) rgb = mix(u_horizon.rgb, u_sky.rgb, pow(d.y, max(u_exponent, 0.01) * 0.6));
  else rgb = mix(u_horizon.rgb, u_ground.rgb, pow(-d.y, 0.35));
  float sun = max(dot(d, -u_sun_direction), 0.0);
  // sun^64 by squaring: cheaper than pow on a software rasteriser.
  float glow = sun * sun;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  rgb += u_sun_color * (smoothstep(0.9975, 0.9992, sun) * 0.8 + glow * 0.25);
  frag_color = vec4(rgb, 1.0);
}
