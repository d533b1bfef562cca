// What draws meshes: the shape of an object (mesh_filter), its drawing with a material
// (mesh_renderer) and height-field terrain. Public on its own, and a part of "platform/render/render.h".
#pragma once

#include <memory>
#include <span>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace km {

// The mesh of an object: a mesh document from content, else a procedural shape.
class mesh_filter : public component {
  KM_COMPONENT(mesh_filter, component)
 public:
  // The shared mesh: drawing it costs one instance in a batch of equal meshes.
  std::shared_ptr<const mesh> shared_mesh() const;
  void set_shared_mesh(std::shared_ptr<const mesh> m) { mesh_ = std::move(m); }

  void on_create() override;

  asset_ref<mesh> mesh_asset;           // content: "mesh"
  mesh_shape shape = mesh_shape::none;  // content: "shape" when no mesh document is given
  vec3 size{1.0f};                      // content: "size" of the shape, world units
  int segments = 12;                    // content: "segments" around round shapes

 private:
  std::shared_ptr<const mesh> mesh_;
  // The procedural shape last built, kept with the values it was built from.
  mutable std::shared_ptr<const mesh> built_;
  mutable mesh_shape built_shape_ = mesh_shape::none;
  mutable vec3 built_size_{0.0f};
  mutable int built_segments_ = 0;
};

// Base of everything the renderer draws with a material (meshes, particles).
class renderer : public behaviour {
  KM_COMPONENT(renderer, behaviour)
 public:
  // The material shared with every renderer that uses it (editing it changes them all).
  std::shared_ptr<const material> shared_material() const { return shared_; }
  void set_shared_material(std::shared_ptr<const material> m);
  // This renderer's own copy of its material, made on first use: editing it changes this
  // renderer only (a hit flash, a fade). The copy draws in a batch of its own.
  material& get_material();
  bool has_own_material() const { return own_ != nullptr; }
  // What is drawn: the own copy when there is one, else the shared material (never null: a
  // renderer without any material draws with the placeholder).
  const material& drawn_material() const;

  // The world-space box around what is drawn.
  virtual bounds world_bounds() const = 0;

  void on_enable() override;
  void on_disable() override;
  void on_create() override;

  // Content-authored material when no material document is named (shared between renderers with
  // equal values, so they batch).
  asset_ref<material> material_asset;        // content: "material"
  shading kind = shading::lit;               // content: "shading"
  color main_color{1, 1, 1, 1};              // content: "color" ("_Color")
  color emission_color{0, 0, 0, 1};          // content: "emission_color" ("_EmissionColor")
  color tint_color{0.5f, 0.5f, 0.5f, 0.5f};  // content: "tint_color" ("_TintColor")
  asset_ref<texture> main_texture;           // content: "texture" ("_MainTex")
  // Drawn into the sun's shadow map: opaque meshes only (lit and unlit); particles, transparent
  // and additive things never cast.
  bool cast_shadows = true;  // content: "cast_shadows"

  std::size_t registry_index = static_cast<std::size_t>(-1);

 protected:
  std::shared_ptr<const material> shared_;
  std::shared_ptr<material> own_;
};

class mesh_renderer : public renderer {
  KM_COMPONENT(mesh_renderer, renderer)
 public:
  // The filter's mesh (or the terrain's); null draws nothing.
  std::shared_ptr<const mesh> drawn_mesh() const;
  void set_mesh_override(std::shared_ptr<const mesh> m) { override_ = std::move(m); }
  bounds world_bounds() const override;

 private:
  std::shared_ptr<const mesh> override_;
};

// A point drawn as a camera-facing square (particles).
struct billboard {
  vec3 position{0.0f};  // world
  float size = 1.0f;    // world units across
  color32 colour{255, 255, 255, 255};
};

// Base of renderers that draw billboards with their material's kind (transparent or additive)
// and main texture (a soft round puff without one).
class billboard_renderer : public renderer {
  KM_COMPONENT(billboard_renderer, renderer)
 public:
  // Every billboard to draw this frame, in world space.
  virtual std::span<const billboard> billboards() const = 0;
};

// A height-field ground drawn by the mesh_renderer on the same object: rolling hills from a
// seed, or the red channel of a height picture; coloured by height and slope from a small palette.
class terrain : public component {
  KM_COMPONENT(terrain, component)
 public:
  void on_create() override;
  // World height of the ground under (x, z), or the object's height outside it.
  float height_at(float x, float z) const;
  const std::shared_ptr<const mesh>& built_mesh() const { return mesh_; }

  vec3 size{200.0f, 20.0f, 200.0f};  // content: "size" world units (x, height, z)
  int cells = 64;                    // content: "cells" per side
  int seed = 1;                      // content: "seed" of the rolling hills
  float flat_radius =
      0.0f;  // content: "flat_radius": a level round area at the centre, fraction of the side (0 to 0.5)
  float flat_blend = 0.15f;       // content: "flat_blend": width of the slope up from it, fraction of the side
  asset_ref<texture> height_map;  // content: "height_map" (red channel, 0..1)
  color low_color{0.36f, 0.52f, 0.25f, 1};    // content: "low_color"
  color high_color{0.62f, 0.60f, 0.48f, 1};   // content: "high_color"
  color steep_color{0.45f, 0.40f, 0.33f, 1};  // content: "steep_color"

 private:
  float height01(float u, float v) const;
  std::shared_ptr<const mesh> mesh_;
  std::vector<float> heights_;
  int grid_ = 0;
};

}  // namespace km
