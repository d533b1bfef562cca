#include "app/desktop/menu_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace km::app::desktop {

namespace {

struct candidate {
  ui::button* b;
  vec2 centre;
  bool backdrop;  // covers most of the screen: a modal's shade or a "tap anywhere" screen
};

bool is_under(const game_object* o, const game_object& root) {
  for (const transform* t = o ? &o->tf() : nullptr; t; t = t->parent())
    if (&t->owner() == &root) return true;
  return false;
}

// The buttons a tap could reach now: shown, usable, and the topmost thing at their centre.
std::vector<candidate> reachable(engine& e) {
  std::vector<candidate> out;
  const ui::ui_system* ui = service<ui::ui_system>();
  if (!ui) return out;
  for (ui::button* b : e.find_objects_of_type<ui::button>()) {
    if (!b->is_active_and_enabled() || !b->is_interactable()) continue;
    const auto* rt = b->owner().get_component<ui::rect_transform>();
    if (!rt) continue;
    const rect r = rt->screen_rect();
    if (r.width <= 1.0f || r.height <= 1.0f) continue;
    const vec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const auto hit = ui->raycast(c);
    if (!hit || !is_under(hit->object, b->owner())) continue;
    const auto* p = e.service<platform_info>();
    const float screen = static_cast<float>(p->screen_width) * static_cast<float>(p->screen_height);
    out.push_back({b, c, r.width * r.height >= 0.8f * screen});
  }
  // A backdrop is a button only for taps beside the real ones; the focus skips it while a real
  // one is there.
  const bool any_real = std::any_of(out.begin(), out.end(), [](const candidate& c) { return !c.backdrop; });
  if (any_real) std::erase_if(out, [](const candidate& c) { return c.backdrop; });
  return out;
}

bool is_back_button(const ui::button& b) {
  const std::string& n = b.owner().name();
  for (const char* word : {"Back", "Close", "back", "close"})
    if (n.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace

void menu_navigation::clear() { focus(nullptr); }

void menu_navigation::focus(ui::button* b) {
  if (ui::graphic* g = lit_.get()) {
    g->colour = lit_colour_;
    g->tf().set_local_scale(lit_scale_);
  }
  lit_ = {};
  focused_ = ref<ui::button>(b);
  if (!b) return;
  ui::graphic* g = b->owner().get_component<ui::graphic>();
  if (!g) return;
  lit_ = ref<ui::graphic>(g);
  lit_colour_ = g->colour;
  lit_scale_ = g->tf().local_scale();
  g->colour =
      color{lit_colour_.r * focus_tint.r, lit_colour_.g * focus_tint.g, lit_colour_.b * focus_tint.b, lit_colour_.a};
  g->tf().set_local_scale(lit_scale_ * focus_scale);
}

void menu_navigation::step(engine& e, const input::input_system& in, bool keys, bool back) {
  auto pressed = [&](const char* pad, const char* key) {
    return in.get_pad_button_down(pad) || (keys && key && in.get_key_down(key));
  };
  vec2 dir(0.0f);
  if (pressed("dpleft", "left")) dir = {-1.0f, 0.0f};
  if (pressed("dpright", "right")) dir = {1.0f, 0.0f};
  if (pressed("dpup", "up")) dir = {0.0f, 1.0f};
  if (pressed("dpdown", "down")) dir = {0.0f, -1.0f};
  const bool accept = pressed("a", "return");
  const bool leave = back && pressed("b", "escape");
  if (dir == vec2(0.0f) && !accept && !leave) {
    // A focused button that went away (its panel closed) takes the focus with it.
    if (focused_ && !focused_->is_active_and_enabled()) clear();
    return;
  }
  const std::vector<candidate> all = reachable(e);
  if (all.empty()) {
    clear();
    return;
  }
  if (leave) {
    for (const candidate& c : all)
      if (is_back_button(*c.b)) {
        clear();
        c.b->press();
        return;
      }
  }
  const candidate* current = nullptr;
  for (const candidate& c : all)
    if (c.b == focused_.get()) current = &c;
  if (!current) {
    // The first press shows where the focus is: the button nearest the screen's middle.
    const auto* p = e.service<platform_info>();
    const vec2 middle(static_cast<float>(p->screen_width) * 0.5f, static_cast<float>(p->screen_height) * 0.5f);
    const candidate* best = &all.front();
    for (const candidate& c : all)
      if (distance(c.centre, middle) < distance(best->centre, middle)) best = &c;
    focus(best->b);
    return;
  }
  if (accept) {
    ui::button* b = current->b;
    b->press();
    return;
  }
  // The nearest button that way, sideways distance counting double, so the focus follows rows
  // and columns.
  const candidate* best = nullptr;
  float best_score = std::numeric_limits<float>::max();
  for (const candidate& c : all) {
    if (&c == current) continue;
    const vec2 d = c.centre - current->centre;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1.0f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    const float score = along + 2.0f * across;
    if (score < best_score) {
      best_score = score;
      best = &c;
    }
  }
  if (best) focus(best->b);
}

}  // namespace km::app::desktop
