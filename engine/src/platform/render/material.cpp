/*
 * Keeps a material's named properties in a list and mirrors the names the shaders know into
 * values_. Colour and number setters write the list and then call refresh_values(), while texture
 * setters touch the list alone. Each setter ends by raising version_, and serial_ tells one
 * material from another, so a change can be noticed without comparing properties.
 */
#include "platform/render/material.h"

#include <atomic>

namespace km {

namespace {
// Atomic, so materials made on different threads get different serials. Counting starts at 1,
// which leaves 0 free to mean no material.
std::uint64_t next_material_serial() {
  static std::atomic<std::uint64_t> n{1};
  return n++;
}
}  // namespace

material::material(shading kind) : kind_(kind), serial_(next_material_serial()) {}

material::~material() = default;

std::shared_ptr<material> material::clone() const {
  // The copy goes through the constructor and so gets its own serial. values_ is copied as it
  // stands, with no refresh needed, and textures are shared by pointer rather than duplicated.
  auto m = std::make_shared<material>(kind_);
  m->properties_ = properties_;
  m->values_ = values_;
  m->main_texture_scale = main_texture_scale;
  m->main_texture_offset = main_texture_offset;
  m->set_path(path());
  return m;
}

void material::set_kind(shading k) {
  kind_ = k;
  ++version_;
}

// The pointer leads into properties_, so adding a property may invalidate it; the setters use it
// before anything else is added.
material::property* material::find(std::string_view name) {
  for (auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

const material::property* material::find(std::string_view name) const {
  for (const auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

bool material::has_property(std::string_view name) const { return find(name) != nullptr; }

color material::get_color(std::string_view name) const {
  // A property of another kind counts as absent. After set_float("_TintColor", 1) this falls
  // through to values_.tint, which still holds the last colour set.
  if (const property* p = find(name); p && p->kind == property::type::colour) return p->c;
  // What a fresh material reads for the names the shaders know.
  if (name == "_EmissionColor") return values_.emission;
  if (name == "_TintColor") return values_.tint;
  return color::white;
}

void material::set_color(std::string_view name, const color& c) {
  property* p = find(name);
  if (!p) {
    properties_.push_back({std::string(name), property::type::colour, c, 0.0f, nullptr});
  } else {
    // A name has one kind at a time, so setting a colour over a number or texture turns the
    // existing entry into a colour.
    p->kind = property::type::colour;
    p->c = c;
  }
  refresh_values();
}

float material::get_float(std::string_view name) const {
  if (const property* p = find(name); p && p->kind == property::type::number) return p->f;
  if (name == "_Exponent") return values_.exponent;
  return 0.0f;
}

void material::set_float(std::string_view name, float v) {
  property* p = find(name);
  if (!p) {
    properties_.push_back({std::string(name), property::type::number, color::white, v, nullptr});
  } else {
    p->kind = property::type::number;
    p->f = v;
  }
  refresh_values();
}

std::shared_ptr<const texture> material::get_texture(std::string_view name) const {
  if (const property* p = find(name); p && p->kind == property::type::picture) return p->t;
  return nullptr;
}

void material::set_texture(std::string_view name, std::shared_ptr<const texture> t) {
  property* p = find(name);
  if (!p) {
    properties_.push_back({std::string(name), property::type::picture, color::white, 0.0f, std::move(t)});
  } else {
    p->kind = property::type::picture;
    p->t = std::move(t);
  }
  ++version_;
}

// Writes just the fields whose property exists with the right kind; the others keep what they had,
// which for a fresh material is the default.
void material::refresh_values() {
  auto col = [&](std::string_view n, color& out) {
    if (const property* p = find(n); p && p->kind == property::type::colour) out = p->c;
  };
  col("_Color", values_.color_);
  col("_EmissionColor", values_.emission);
  col("_TintColor", values_.tint);
  col("_SkyColor", values_.sky);
  col("_HorizonColor", values_.horizon);
  col("_GroundColor", values_.ground);
  if (const property* p = find("_Exponent"); p && p->kind == property::type::number) values_.exponent = p->f;
  ++version_;
}

}  // namespace km
