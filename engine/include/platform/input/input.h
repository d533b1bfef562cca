// Input as game code reads it, sampled once at the start of every frame: touches, the pointer,
// keys by name, named buttons and axes (mapped in content/input.json), cursor and screen
// settings. Real devices and injected input (scenario commands, tests) arrive as the same
// events and go through the same sampling.
//
// Positions are pixels from the bottom-left corner of the screen. On the touch platform (the
// default) the left mouse button also acts as one finger; a touch screen's fingers are real
// touches on every platform, and the first finger down also moves the pointer and holds mouse
// button 0, as phones do. A press and release within one frame are seen on two frames (down,
// then up), so no tap is lost.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_tie.h"
#include "platform/core/platform_info.h"
#include "platform/math/math.h"

namespace km {
class engine;
}

namespace km::input {

// One thing a device reported (or a script injected), in the order it happened.
struct event {
  enum class kind : std::uint8_t {
    key_down,
    key_up,  // key: lower-case name ("z", "space", "left shift", "escape")
    button_down,
    button_up,     // mouse button 0 left, 1 right, 2 middle, at position
    pointer_move,  // position
    wheel,         // delta.y: notches, positive away from the player
    finger_down,
    finger_move,
    finger_up,
    finger_cancel,  // finger: the device's id; position
    focus_lost,     // everything held is let go
    quit,           // the window's close button
    pad_added,
    pad_removed,  // finger: the pad's device id (its buttons are let go)
    pad_button_down,
    pad_button_up,  // finger: the pad; key: "a", "b", "x", "y", "back", "start", "dpup", ...
    pad_axis        // finger: the pad; key: "leftx", "righty", "lefttrigger", ...; delta.x the value
  };
  kind type = kind::pointer_move;
  std::string key;
  int button = 0;
  std::int64_t finger = 0;
  vec2 position{0.0f};
  vec2 delta{0.0f};  // pointer_move in a locked cursor: pixels moved; wheel: notches
  // finger_down: the finger id the game sees, or -1 for the smallest free one (as phones
  // number fingers); scripts name their fingers.
  int finger_slot = -1;
};

enum class touch_phase : std::uint8_t { began, moved, stationary, ended, cancelled };
const char* phase_name(touch_phase p);

struct touch {
  int finger_id = 0;  // small and stable while the finger is down: 0, 1, 2 ...
  touch_phase phase = touch_phase::began;
  vec2 position{0.0f};        // pixels
  vec2 delta_position{0.0f};  // pixels moved since the last frame
  float delta_time = 0.0f;    // seconds since the last change
  int tap_count = 1;
};

enum class cursor_lock : std::uint8_t { none, locked, confined };
enum class screen_orientation : std::uint8_t {
  landscape_left,
  landscape_right,
  portrait,
  portrait_upside_down,
  automatic
};

// Screen settings the game asks for; accepted and kept, with no effect on a desktop.
struct screen_settings {
  static constexpr int never_sleep = -1;
  static constexpr int system_setting = -2;
  int sleep_timeout = system_setting;
  screen_orientation orientation = screen_orientation::landscape_left;
  bool autorotate_to_portrait = false;
  bool autorotate_to_landscape_left = true;
  bool autorotate_to_landscape_right = true;
};

// What the window applies for the cursor.
struct cursor_state {
  cursor_lock lock = cursor_lock::none;
  bool visible = true;
};

class input_system {
 public:
  // Samples in the engine's input hook and serves as the engine's input until it goes.
  // `bindings` is content/input.json; an empty path, or a file that cannot be read, leaves no
  // buttons or axes (with an error line).
  input_system(engine& e, const std::filesystem::path& bindings);
  ~input_system();
  input_system(const input_system&) = delete;
  input_system& operator=(const input_system&) = delete;

  // [feeding] Events wait in a queue until the next sample.
  void inject(event e);
  // Where the window's events come from; called at each sample before the queue is read.
  void set_event_source(std::function<void(std::vector<event>&)> pump);
  // Sees every frame's events once they are gathered (devices, then the injected queue) and
  // before they are applied, and may change them: a recorder copies them, a replay puts the
  // recorded ones in their place. Any new device that arrives as events is seen here too.
  void set_sample_filter(std::function<void(std::vector<event>&)> filter);
  // Runs the sampling now (the input hook calls it once per frame).
  void sample(float unscaled_dt);
  bool quit_requested() const { return quit_; }
  void clear_quit() { quit_ = false; }

  // [touches]
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const touch& get_touch(int index) const;  // out of range: an error line and an ended stand-in
  std::span<const touch> touches() const { return touches_; }
  bool multi_touch_enabled = true;  // off: only the first finger down is reported
  bool touch_supported() const;     // the touch platform, or a touch screen was seen

  // [pointer] Position in pixels; buttons 0 left, 1 right, 2 middle.
  vec2 mouse_position() const { return pointer_; }
  vec2 mouse_scroll_delta() const { return pointer_captured_ ? vec2(0.0f) : scroll_; }
  bool get_mouse_button(int button) const;
  bool get_mouse_button_down(int button) const;
  bool get_mouse_button_up(int button) const;

  // [keys] By lower-case name ("z", "f", "space", "left shift", "escape", "return").
  bool get_key(std::string_view name) const;
  bool get_key_down(std::string_view name) const;
  bool get_key_up(std::string_view name) const;
  bool any_key() const;
  bool any_key_down() const;

  // [buttons and axes] Named in content/input.json; an unknown name logs one error line.
  bool get_button(std::string_view name) const;
  bool get_button_down(std::string_view name) const;
  bool get_button_up(std::string_view name) const;
  // Keys: -1 to 1, easing toward the held direction; pointer and wheel axes: movement times sensitivity.
  float get_axis(std::string_view name) const;
  // Keys: exactly -1, 0 or 1; pointer and wheel axes: as get_axis.
  float get_axis_raw(std::string_view name) const;
  bool has_button(std::string_view name) const;
  bool has_axis(std::string_view name) const;
  // Replaces the bindings with a document's text (what the constructor reads); false with an
  // error line naming `source` when it is not a valid bindings document.
  bool load_bindings_text(std::string_view text, std::string_view source);

  // [capture] The immediate-mode overlay takes the pointer or the keys for the rest of a frame,
  // right after the sample and before the UI and the game read them, so that a tap on an
  // overlay button is no tap for anyone else. A captured pointer hides the mouse buttons, the
  // finger that drives the pointer (the mouse acting as a finger included), the pointer axes
  // and the wheel; captured keys hide every key and the buttons bound to keys. The position
  // stays readable. The next sample clears both.
  void capture_pointer();
  void capture_keys() { keys_captured_ = true; }
  bool pointer_captured() const { return pointer_captured_; }
  bool keys_captured() const { return keys_captured_; }

  // [gamepads] Any connected pad counts. Button names are SDL's game controller names ("a",
  // "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
  // "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"). Axes: "leftx", "lefty", "rightx",
  // "righty" from -1 to 1 with up and right positive, "lefttrigger" and "righttrigger" 0 to 1;
  // raw values (dead zones are the reader's), the one of largest size when several pads report.
  int pad_count() const;
  bool get_pad_button(std::string_view name) const;
  bool get_pad_button_down(std::string_view name) const;
  bool get_pad_button_up(std::string_view name) const;
  float get_pad_axis(std::string_view name) const;

  // [window] The window lost the focus during this frame's sample.
  bool focus_lost() const { return focus_lost_; }
  // Pointer movement in this frame's sample, pixels (with a locked cursor: the relative motion).
  vec2 mouse_delta() const;

  // [look] Turning the view asked for by sources other than touches (a locked mouse, aim keys,
  // a pad's stick), in drag pixels: a look that follows a dragging finger adds this as if a
  // finger had moved so far. Cleared at every sample; the desktop controls add to it after.
  void add_look(vec2 pixels) { look_ += pixels; }
  vec2 look_delta() const { return look_; }

  // [cursor and screen]
  cursor_state cursor() const { return cursor_; }
  void set_cursor_lock(cursor_lock l) { cursor_.lock = l; }
  void set_cursor_visible(bool v) { cursor_.visible = v; }
  screen_settings screen;

 private:
  struct state;
  void apply(const event& e);
  std::unique_ptr<state> s_;
  std::vector<touch> touches_;
  vec2 pointer_{0.0f};
  vec2 scroll_{0.0f};
  cursor_state cursor_;
  vec2 look_{0.0f};
  bool quit_ = false;
  bool focus_lost_ = false;
  bool pointer_captured_ = false;
  bool keys_captured_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  const platform_info& platform_;
  engine_tie slot_;
};

}  // namespace km::input
