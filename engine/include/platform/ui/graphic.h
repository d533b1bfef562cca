// Graphics: what an element draws and what pointers hit. An image draws a sprite (plain,
// nine-sliced or filled); a raw image draws a whole picture or a renderer texture; text labels
// are in text_label.h. Each graphic turns its rectangle into quads (drawing) and answers
// whether a point inside its rectangle takes pointer input (raycast_target).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"
#include "platform/ui/picture.h"

namespace km::ui {

class rect_transform;

// Where a graphic's quads go this frame: its world matrix, the colour the canvas groups above
// it leave, its clip rectangle and the canvas's pixels per unit.
struct draw_context {
  draw_list& out;
  mat4 world{1.0f};
  float alpha = 1.0f;
  int clip = -1;
  float pixels_per_unit = 1.0f;
  // Appends local quads transformed to the world.
  void emit(const std::vector<local_quad>& quads, const color& tint, const draw_texture& texture) const;
};

class graphic : public component {
  KM_COMPONENT(graphic, component)
 public:
  color colour{1.0f, 1.0f, 1.0f, 1.0f};  // content: "color"
  bool raycast_target = true;            // content: "raycast_target": pointers stop here

  // The colour a button's state transition lays over colour (multiplied); white when none.
  color transition_tint() const { return transition_tint_; }
  void set_transition_tint(const color& c) { transition_tint_ = c; }
  // colour times the transition tint, before canvas groups.
  color drawn_colour() const;

  rect_transform* rect() const;
  virtual void draw(const draw_context& ctx, const km::rect& local) const;
  // Whether a point inside the rectangle (local units) takes pointer input.
  virtual bool hit(const vec2& local_point) const;

 private:
  color transition_tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

enum class image_type : std::uint8_t { simple, sliced, filled };

class image : public graphic {
  KM_COMPONENT(image, graphic)
 public:
  asset_ref<sprite> source;                    // content: "sprite"; none draws plain colour
  image_type type = image_type::simple;        // content: "type"
  fill_method fill = fill_method::horizontal;  // content: "fill_method"
  int fill_origin = 0;                         // content: "fill_origin" (see add_filled)
  float fill_amount = 1.0f;                    // content: "fill_amount", 0..1
  bool fill_clockwise = true;                  // content: "fill_clockwise", radial only
  bool fill_center = true;                     // content: "fill_center", sliced only
  bool preserve_aspect = false;                // content: "preserve_aspect", simple and filled

  // Message "set_fill_amount": clamps to 0..1 (a progress bar, a fill driven by a slider).
  void set_fill_amount(float amount);
  // Sizes the element to the sprite's pixels (a grid cell sized from a picture).
  void set_native_size();

  // The quads for a rectangle in local units (the drawing, apart from any scene).
  void build(std::vector<local_quad>& out, const km::rect& local, const vec2& pivot) const;
  void draw(const draw_context& ctx, const km::rect& local) const override;
};

class raw_image : public graphic {
  KM_COMPONENT(raw_image, graphic)
 public:
  asset_ref<sprite> texture;                 // content: "texture": the whole picture is drawn
  km::rect uv_rect{0.0f, 0.0f, 1.0f, 1.0f};  // content: "uv_rect", fractions of the picture

  // A texture the renderer owns (a camera's render target for the scope view); shown instead
  // of `texture` while set. The renderer must keep it alive while this points at it.
  void set_external_texture(const void* handle) { external_ = handle; }
  const void* external_texture() const { return external_; }

  void draw(const draw_context& ctx, const km::rect& local) const override;

 private:
  const void* external_ = nullptr;
};

}  // namespace km::ui
