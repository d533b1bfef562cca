/*
 * Turns pointer events into the look and behaviour of pressable controls, with a button and a
 * toggle built on a shared base. The base records hover and the holding pointer before it passes
 * the event to the control's own handler, so the handler sees updated state. Each update derives a
 * selection state from those records and fades the graphic's tint towards the matching colour.
 * Value changes go out through a helper that lends the new value to calls authored without an
 * argument.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace km::ui {

namespace {
// The index check comes first so that std::get cannot throw on a different alternative. Two empty
// arguments compare as unequal, because no branch handles std::monostate.
bool same_value(const message_arg& a, const message_arg& b) {
  if (a.index() != b.index()) return false;
  if (auto* x = std::get_if<bool>(&a)) return *x == std::get<bool>(b);
  if (auto* x = std::get_if<int>(&a)) return *x == std::get<int>(b);
  if (auto* x = std::get_if<float>(&a)) return *x == std::get<float>(b);
  if (auto* x = std::get_if<std::string>(&a)) return *x == std::get<std::string>(b);
  return false;
}
}  // namespace

// Given one call with an empty argument, one with 5, and the value true, the first runs with true
// and is emptied again afterwards, while the second keeps its 5.
void invoke_with_value(event_list& list, const message_arg& value) {
  auto& calls = list.persistent_calls();
  std::vector<std::size_t> filled;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (std::holds_alternative<std::monostate>(calls[i].argument)) {
      calls[i].argument = value;
      filled.push_back(i);
    }
  }
  list.invoke();
  // Put the authored calls back as they were, unless a call rewired the list meanwhile.
  auto& after = list.persistent_calls();
  for (std::size_t i : filled)
    if (i < after.size() && same_value(after[i].argument, value)) after[i].argument = std::monostate{};
}

bool selectable::is_interactable() const {
  if (!interactable) return false;
  if (!attached()) return true;
  // The layout pass knows the canvas groups above; before the first pass ask them directly.
  if (const rect_transform* rt = owner().get_component<rect_transform>(); rt && rt->state().pass != 0)
    return rt->state().interactable;
  return true;
}

// The order of the tests is the priority: disabled hides a hold, and a hold hides hover. Hover is
// recorded even while disabled, so a control enabled under the pointer highlights at once.
selection_state selectable::state() const {
  if (!is_interactable()) return selection_state::disabled;
  if (is_held()) return selection_state::pressed;
  if (hovered_) return selection_state::highlighted;
  return selection_state::normal;
}

graphic* selectable::graphic_for_transition() const {
  if (graphic* g = target_graphic.get()) return g;
  return attached() ? owner().get_component<graphic>() : nullptr;
}

bool selectable::takes(pointer_event_kind kind) const {
  return kind == pointer_event_kind::down || kind == pointer_event_kind::up || kind == pointer_event_kind::enter ||
         kind == pointer_event_kind::exit;
}

void selectable::on_pointer_event(const pointer_event& e) {
  switch (e.kind) {
    case pointer_event_kind::down:
      if (is_interactable()) held_by_ = e.pointer_id;
      break;
    case pointer_event_kind::up:
      // Only the holding pointer can release: while pointer 1 holds, an up from pointer 2 changes
      // nothing.
      if (held_by_ == e.pointer_id) held_by_ = no_pointer;
      break;
    case pointer_event_kind::enter:
      hovered_ = true;
      break;
    case pointer_event_kind::exit:
      hovered_ = false;
      break;
    default:
      break;
  }
  on_control_event(e);
}

void selectable::on_update() {
  // Without this, a control disabled during a press would show as pressed again once it became
  // interactable.
  if (held_by_ != no_pointer && !is_interactable()) held_by_ = no_pointer;
  graphic* g = graphic_for_transition();
  if (!g || transition_kind != transition::color_tint) return;
  color want = normal_color;
  switch (state()) {
    case selection_state::normal:
      want = normal_color;
      break;
    case selection_state::highlighted:
      want = highlighted_color;
      break;
    case selection_state::pressed:
      want = pressed_color;
      break;
    case selection_state::disabled:
      want = disabled_color;
      break;
  }
  // Fades run on real time: a pause menu's buttons still respond while the game is stopped.
  const float dt = eng().time().unscaled_delta_time;
  // The first update snaps to its colour instead of fading in. A zero duration must also take this
  // branch, since the other one divides by it.
  if (!tint_started_ || fade_duration <= 0.0f) {
    shown_tint_ = fade_from_ = fade_to_ = want;
    fade_elapsed_ = fade_duration;
    tint_started_ = true;
  } else {
    // A new target starts from the tint now on screen, so interrupting a fade causes no jump. With
    // a duration of 0.2 and frames of 0.05, the first frame after the change is a quarter of the
    // way there.
    if (want != fade_to_) {
      fade_from_ = shown_tint_;
      fade_to_ = want;
      fade_elapsed_ = 0.0f;
    }
    fade_elapsed_ = std::min(fade_elapsed_ + dt, fade_duration);
    shown_tint_ = lerp(fade_from_, fade_to_, fade_elapsed_ / fade_duration);
  }
  g->set_transition_tint(shown_tint_);
}

void selectable::on_disable() {
  held_by_ = no_pointer;
  hovered_ = false;
}

bool button::takes(pointer_event_kind kind) const {
  return kind == pointer_event_kind::click || selectable::takes(kind);
}

bool button::press() {
  if (!is_active_and_enabled() || !is_interactable()) return false;
  on_click.invoke();
  return true;
}

void button::on_control_event(const pointer_event& e) {
  if (e.kind == pointer_event_kind::click) press();
}

bool toggle::takes(pointer_event_kind kind) const {
  return kind == pointer_event_kind::click || selectable::takes(kind);
}

void toggle::on_enable() { show_state(); }

void toggle::show_state() {
  if (graphic* g = checkmark.get()) g->set_enabled(is_on);
}

void toggle::set_is_on_without_notify(bool on) {
  is_on = on;
  show_state();
}

// Listeners run last and only on a real change, so they already see the new is_on and checkmark.
void toggle::set_is_on(bool on) {
  if (on == is_on) return;
  set_is_on_without_notify(on);
  invoke_with_value(on_value_changed, message_arg(on));
}

void toggle::on_control_event(const pointer_event& e) {
  if (e.kind == pointer_event_kind::click && is_interactable() && is_active_and_enabled()) set_is_on(!is_on);
}

}  // namespace km::ui
