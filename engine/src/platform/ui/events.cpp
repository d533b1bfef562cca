/*
 * Turns raw pointer samples into events on game objects, keeping one state per pointer id between
 * calls. For each sample, process raycasts the position, and the phase then drives hover, press,
 * move and release, which look for a target by walking up from the hit object. Press and drag
 * targets are picked at press time and held, so their later events reach them even after the
 * pointer has left them. Targets are kept as refs and checked for null when they are used again.
 */
#include "platform/ui/events.h"

#include <glm/geometric.hpp>

namespace km::ui {

namespace {
pointer_handler* handler_of(component& c) { return dynamic_cast<pointer_handler*>(&c); }
}  // namespace

game_object* find_handler(game_object* start, pointer_event_kind kind) {
  for (game_object* o = start; o; o = o->parent()) {
    // An inactive object or disabled component is passed over, but the search goes on through the
    // parents.
    if (!o->active_in_hierarchy()) continue;
    for (const auto& c : o->components()) {
      if (!c->enabled()) continue;
      if (pointer_handler* h = handler_of(*c); h && h->takes(kind)) return o;
    }
  }
  return nullptr;
}

void send_pointer_event(game_object* target, const pointer_event& e) {
  if (!target || !target->active_in_hierarchy()) return;
  // A handler may add or remove components (a button that rebuilds its panel): collect first.
  std::vector<ref<component>> receivers;
  for (const auto& c : target->components()) {
    if (!c->enabled()) continue;
    if (pointer_handler* h = handler_of(*c); h && h->takes(e.kind)) receivers.emplace_back(c.get());
  }
  for (const auto& r : receivers) {
    component* c = r.get();
    // Checked again here because an earlier receiver may have removed or disabled this one.
    if (!c || !c->enabled()) continue;
    if (pointer_handler* h = handler_of(*c)) h->on_pointer_event(e);
  }
}

pointer_event event_system::make_event(pointer_event_kind kind, int id, const pointer_state& p,
                                       const vec2& delta) const {
  pointer_event e;
  e.kind = kind;
  e.pointer_id = id;
  e.position = p.position;
  e.press_position = p.press_position;
  e.delta = delta;
  e.hit = p.hit;
  e.pressed = p.press_target;
  e.dragging = p.dragging;
  return e;
}

void event_system::update_hover(int id, pointer_state& p, const vec2& delta) {
  // Compares handlers, not hit objects: moving from a button's label to its icon finds the same
  // handler and sends nothing.
  game_object* now = find_handler(p.hit.get(), pointer_event_kind::enter);
  if (now == p.enter_target.get()) return;
  if (game_object* old = p.enter_target.get())
    send_pointer_event(old, make_event(pointer_event_kind::exit, id, p, delta));
  p.enter_target = ref<game_object>(now);
  if (now) send_pointer_event(now, make_event(pointer_event_kind::enter, id, p, delta));
}

void event_system::press(int id, pointer_state& p) {
  p.down = true;
  p.dragging = false;
  p.press_position = p.position;
  game_object* hit = p.hit.get();
  game_object* target = find_handler(hit, pointer_event_kind::down);
  // An object that takes only clicks can still own the press; the down event sent to it then finds
  // no component that takes it.
  if (!target) target = find_handler(hit, pointer_event_kind::click);
  p.press_target = ref<game_object>(target);
  // Searched separately from the press target, so a list can own the drag while a button inside it
  // owns the press.
  p.drag_target = ref<game_object>(find_handler(hit, pointer_event_kind::drag));
  if (target) send_pointer_event(target, make_event(pointer_event_kind::down, id, p, vec2(0.0f)));
  if (game_object* d = p.drag_target.get())
    send_pointer_event(d, make_event(pointer_event_kind::initialize_drag, id, p, vec2(0.0f)));
}

void event_system::move(int id, pointer_state& p, const vec2& delta) {
  game_object* d = p.drag_target.get();
  if (!d) return;
  // Measured from the press position, so slow movement adds up. With a threshold of 10, a press at
  // (100, 100) starts dragging at (106, 108).
  if (!p.dragging && glm::distance(p.position, p.press_position) >= drag_threshold) {
    // Set before the event is built, so begin_drag already reports dragging as true.
    p.dragging = true;
    send_pointer_event(d, make_event(pointer_event_kind::begin_drag, id, p, delta));
    if (game_object* pressed = p.press_target.get(); pressed && pressed != d) {
      // The drag belongs to something else (the list around a button): the button lets go.
      send_pointer_event(pressed, make_event(pointer_event_kind::up, id, p, delta));
      // With the press target gone, release sends neither a second up nor a click.
      p.press_target.reset();
    }
  }
  // The sample that starts the drag also sends a first drag event when its delta is not zero; a
  // resting pointer sends none.
  if (p.dragging && (delta.x != 0.0f || delta.y != 0.0f))
    send_pointer_event(d, make_event(pointer_event_kind::drag, id, p, delta));
}

void event_system::release(int id, pointer_state& p, bool cancelled, const vec2& delta) {
  if (!p.down) return;
  const pointer_event up = make_event(pointer_event_kind::up, id, p, delta);
  game_object* pressed = p.press_target.get();
  if (pressed) send_pointer_event(pressed, up);
  // A click needs the pointer to be over something whose nearest click handler is the pressed
  // object. If that object is also the drag target, it kept its press and can get a click after a
  // drag.
  if (!cancelled && pressed && find_handler(p.hit.get(), pointer_event_kind::click) == pressed)
    send_pointer_event(pressed, make_event(pointer_event_kind::click, id, p, delta));
  if (p.dragging) {
    if (game_object* d = p.drag_target.get())
      send_pointer_event(d, make_event(pointer_event_kind::end_drag, id, p, delta));
  }
  // State is cleared only after up, click and end_drag were sent, so their handlers still see the
  // pointer as down.
  p.down = false;
  p.dragging = false;
  p.press_target.reset();
  p.drag_target.reset();
}

void event_system::process(std::span<const pointer_sample> samples, const raycaster& ray) {
  // States lifted during the previous call are dropped here, which is what kept them readable
  // until now.
  std::erase_if(pointers_, [](const auto& kv) { return kv.second.lifted; });
  for (const pointer_sample& s : samples) {
    pointer_state& p = pointers_[s.pointer_id];
    if (p.lifted) p = pointer_state{};  // the same finger id down again within one frame
    // A new pointer has no earlier position, so its first delta is zero.
    const vec2 delta = p.seen ? s.position - p.position : vec2(0.0f);
    p.seen = true;
    p.position = s.position;
    std::optional<ui_hit> h = ray ? ray(s.position) : std::nullopt;
    p.hit = ref<game_object>(h ? h->object : nullptr);
    // Taken from the hit itself, so a hit that carries no object still counts as over the UI.
    p.over_ui = h.has_value();
    switch (s.phase) {
      case pointer_phase::hovering:
        // A hovering sample while down means the end was not reported; it is handled as a normal
        // release, and a click is possible.
        if (p.down) release(s.pointer_id, p, false, delta);
        update_hover(s.pointer_id, p, delta);
        break;
      case pointer_phase::began:
        if (p.down) release(s.pointer_id, p, true, delta);  // a press we never saw end
        // Hover comes first, so a fresh touch gets enter before down.
        update_hover(s.pointer_id, p, delta);
        press(s.pointer_id, p);
        break;
      case pointer_phase::moved:
      case pointer_phase::stationary:
        update_hover(s.pointer_id, p, delta);
        if (p.down) move(s.pointer_id, p, delta);
        break;
      case pointer_phase::ended:
      case pointer_phase::cancelled: {
        // Must run before the hit is cleared below, since the click test depends on it.
        release(s.pointer_id, p, s.phase == pointer_phase::cancelled, delta);
        if (s.pointer_id != mouse_pointer) {
          // A lifted finger leaves what it was over; its state stays readable for the rest of
          // this frame (game code asks whether the tap that just ended was on the UI).
          const ref<game_object> was_over = p.hit;
          // With no hit, update_hover finds no handler and sends the exit event.
          p.hit.reset();
          update_hover(s.pointer_id, p, delta);
          p.hit = was_over;
          p.lifted = true;
        } else {
          update_hover(s.pointer_id, p, delta);
        }
        break;
      }
    }
  }
}

void event_system::cancel_all() {
  for (auto& [id, p] : pointers_) {
    // Cancelling suppresses the click, but up and end_drag are still sent so that handlers can let
    // go.
    release(id, p, true, vec2(0.0f));
    p.hit.reset();
    p.over_ui = false;
    update_hover(id, p, vec2(0.0f));
  }
  // Erased after the loop, which must not lose entries while walking the map; the mouse keeps its
  // state.
  std::erase_if(pointers_, [](const auto& kv) { return kv.first != mouse_pointer; });
}

bool event_system::is_pointer_over_ui(int pointer_id) const {
  auto it = pointers_.find(pointer_id);
  return it != pointers_.end() && it->second.over_ui;
}

bool event_system::is_down(int pointer_id) const {
  auto it = pointers_.find(pointer_id);
  return it != pointers_.end() && it->second.down;
}

game_object* event_system::owner_of(int pointer_id) const {
  auto it = pointers_.find(pointer_id);
  if (it == pointers_.end() || !it->second.down) return nullptr;
  // A running drag outranks the press target; a drag target still below the threshold comes last.
  if (game_object* d = it->second.drag_target.get(); d && it->second.dragging) return d;
  if (game_object* p = it->second.press_target.get()) return p;
  return it->second.drag_target.get();
}

game_object* event_system::hovered(int pointer_id) const {
  auto it = pointers_.find(pointer_id);
  // This is the object the raycast hit, which may be a child of the one that received enter.
  return it == pointers_.end() ? nullptr : it->second.hit.get();
}

std::vector<int> event_system::pointers() const {
  std::vector<int> out;
  for (const auto& [id, p] : pointers_) out.push_back(id);
  return out;
}

}  // namespace km::ui
