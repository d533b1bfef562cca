/*
 * Holds the shared render and quality settings and keeps enabled lights in the live list, from
 * which the sun is chosen. Enabling a scene_lighting overwrites the shared lighting values, so the
 * last one enabled wins.
 */
#include "platform/render/light.h"

#include "platform/core/game_object.h"
#include "platform/render/world.h"

namespace km {

namespace render {
render_settings& settings() {
  static render_settings s;
  return s;
}
quality_settings& quality() {
  static quality_settings q;
  return q;
}
}  // namespace render

light* light::sun() {
  light* best = nullptr;
  for (light* l : render::detail::live().lights.items) {
    if (l->kind != light_type::directional || !l->owner().visible_to_lookups()) continue;
    // The strict comparison keeps the earlier light on a tie: with intensities 1, 2 and 2 the
    // second is returned. With no visible directional light the result is null.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

void light::on_enable() { render::detail::live().lights.add(this); }
void light::on_disable() { render::detail::live().lights.remove(this); }

void scene_lighting::on_enable() {
  render_settings& s = render::settings();
  s.ambient_light = ambient_light;
  s.fog = fog;
  s.fog_color = fog_color;
  s.fog_density = fog_density;
  if (skybox) {
    s.skybox = skybox.shared();
  } else {
    auto sky = std::make_shared<material>(shading::sky);
    sky->set_color("_SkyColor", sky_color);
    sky->set_color("_HorizonColor", horizon_color);
    sky->set_color("_GroundColor", ground_color);
    s.skybox = sky;
  }
}

}  // namespace km
