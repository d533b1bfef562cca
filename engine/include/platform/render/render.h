// The render layer, as game code sees it: cameras and their conversions, meshes, materials,
// textures, mesh renderers, terrain, lights, the scene's look (ambient light, fog, sky), and the
// render system of the session (GL in a window, null when headless).
//
// Index of the parts (each a public header beside this one; game code may include one alone):
//   texture.h        texture (pixels, set_pixel/apply, decode, placeholder, run-time load), render_texture
//   mesh.h           mesh, mesh_shape, bounds; procedural shapes and height fields
//   material.h       material, shading kinds; "_Color", "_EmissionColor", "_TintColor", "_MainTex"
//   camera.h         camera, ray, camera_clear; main camera; screen, viewport and world conversions
//   mesh_renderer.h  mesh_filter, renderer, mesh_renderer, terrain
//   light.h          light, render_settings (render::settings()), scene_lighting
//   renderer.h       render_system (stats, screen quads, overlay passes, screenshots)
#pragma once

#include "platform/render/camera.h"         // IWYU pragma: export
#include "platform/render/light.h"          // IWYU pragma: export
#include "platform/render/material.h"       // IWYU pragma: export
#include "platform/render/mesh.h"           // IWYU pragma: export
#include "platform/render/mesh_renderer.h"  // IWYU pragma: export
#include "platform/render/renderer.h"       // IWYU pragma: export
#include "platform/render/texture.h"        // IWYU pragma: export

namespace km::content {
class content_system;
}

namespace km {
// The render layer's component types and their authored fields.
void register_render_types();
// Takes back what register_render_types() registered, so that it can run again.
void unregister_render_types();
// Loaders for the asset kinds "texture" (PNG, JPEG, TGA, BMP), "material" and "mesh" (JSON
// documents, see docs/rendering.md).
void register_render_loaders(content::content_system& cs);
}  // namespace km
