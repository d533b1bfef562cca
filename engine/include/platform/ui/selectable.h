// Controls a pointer presses: the shared pressed/highlighted/disabled state with its colour
// transition, and the button and toggle built on it. Behaviour only; what they look like is
// their graphics', where they sit is their rect transform's.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/math/math.h"
#include "platform/ui/events.h"

namespace km::ui {

class graphic;

enum class transition : std::uint8_t { none, color_tint };
enum class selection_state : std::uint8_t { normal, highlighted, pressed, disabled };

class selectable : public behaviour, public pointer_handler {
  KM_COMPONENT(selectable, behaviour)
 public:
  bool interactable = true;                             // content: "interactable"
  transition transition_kind = transition::color_tint;  // content: "transition"
  ref<graphic> target_graphic;                          // content: "target_graphic"; none: the object's own graphic
  color normal_color{1.0f, 1.0f, 1.0f, 1.0f};           // content: "normal_color"
  color highlighted_color{0.96f, 0.96f, 0.96f, 1.0f};   // content: "highlighted_color"
  color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};       // content: "pressed_color"
  color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};      // content: "disabled_color"
  float fade_duration = 0.1f;                           // content: "fade_duration", seconds of real time

  // Interactable here and under every canvas group above.
  bool is_interactable() const;
  // Held down by a pointer right now (a fire button acts every frame while this holds).
  bool is_held() const { return held_by_ != no_pointer; }
  int held_by() const { return held_by_; }  // pointer id, or no_pointer
  selection_state state() const;
  static constexpr int no_pointer = -1000;

  bool takes(pointer_event_kind kind) const override;
  void on_pointer_event(const pointer_event& e) override;
  void on_update() override;
  void on_disable() override;

 protected:
  // For the controls built on this: the pointer events past the shared state keeping.
  virtual void on_control_event(const pointer_event&) {}
  graphic* graphic_for_transition() const;

 private:
  int held_by_ = no_pointer;
  bool hovered_ = false;
  // The colour fade: from one tint to the next over fade_duration.
  color shown_tint_{1.0f, 1.0f, 1.0f, 1.0f};
  color fade_from_{1.0f, 1.0f, 1.0f, 1.0f};
  color fade_to_{1.0f, 1.0f, 1.0f, 1.0f};
  float fade_elapsed_ = 0.0f;
  bool tint_started_ = false;
};

class button : public selectable {
  KM_COMPONENT(button, selectable)
 public:
  event_list on_click;  // content: "on_click"

  // Presses the button as a click would (when interactable); returns whether it acted.
  bool press();

  bool takes(pointer_event_kind kind) const override;

 protected:
  void on_control_event(const pointer_event& e) override;
};

class toggle : public selectable {
  KM_COMPONENT(toggle, selectable)
 public:
  bool is_on = true;       // content: "is_on"
  ref<graphic> checkmark;  // content: "graphic": shown while on
  // Calls whose argument is left out receive the new state (true/false).
  event_list on_value_changed;  // content: "on_value_changed"

  void set_is_on(bool on);
  void set_is_on_without_notify(bool on);

  bool takes(pointer_event_kind kind) const override;
  void on_enable() override;

 protected:
  void on_control_event(const pointer_event& e) override;

 private:
  void show_state();
};

// Calls every persistent call whose argument was left out with `value`, the others with their
// own, then the run-time listeners.
void invoke_with_value(event_list& list, const message_arg& value);

}  // namespace km::ui
