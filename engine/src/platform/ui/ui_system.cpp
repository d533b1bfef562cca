/*
 * Runs the interface each frame: it lays out the live canvases, routes pointer samples to what
 * lies under them, and builds the list of things to draw. The layout pass walks each root canvas
 * and flattens its graphics into one array in drawing order, with a range per canvas and a shared
 * table of clip rectangles. Hit testing reads that array backwards and drawing reads it forwards,
 * so what is drawn last is hit first. The arrays hold raw pointers and are valid only from a
 * layout to the end of the frame.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/text/font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace km::ui {

void register_sprite_loader(content::content_system& cs);

namespace {

// Raising hi to at least lo gives rectangles that do not meet a size of zero instead of a negative
// one: 0 to 10 and 20 to 30 yield 20 to 20.
rect intersect(const rect& a, const rect& b) {
  const vec2 lo = glm::max(a.min(), b.min());
  const vec2 hi = glm::max(lo, glm::min(a.max(), b.max()));
  return rect::from_min_max(lo, hi);
}

// Whether the element's rectangle lies wholly outside a clip rectangle on the screen.
bool outside(const mat4& world, const rect& local, const rect& clip) {
  // All four corners are needed because a rotated element's screen bounds may come from any of
  // them.
  vec2 lo(infinity), hi(-infinity);
  for (const vec2& p :
       {local.min(), local.max(), vec2(local.x_min(), local.y_max()), vec2(local.x_max(), local.y_min())}) {
    const vec2 q(transform_point(world, vec3(p, 0.0f)));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // Merely touching an edge counts as outside, since no area would show.
  return hi.x <= clip.x_min() || lo.x >= clip.x_max() || hi.y <= clip.y_min() || lo.y >= clip.y_max();
}

}  // namespace

// The hooks capture a weak pointer beside this and do nothing once it has expired, as the engine
// may keep them longer than the system lives. A default font that fails to load is logged and the
// system carries on without it.
ui_system::ui_system(engine& e, content::content_system* cs) : engine_(e) {
  slot_ = e.provide_or_report("ui", *this);
  std::weak_ptr<bool> alive = alive_;
  e.add_hook(frame_hook::input, [this, alive] {
    if (alive.lock()) input_step();
  });
  e.add_hook(frame_hook::render, [this, alive] {
    if (alive.lock()) render_step();
  });
  // Removals at the end of the frame free components the pass points at: forget it until the
  // next layout.
  e.add_hook(frame_hook::end_of_frame, [this, alive] {
    if (alive.lock()) forget_pass();
  });
  if (cs) {
    register_sprite_loader(*cs);
    text::register_font_loader(*cs);
    content::error_list errors;
    auto f = cs->load_as<text::font>(text::default_font_path, errors);
    if (f) {
      text::font::set_default_font(f.shared());
      default_font_ = f.shared();
    } else {
      log::error("the default font {} could not be loaded ({}); labels without a font draw nothing",
                 cs->display_path(text::default_font_path), errors.empty() ? "unknown reason" : errors.front().text());
    }
  }
}

ui_system::~ui_system() {
  *alive_ = false;
  // The default font is global, so it is cleared only if it is still the one set here; a font
  // someone else installed since then stays.
  if (default_font_ && text::font::default_font() == default_font_) text::font::set_default_font(nullptr);
}

void ui_system::set_pointer_source(std::function<void(std::vector<pointer_sample>&)> source) {
  source_ = std::move(source);
}

// Samples wait here until the next input step, which handles them after those from the pointer
// source.
void ui_system::inject(const pointer_sample& s) { injected_.push_back(s); }

// Rebuilds everything the pass knows from scratch. It runs for input and again when the draw list
// is built, so changes made by event handlers show in the same frame.
void ui_system::layout() {
  ++pass_;
  roots_.clear();
  ranges_.clear();
  drawn_.clear();
  clips_.clear();
  for (canvas* c : canvas::live())
    if (c->is_active_and_enabled() && c->is_root()) roots_.push_back(c);
  // Drawing order: world-space canvases (drawn with the scene), then screen-space ones, each
  // by sort order; enable order breaks ties (the live list keeps it).
  std::stable_sort(roots_.begin(), roots_.end(), [](const canvas* a, const canvas* b) {
    if (a->world_space() != b->world_space()) return a->world_space();
    return a->sort_order < b->sort_order;
  });
  const int w = service<platform_info>()->screen_width;
  const int h = service<platform_info>()->screen_height;
  for (canvas* c : roots_) {
    canvas_range range;
    range.first = drawn_.size();
    if (!c->owner().get_component<rect_transform>()) {
      if (std::find(reported_.begin(), reported_.end(), ref<component>(c)) == reported_.end()) {
        reported_.emplace_back(c);
        log::error("{}: a canvas needs a rect_transform beside it; nothing under it is drawn or hit",
                   c->owner().path());
      }
      // The empty range is still stored, because roots_ and ranges_ are read with the same index.
      ranges_.push_back(range);
      continue;
    }
    c->fit_screen(w, h);
    transform& t = c->tf();
    // A canvas may sit below ordinary objects, whose placement has to be included before the walk
    // starts.
    const mat4 parent_world = t.parent() ? t.parent()->local_to_world() : mat4(1.0f);
    visit(t, parent_world, element_state{}, c);
    range.count = drawn_.size() - range.first;
    ranges_.push_back(range);
  }
}

// Visits parents before children, so later siblings and deeper objects are drawn on top. The state
// is passed by value: a group or mask affects its own object and the subtree below it, but not its
// siblings. An inactive object ends the walk for its whole subtree.
void ui_system::visit(transform& t, const mat4& parent_world, element_state st, const canvas* root) {
  game_object& o = t.owner();
  if (!o.active_self()) return;
  rect_transform* rt = nullptr;
  canvas_group* group = nullptr;
  rect_mask* mask = nullptr;
  layout_group* layout = nullptr;
  static const type_info& rt_type = rect_transform::static_type();
  static const type_info& group_type = canvas_group::static_type();
  static const type_info& mask_type = rect_mask::static_type();
  static const type_info& layout_type = layout_group::static_type();
  static const type_info& graphic_type = graphic::static_type();
  // Marks where this object's graphics begin, as its rectangle may come after them in the
  // component list and is filled in once the list has been read.
  const std::size_t first_graphic = drawn_.size();
  for (const auto& cp : o.components()) {
    component* c = cp.get();
    const type_info& ti = c->component_type();
    if (&ti == &rt_type) {
      if (!rt) rt = static_cast<rect_transform*>(c);
    } else if (ti.is_a(graphic_type)) {
      if (c->enabled()) drawn_.push_back({static_cast<const graphic*>(c), nullptr});
    } else if (&ti == &group_type) {
      if (c->enabled()) group = static_cast<canvas_group*>(c);
    } else if (&ti == &mask_type) {
      if (c->enabled()) mask = static_cast<rect_mask*>(c);
    } else if (ti.is_a(layout_type)) {
      if (c->enabled() && !layout) layout = static_cast<layout_group*>(c);
    }
  }
  if (rt) {
    // The order matters: the rectangle is applied before the world matrix is computed from the
    // transform, and the layout group arranges before the children are visited, so they are placed
    // in this same pass.
    rt->apply_to_transform();
    if (layout) layout->arrange(*rt);
  }
  const mat4 world = parent_world * trs(t.local_position(), t.local_rotation(), t.local_scale());
  if (group) {
    // Alpha multiplies down the tree, so a group at 0.5 inside another at 0.5 shows at 0.25. The
    // two flags can only be switched off on the way down, not on again.
    st.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    st.interactable = st.interactable && group->interactable;
    st.blocks_raycasts = st.blocks_raycasts && group->blocks_raycasts;
  }
  if (!rt) {
    // Graphics need a rectangle: an object without one only passes its placement on.
    drawn_.resize(first_graphic);
  } else {
    for (std::size_t i = first_graphic; i < drawn_.size(); ++i) drawn_[i].rt = rt;
    // The mask is handled before the state is stored, so it clips its own object's graphics too.
    // Padding shrinks the rectangle, with x and y taken from the minimum corner and z and w from
    // the maximum. Masks under world-space canvases add no clip.
    if (mask && !root->world_space()) {
      const rect r = rt->local_rect();
      const vec4 pad = mask->padding;
      rect inner = rect::from_min_max(r.min() + vec2(pad.x, pad.y), r.max() - vec2(pad.z, pad.w));
      // Clips are upright screen rectangles, so a rotated mask clips to its bounding box.
      vec2 lo(infinity), hi(-infinity);
      for (const vec2& p :
           {inner.min(), inner.max(), vec2(inner.x_min(), inner.y_max()), vec2(inner.x_max(), inner.y_min())}) {
        const vec2 q(transform_point(world, vec3(p, 0.0f)));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
      }
      rect screen = rect::from_min_max(lo, hi);
      // Nested masks narrow each other: the stored rectangle already includes the outer ones, so
      // drawing and hit testing need to look at one index only.
      if (st.clip >= 0) screen = intersect(screen, clips_[static_cast<std::size_t>(st.clip)]);
      clips_.push_back(screen);
      st.clip = static_cast<int>(clips_.size() - 1);
    }
    element_state& s = rt->state();
    s = st;
    s.world = world;
    s.root = root;
    // A pass number other than 0 tells controls such as selectable that this state has been filled
    // in.
    s.pass = pass_;
  }
  for (transform* child : t.children()) visit(*child, world, st, root);
}

// Requires the state and clips of the current pass. On success, point receives the place hit in
// world space; the graphic itself has the last word through its own hit test.
bool ui_system::hits(const drawn& d, const vec2& screen, const vec3& origin, const vec3& direction, vec3& point) const {
  const element_state& s = d.rt->state();
  if (s.clip >= 0 && !clips_[static_cast<std::size_t>(s.clip)].contains(screen)) return false;
  // Where the ray meets the element's plane, then whether that lies in its rectangle.
  const vec3 plane_point = transform_point(s.world, vec3(0.0f));
  const vec3 normal = transform_vector(s.world, vec3(0.0f, 0.0f, 1.0f));
  const float facing = glm::dot(direction, normal);
  // A ray parallel to the plane never meets it, and dividing by this would give a meaningless
  // distance.
  if (std::abs(facing) < 1e-8f) return false;
  // The normal needs no unit length, as its scale cancels out. For an unrotated screen element at
  // z 0, the ray from z -1 gives a distance of 1.
  const float along = glm::dot(plane_point - origin, normal) / facing;
  if (along < 0.0f) return false;
  point = origin + direction * along;
  const vec3 local = transform_point(inverse(s.world), point);
  // An element scaled to zero has no usable inverse, and comparisons with NaN would slip through
  // the range tests below.
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
  const rect r = d.rt->local_rect();
  const vec2 lp(local);
  if (lp.x < r.x_min() || lp.x > r.x_max() || lp.y < r.y_min() || lp.y > r.y_max()) return false;
  return d.g->hit(lp);
}

std::vector<ui_hit> ui_system::raycast_all(const vec2& screen_point) const {
  std::vector<ui_hit> out;
  vec3 world_origin(0.0f), world_direction(0.0f, 0.0f, 1.0f);
  // Without a function that supplies a ray, or when it reports none for this point, world-space
  // canvases are skipped.
  const bool have_world_ray = world_ray_ && world_ray_(screen_point, world_origin, world_direction);
  // Front to back: screen-space canvases from the highest sort order down, then world-space ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t ri = roots_.size(); ri-- > 0;) {
      const canvas* c = roots_[ri];
      if (c->world_space() != (pass == 1)) continue;
      if (c->world_space() && !have_world_ray) continue;
      const vec3 origin = c->world_space() ? world_origin : vec3(screen_point, -1.0f);
      const vec3 direction = c->world_space() ? world_direction : vec3(0.0f, 0.0f, 1.0f);
      const canvas_range& range = ranges_[ri];
      // The index is compared before it is decremented, so the loop handles an empty range and an
      // unsigned index down to 0. With first 3 and count 2 it visits 4, then 3.
      for (std::size_t i = range.first + range.count; i-- > range.first;) {
        const drawn& d = drawn_[i];
        // Enabled is tested again because a handler may have switched the graphic off since the
        // layout.
        if (!d.g->raycast_target || !d.g->enabled() || !d.rt->state().blocks_raycasts) continue;
        vec3 point;
        if (!hits(d, screen_point, origin, direction, point)) continue;
        out.push_back({&d.g->owner(), d.g, c, point});
      }
    }
  }
  return out;
}

std::optional<ui_hit> ui_system::raycast(const vec2& screen_point) const {
  auto all = raycast_all(screen_point);
  if (all.empty()) return std::nullopt;
  return all.front();
}

// Lays out afresh on every call, even within one frame; frame_draw_list is the one that reuses the
// result.
const draw_list& ui_system::build_draw_list() {
  layout();
  list_.clear();
  list_.frame = engine_.time().frame_count;
  list_.clips = clips_;
  // Labels lay out first: a glyph atlas that grows while quads are made would leave the
  // earlier quads' texture coordinates pointing at the wrong pixels.
  static const type_info& label_type = text_label::static_type();
  for (std::size_t ri = 0; ri < roots_.size(); ++ri) {
    const canvas_range& range = ranges_[ri];
    for (std::size_t i = range.first; i < range.first + range.count; ++i)
      if (drawn_[i].g->component_type().is_a(label_type))
        static_cast<const text_label*>(drawn_[i].g)->layout(roots_[ri]->scale_factor());
  }
  for (std::size_t ri = 0; ri < roots_.size(); ++ri) {
    const canvas* c = roots_[ri];
    list_.begin_canvas(c->world_space(), c->sort_order, c->owner().path());
    const canvas_range& range = ranges_[ri];
    for (std::size_t i = range.first; i < range.first + range.count; ++i) {
      const drawn& d = drawn_[i];
      const element_state& s = d.rt->state();
      const rect local = d.rt->local_rect();
      // A scrolled-away row makes no quads at all.
      if (s.clip >= 0 && !c->world_space() && outside(s.world, local, clips_[static_cast<std::size_t>(s.clip)]))
        continue;
      // Elements refer to their clip by index, which matches the table copied into the list above.
      draw_context ctx{list_, s.world, s.alpha, s.clip, c->scale_factor()};
      d.g->draw(ctx, local);
    }
    list_.end_canvas();
  }
  list_frame_ = engine_.time().frame_count;
  return list_;
}

// The first call in a frame builds the list and later ones get it unchanged, so edits made after
// that appear in the next frame.
const draw_list& ui_system::frame_draw_list() {
  if (list_frame_ == engine_.time().frame_count) return list_;
  return build_draw_list();
}

void ui_system::input_step() {
  samples_.clear();
  if (source_) source_(samples_);
  samples_.insert(samples_.end(), injected_.begin(), injected_.end());
  injected_.clear();
  // Laying out before the events are processed makes the ray casts test where elements are now,
  // not where the last pass left them.
  layout();
  events_.process(samples_, [this](const vec2& p) { return raycast(p); });
}

void ui_system::render_step() { frame_draw_list(); }

// Ray casts find nothing between this and the next layout. The finished draw list is kept.
void ui_system::forget_pass() {
  roots_.clear();
  ranges_.clear();
  drawn_.clear();
  clips_.clear();
}

}  // namespace km::ui
