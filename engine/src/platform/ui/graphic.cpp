/*
 * Turns images into quads and hands them to the draw list. An image builds quads in its own local
 * rectangle according to its type, and draw_context::emit then moves them into the world and
 * stamps colour, texture and clip on them. Colour is the authored colour times the transition
 * tint, with the context's alpha applied last.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

void draw_context::emit(const std::vector<local_quad>& quads, const color& tint, const draw_texture& texture) const {
  color c = tint;
  c.a *= alpha;
  // Nothing is queued once the combined alpha reaches zero: a tint alpha of 0.8 under a context
  // alpha of 0.5 still draws, at 0.4.
  if (c.a <= 0.0f) return;
  for (const local_quad& q : quads) {
    draw_quad d;
    for (std::size_t i = 0; i < 4; ++i) {
      d.corners[i] = transform_point(world, vec3(q.position[i], 0.0f));
      d.uv[i] = q.uv[i];
    }
    d.tint = c;
    d.texture = texture;
    d.clip = clip;
    out.add(d);
  }
}

color graphic::drawn_colour() const {
  return color{colour.r * transition_tint_.r, colour.g * transition_tint_.g, colour.b * transition_tint_.b,
               colour.a * transition_tint_.a};
}

rect_transform* graphic::rect() const { return attached() ? owner().get_component<rect_transform>() : nullptr; }

void graphic::draw(const draw_context&, const km::rect&) const {}

bool graphic::hit(const vec2&) const { return true; }

void image::set_fill_amount(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }

void image::set_native_size() {
  if (!source) return;
  if (rect_transform* rt = rect()) rt->set_size(vec2(source->width(), source->height()));
}

void image::build(std::vector<local_quad>& out, const km::rect& local, const vec2& pivot) const {
  const km::rect uv = source ? source->uv() : km::rect{0, 0, 1, 1};
  km::rect r = local;
  // Sliced images keep the full rectangle, since their borders absorb the stretch; the height test
  // guards the division.
  if (preserve_aspect && source && source->height() > 0 && type != image_type::sliced)
    r = fit_aspect(local, source->width() / source->height(), pivot);
  switch (type) {
    case image_type::simple:
      add_simple(out, r, uv);
      break;
    case image_type::sliced: {
      if (!source || !source->has_border()) {
        add_simple(out, r, uv);
        break;
      }
      const vec4 b = source->border();
      const float pw = static_cast<float>(source->image()->width());
      const float ph = static_cast<float>(source->image()->height());
      // Borders are in pixels, so they are divided by the whole picture's size, not the sprite's
      // region: 16 pixels of a 128-pixel-wide picture become 0.125.
      add_sliced(out, r, uv, b, vec4(b.x / pw, b.y / ph, b.z / pw, b.w / ph), fill_center);
      break;
    }
    case image_type::filled:
      add_filled(out, r, uv, fill, fill_origin, fill_amount, fill_clockwise);
      break;
  }
}

void image::draw(const draw_context& ctx, const km::rect& local) const {
  // Kept between calls to reuse its capacity, hence the clear before building.
  thread_local std::vector<local_quad> quads;
  quads.clear();
  const rect_transform* rt = rect();
  build(quads, local, rt ? rt->pivot() : vec2(0.5f));
  ctx.emit(quads, drawn_colour(), draw_texture{source ? source->image().get() : nullptr, nullptr});
}

void raw_image::draw(const draw_context& ctx, const km::rect& local) const {
  thread_local std::vector<local_quad> quads;
  quads.clear();
  add_simple(quads, local, uv_rect);
  draw_texture t;
  // An external texture wins over the sprite's picture.
  if (external_)
    t.external = external_;
  else if (texture)
    t.image = texture->image().get();
  ctx.emit(quads, drawn_colour(), t);
}

}  // namespace km::ui
