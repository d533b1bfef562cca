// Lights and the per-scene look: the sun, point lights for flashes, ambient light, fog and
// sky. Public on its own, and a part of "platform/render/render.h".
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/material.h"

namespace km {

enum class light_type : std::uint8_t { directional, point };

class light : public behaviour {
  KM_COMPONENT(light, behaviour)
 public:
  // The strongest enabled directional light (the sun), or null.
  static light* sun();

  void on_enable() override;
  void on_disable() override;

  light_type kind = light_type::directional;  // content: "type"
  color tint{1.0f, 0.96f, 0.88f, 1.0f};       // content: "color"
  float intensity = 1.0f;                     // content: "intensity", typically 0 to 2
  float range = 10.0f;                        // content: "range" of a point light, world units
  // The sun's shadows (directional lights only; only the sun's are drawn, and only while
  // render::quality().shadows allows them). Off unless a scene asks: the map costs a pass.
  bool cast_shadows = false;     // content: "cast_shadows"
  float shadow_strength = 1.0f;  // content: "shadow_strength": the share of the sunlight a shadow takes, 0 to 1
  // Offsets that keep lit faces from shadowing themselves, in texels of the shadow map (so they
  // stay right whatever the shadow distance): toward the sun, and out along the face's normal.
  float shadow_bias = 1.0f;         // content: "shadow_bias"
  float shadow_normal_bias = 1.5f;  // content: "shadow_normal_bias"

  std::size_t registry_index = static_cast<std::size_t>(-1);
};

enum class fog_mode : std::uint8_t { exponential_squared };

// The look every camera draws with; one per running game, changed by levels at run time.
struct render_settings {
  color ambient_light{0.42f, 0.45f, 0.50f, 1.0f};
  bool fog = false;
  fog_mode mode = fog_mode::exponential_squared;
  color fog_color{0.70f, 0.76f, 0.82f, 1.0f};
  float fog_density = 0.01f;  // per world unit; the game's levels use 0.002 to 0.003
  // The sky material (shading::sky); null draws the default gradient.
  std::shared_ptr<const material> skybox;
};
namespace render {
render_settings& settings();
}  // namespace render

// What drawing may cost, whatever the scene asks for: a device or player choice, not part of a
// scene's look (levels never change it). Reached by scripts as the class-wide fields named below.
struct quality_settings {
  bool shadows = true;            // "Render.shadows": sun shadows where the sun casts them
  int shadow_resolution = 2048;   // "Render.shadow_resolution": texels per side of the map, 256 to 8192
  float shadow_distance = 60.0f;  // "Render.shadow_distance": how far from the main camera shadows reach
  bool soft_shadows = true;       // "Render.soft_shadows": 3x3 texel edges; off: 2x2, cheaper
  // "Render.render_scale": the share of the screen's width and height the 3D cameras draw at
  // (the UI, the HUD and the overlay always draw at full resolution). 0 is automatic: the scale
  // follows the frame rate, between 0.5 and 1, to hold 60 frames a second; 0.5 to 1 fixes it.
  float render_scale = 0.0f;
};
namespace render {
quality_settings& quality();
}  // namespace render

// Sets the scene's look when it is enabled (what a level's content authors).
class scene_lighting : public behaviour {
  KM_COMPONENT(scene_lighting, behaviour)
 public:
  void on_enable() override;

  color ambient_light{0.42f, 0.45f, 0.50f, 1.0f};  // content: "ambient_light"
  bool fog = true;                                 // content: "fog"
  color fog_color{0.70f, 0.76f, 0.82f, 1.0f};      // content: "fog_color"
  float fog_density = 0.01f;                       // content: "fog_density"
  asset_ref<material> skybox;                      // content: "skybox" (a sky material)
  color sky_color{0.22f, 0.42f, 0.78f, 1};         // content: "sky_color" when no skybox is named
  color horizon_color{0.78f, 0.85f, 0.92f, 1};     // content: "horizon_color"
  color ground_color{0.36f, 0.34f, 0.30f, 1};      // content: "ground_color"
};

}  // namespace km
