#version 330 core
// Flat-shaded low-poly look: the face normal comes from the screen-space change of the world
// position, so every triangle is one flat facet whatever the mesh's normals or scale.
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

uniform int u_kind;         // 0 lit, 1 unlit, 2 transparent, 3 additive
uniform vec4 u_color;       // _Color
uniform vec4 u_emission;    // _EmissionColor
uniform vec4 u_tint;        // _TintColor; 0.5 grey leaves the colour as it is
uniform sampler2D u_main_tex;
uniform vec3 u_camera_position;
uniform vec3 u_ambient;
uniform vec3 u_sun_direction;  // the way the sunlight travels
uniform vec3 u_sun_color;      // colour times intensity; black without a sun
uniform int u_point_count;
uniform vec4 u_point_position_range[8];
uniform vec3 u_point_color[8];
uniform vec4 u_fog;            // colour and density; density 0 without fog
#ifdef KM_SHADOWS
in vec3 v_shadow;
uniform sampler2DShadow u_shadow_map;  // compares with linear filtering: each tap weighs 2x2 texels
uniform mat3 u_shadow_normal_offset;   // a world normal to its offset in the map (the normal bias)
uniform vec4 u_shadow_reach;           // the main camera's forward (xyz) and -dot(forward, eye)
uniform vec4 u_shadow_params;          // texel size in the map, strength, reach, 1 / fade length

// How much sunlight reaches this point: 1 lit, 0 in full shadow.
float sun_visibility(vec3 n) {
  vec3 c = v_shadow + u_shadow_normal_offset * n;
#ifdef KM_SOFT_SHADOWS
  // Four taps half a texel apart: a 3x3 texel tent that softens the steps of the map's texels.
  float t = 0.5 * u_shadow_params.x;
  float lit = 0.25 * (texture(u_shadow_map, vec3(c.x - t, c.y - t, c.z)) +
                      texture(u_shadow_map, vec3(c.x + t, c.y - t, c.z)) +
                      texture(u_shadow_map, vec3(c.x - t, c.y + t, c.z)) +
                      texture(u_shadow_map, vec3(c.x + t, c.y + t, c.z)));
#else
  float lit = texture(u_shadow_map, c);  // 2x2 texels: harder edges, a third less cost
#endif
  // Fades out toward the shadow distance; past the map's far end nothing is known: lit.
  float depth = dot(u_shadow_reach.xyz, v_world) + u_shadow_reach.w;
  float fade = clamp((u_shadow_params.z - depth) * u_shadow_params.w, 0.0, 1.0) * step(c.z, 1.0);
  return 1.0 - u_shadow_params.y * fade * (1.0 - lit);
}
#endif

out vec4 frag_color;

void main() {
  vec4 base = texture(u_main_tex, v_uv) * u_color * v_color * (2.0 * u_tint);
  vec3 rgb;
  if (u_kind == 1 || u_kind == 3) {
    rgb = base.rgb + u_emission.rgb;
  } else {
    vec3 n = normalize(cross(dFdy(v_world), dFdx(v_world)));
    float sun = max(dot(n, -u_sun_direction), 0.0);
#ifdef KM_SHADOWS
    sun *= sun_visibility(n);
#endif
    vec3 light = u_ambient + u_sun_color * sun;
    for (int i = 0; i < u_point_count; ++i) {
      vec3 to_light = u_point_position_range[i].xyz - v_world;
      float d = length(to_light) / max(u_point_position_range[i].w, 1e-4);
      float fall = clamp(1.0 - d * d, 0.0, 1.0);
      light += u_point_color[i] * fall * fall * max(dot(n, normalize(to_light)), 0.0);
    }
    rgb = base.rgb * light + u_emission.rgb;
  }
  float fog = 1.0;
  if (u_fog.w > 0.0) {
    float k = u_fog.w * length(v_world - u_camera_position);
    fog = exp(-k * k);
  }
  if (u_kind == 3) {
    // Additive light fades out in fog rather than turning fog-coloured.
    frag_color = vec4(rgb * fog, base.a);
  } else {
    frag_color = vec4(mix(u_fog.rgb, rgb, fog), u_kind == 2 ? base.a : 1.0);
  }
}
