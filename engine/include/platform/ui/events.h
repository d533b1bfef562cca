// The event system: pointer samples in, press, release, click, drag and hover events out to
// the UI elements they land on. One state per pointer: the mouse (id -1) and each finger (its
// id, 0 and up), so two thumbs work two controls at once.
//
// A press goes to the nearest object, from the element hit upwards, that takes presses (or, if
// none, clicks). A release over the object that took the press, with no drag stolen in between,
// is a click. A drag starts once the pointer has moved drag_threshold pixels; if the nearest
// drag taker is not the press taker (a button inside a scroll list), the press is released
// without a click and the drag goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/math/math.h"

namespace km::ui {

class graphic;
class canvas;

inline constexpr int mouse_pointer = -1;

enum class pointer_phase : std::uint8_t {
  began,       // pressed this frame
  moved,       // held and moved
  stationary,  // held, not moved
  ended,       // released this frame
  cancelled,   // taken away by the system (a call, focus lost): a release without a click
  hovering     // the mouse over the screen with no button held
};

// One pointer at one moment, fed once per frame per pointer by the input layer (or injected).
struct pointer_sample {
  int pointer_id = mouse_pointer;  // -1 the mouse, 0 and up fingers
  vec2 position{0.0f};             // pixels, bottom-left origin
  pointer_phase phase = pointer_phase::began;
};

enum class pointer_event_kind : std::uint8_t {
  enter,
  exit,
  down,
  up,
  click,
  initialize_drag,
  begin_drag,
  drag,
  end_drag
};

struct pointer_event {
  pointer_event_kind kind = pointer_event_kind::down;
  int pointer_id = mouse_pointer;
  vec2 position{0.0f};        // pixels
  vec2 press_position{0.0f};  // pixels, where the pointer went down
  vec2 delta{0.0f};           // pixels since the pointer's last sample
  ref<game_object> hit;       // the element under the pointer now (null over nothing)
  ref<game_object> pressed;   // the object that took the press
  bool dragging = false;
};

// Implemented by components that react to pointers (buttons, sliders, scroll lists, triggers).
class pointer_handler {
 public:
  virtual ~pointer_handler() = default;
  virtual bool takes(pointer_event_kind kind) const = 0;
  virtual void on_pointer_event(const pointer_event& e) = 0;
};

// What a pointer lands on: the front-most raycast target.
struct ui_hit {
  game_object* object = nullptr;
  const graphic* target = nullptr;
  const canvas* root = nullptr;
  vec3 world_point{0.0f};
};
using raycaster = std::function<std::optional<ui_hit>(const vec2& screen_point)>;

// The nearest object from `start` upwards (itself first) with an enabled component that takes `kind`.
game_object* find_handler(game_object* start, pointer_event_kind kind);
// Sends the event to every enabled component of `target` that takes its kind.
void send_pointer_event(game_object* target, const pointer_event& e);

class event_system {
 public:
  float drag_threshold = 10.0f;  // pixels a pointer moves before a drag starts

  // Runs the samples of one frame in order.
  void process(std::span<const pointer_sample> samples, const raycaster& ray);
  // Releases every held pointer without clicks (focus lost, scene switch).
  void cancel_all();

  // Whether the pointer is over a UI element that takes pointer input, as of its last sample.
  bool is_pointer_over_ui(int pointer_id = mouse_pointer) const;
  bool is_down(int pointer_id) const;
  // The object that took this pointer's press (or its drag); null when none holds it. A finger
  // held by the zoom slider is not one the camera should look with.
  game_object* owner_of(int pointer_id) const;
  game_object* hovered(int pointer_id) const;
  // Pointers known now (held fingers, fingers lifted this frame, and the mouse once seen).
  std::vector<int> pointers() const;

  // The element selected for keyboard and pad navigation (a screen's default button); none
  // until something selects one, and none again once it is destroyed.
  void set_selected(game_object* obj) { selected_ = ref<game_object>(obj); }
  game_object* selected() const { return selected_.get(); }

 private:
  struct pointer_state {
    bool down = false;
    bool dragging = false;
    bool over_ui = false;
    bool seen = false;
    bool lifted = false;  // a finger released this frame, forgotten at the next
    vec2 position{0.0f};
    vec2 press_position{0.0f};
    ref<game_object> hit;
    ref<game_object> enter_target;
    ref<game_object> press_target;
    ref<game_object> drag_target;
  };
  pointer_event make_event(pointer_event_kind kind, int id, const pointer_state& p, const vec2& delta) const;
  void update_hover(int id, pointer_state& p, const vec2& delta);
  void press(int id, pointer_state& p);
  void move(int id, pointer_state& p, const vec2& delta);
  void release(int id, pointer_state& p, bool cancelled, const vec2& delta);

  std::map<int, pointer_state> pointers_;
  ref<game_object> selected_;
};

}  // namespace km::ui
