// Materials: a shading kind and named properties, by the names the game's content uses:
// "_Color", "_EmissionColor", "_TintColor" (colours), "_MainTex" (the main texture) and any
// other named colour, texture or number a shader reads. Public on its own, and a part of "platform/render/render.h".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace km {

// lit: sun, point lights, ambient and fog; unlit: its colour only (still fogged);
// transparent: lit, blended by alpha, drawn after opaque things far to near;
// additive: adds its colour (flashes, tracers, x-ray glow), no depth writes;
// sky: the background gradient ("_SkyColor", "_HorizonColor", "_GroundColor", "_Exponent").
enum class shading : std::uint8_t { lit, unlit, transparent, additive, sky };

class material : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "material"; }
  explicit material(shading kind = shading::lit);
  ~material() override;

  // A copy with its own properties (what a renderer's material() hands out).
  std::shared_ptr<material> clone() const;

  shading kind() const { return kind_; }
  void set_kind(shading k);
  bool is_transparent() const { return kind_ == shading::transparent || kind_ == shading::additive; }

  // Colours: unknown names give white for "_Color"/"_TintColor"-like reads (see the .cpp) and
  // log nothing; has_property tells whether one was set.
  color get_color(std::string_view name) const;
  void set_color(std::string_view name, const color& c);
  float get_float(std::string_view name) const;
  void set_float(std::string_view name, float v);
  std::shared_ptr<const texture> get_texture(std::string_view name) const;
  void set_texture(std::string_view name, std::shared_ptr<const texture> t);
  bool has_property(std::string_view name) const;

  // "_Color" and "_MainTex", as game code reaches them most.
  color main_color() const { return get_color("_Color"); }
  void set_main_color(const color& c) { set_color("_Color", c); }
  std::shared_ptr<const texture> main_texture() const { return get_texture("_MainTex"); }
  void set_main_texture(std::shared_ptr<const texture> t) { set_texture("_MainTex", std::move(t)); }
  vec2 main_texture_scale{1.0f, 1.0f};
  vec2 main_texture_offset{0.0f, 0.0f};

  // Bumped on every change; batching keys use the identity, uploads the version.
  std::uint64_t version() const { return version_; }
  std::uint64_t serial() const { return serial_; }

  // The fixed properties the shaders read, cached for drawing.
  struct shader_values {
    color color_{1, 1, 1, 1};
    color emission{0, 0, 0, 1};
    color tint{0.5f, 0.5f, 0.5f, 0.5f};
    color sky{0.22f, 0.42f, 0.78f, 1};
    color horizon{0.78f, 0.85f, 0.92f, 1};
    color ground{0.36f, 0.34f, 0.30f, 1};
    float exponent = 1.0f;
  };
  const shader_values& values() const { return values_; }

 private:
  struct property {
    std::string name;
    enum class type : std::uint8_t { colour, number, picture } kind;
    color c;
    float f = 0.0f;
    std::shared_ptr<const texture> t;
  };
  property* find(std::string_view name);
  const property* find(std::string_view name) const;
  void refresh_values();

  shading kind_;
  std::vector<property> properties_;
  shader_values values_;
  std::uint64_t version_ = 1;
  std::uint64_t serial_;
};

}  // namespace km
