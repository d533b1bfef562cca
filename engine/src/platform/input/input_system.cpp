// Index: [edges] held/down/up bookkeeping, [fingers] touch phases, [events] applying one
// event, [sample] the per-frame step, [queries], [bindings] buttons and axes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/content/json_file.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/input/input.h"

namespace km::input {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF, which a signed char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The device id of the left mouse button acting as a finger.
constexpr std::int64_t mouse_finger = INT64_MIN;

}  // namespace

const char* phase_name(touch_phase p) {
  switch (p) {
    case touch_phase::began:
      return "began";
    case touch_phase::moved:
      return "moved";
    case touch_phase::stationary:
      return "stationary";
    case touch_phase::ended:
      return "ended";
    case touch_phase::cancelled:
      return "cancelled";
  }
  return "?";
}

// [edges] A switch seen per frame: held, went down this frame, went up this frame. A release in
// the frame of the press waits for the next frame.
struct edge {
  bool held = false;
  bool down = false;
  bool up = false;
  // Set when press and release fall in one frame; held stays true until new_frame() carries the
  // release out.
  bool release_due = false;
  // Must run once per frame before that frame's events, since it clears the edges those events
  // set.
  void new_frame() {
    down = up = false;
    if (release_due) {
      release_due = false;
      held = false;
      up = true;
    }
  }
  void press() {
    // Press, release, press within one frame thus reads as a single press: down is reported once
    // and held simply goes on.
    if (release_due) {  // pressed again before the delayed release was seen: it stays held
      release_due = false;
      return;
    }
    // Repeated down events for a held key make no new edge.
    if (held) return;
    held = true;
    down = true;
  }
  void release() {
    if (!held) return;
    // While down is set the press is from this frame, so the release waits: the first frame shows
    // held and down, the next shows only up.
    if (down) {
      release_due = true;
      return;
    }
    held = false;
    up = true;
  }
};

struct finger_state {
  // The platform's id for the finger, used to match events; t.finger_id is the small number that
  // callers see.
  std::int64_t device = 0;
  touch t;
  // Where the finger was when the frame began; the frame's movement is measured from here.
  vec2 previous{0.0f};
  bool release_due = false;
  touch_phase release_phase = touch_phase::ended;
  bool emulated = false;        // the mouse acting as a finger: it does not drive the pointer again
  bool drives_pointer = false;  // the mouse's finger, or the real finger that moved the pointer
  // Clock time of the last reported change, from which the touch's delta_time is worked out.
  double last_change = 0.0;
};

struct key_axis {
  std::vector<std::string> negative, positive;
  // Sensitivity is the speed per second toward a pressed key and gravity the speed back to zero;
  // at 3, a full swing from 0 to 1 takes a third of a second. Results smaller than dead read as
  // zero.
  float gravity = 3.0f, sensitivity = 3.0f, dead = 0.001f;
  bool snap = true;
  float value = 0.0f;
};
struct pointer_axis {
  char source = 'x';  // x, y or w (wheel)
  float sensitivity = 0.1f;
};
struct axis_binding {
  // Chooses which half applies: the key axis when true, the pointer axis when false.
  bool keys = true;
  key_axis k;
  pointer_axis p;
};

struct pad_state {
  std::int64_t device = 0;
  // The device has left, but the entry stays for a while so that its button releases can still be
  // read.
  bool gone = false;
  std::map<std::string, edge, std::less<>> buttons;
  std::map<std::string, float, std::less<>> axes;
};

struct input_system::state {
  std::vector<pad_state> pads;
  pad_state* pad(std::int64_t device) {
    // Departed pads are skipped, so a device that returns under the same id gets a fresh entry.
    for (auto& p : pads)
      if (p.device == device && !p.gone) return &p;
    return nullptr;
  }
  // Buttons go through release() so that callers still see an up edge; axes have no edges and drop
  // straight to zero.
  void release_pad(pad_state& p) {
    for (auto& [n, b] : p.buttons) b.release();
    for (auto& [n, v] : p.axes) v = 0.0f;
  }
  std::vector<event> queue;
  std::function<void(std::vector<event>&)> pump;
  std::function<void(std::vector<event>&)> filter;
  std::map<std::string, edge, std::less<>> keys;
  edge mouse[3];
  std::vector<finger_state> fingers;
  std::int64_t primary = 0;  // the finger that drives the pointer
  bool has_primary = false;
  bool seen_touch_screen = false;
  vec2 pointer_delta{0.0f};
  double clock = 0.0;
  std::map<std::string, std::vector<std::string>, std::less<>> buttons;
  std::map<std::string, axis_binding, std::less<>> axes;
  // Names already complained about. It is mutable because the const queries add to it, and it
  // keeps a query made every frame from flooding the log.
  mutable std::set<std::string, std::less<>> reported;

  // Creates the entry on first use, for applying events; the const find_key() only looks, so
  // asking about a key never adds one.
  edge* key(std::string_view name) {
    auto it = keys.find(name);
    if (it == keys.end()) it = keys.emplace(std::string(name), edge{}).first;
    return &it->second;
  }
  const edge* find_key(std::string_view name) const {
    auto it = keys.find(name);
    return it == keys.end() ? nullptr : &it->second;
  }
  void report_once(std::string_view what, std::string_view name) const {
    std::string k = std::string(what) + ":" + std::string(name);
    if (reported.insert(k).second)
      log::error("the input {} \"{}\" is not set up (add it to content/input.json)", what, name);
  }
};

input_system::input_system(engine& e, const std::filesystem::path& bindings)
    : s_(std::make_unique<state>()),
      platform_(*e.service<platform_info>()),
      slot_(e.provide_or_report("input", *this)) {
  // The hook holds a raw this and may outlast the object. The destructor resets alive_, after
  // which lock() fails and the hook does nothing.
  std::weak_ptr<bool> alive = alive_;
  e.add_hook(frame_hook::input, [this, alive, &e] {
    if (alive.lock()) sample(e.time().unscaled_delta_time);
  });
  if (bindings.empty()) return;
  content::json_result r = content::read_json_file(bindings.string(), 1u << 20);
  if (!r.value) {
    log::error("{}: {}; no input buttons or axes are set up", bindings.string(), r.error);
    return;
  }
  // The parsed file is turned back into text so that file and text bindings pass through the same
  // checks.
  load_bindings_text(r.value->dump(), bindings.string());
}

input_system::~input_system() { alive_.reset(); }

void input_system::inject(event e) { s_->queue.push_back(std::move(e)); }

void input_system::set_event_source(std::function<void(std::vector<event>&)> pump) { s_->pump = std::move(pump); }

void input_system::set_sample_filter(std::function<void(std::vector<event>&)> filter) {
  s_->filter = std::move(filter);
}

// A touch screen on a non-mobile platform counts only after its first touch has arrived.
bool input_system::touch_supported() const { return platform_.is_mobile() || s_->seen_touch_screen; }

// [fingers]
namespace {

// Returns the lowest id not in use: with 0 and 2 taken it gives 1. Fingers that ended this frame
// still hold their ids until the next sample removes them.
int free_slot(const std::vector<finger_state>& fingers) {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& f : fingers) used = used || f.t.finger_id == id;
    if (!used) return id;
  }
}

}  // namespace

// [events]
void input_system::apply(const event& e) {
  state& s = *s_;
  // Finds only a finger that is still down; an ended one stays listed until the next sample and
  // must not receive further events.
  auto find_finger = [&](std::int64_t device) -> finger_state* {
    for (auto& f : s.fingers)
      if (f.device == device && f.t.phase != touch_phase::ended && f.t.phase != touch_phase::cancelled) return &f;
    return nullptr;
  };
  auto finger_down = [&](std::int64_t device, vec2 at, int slot, bool emulated) {
    if (find_finger(device)) return;  // a second down of a finger that is down: nothing new
    // A slot of 0 or more asks for that exact finger id, so a clash is refused; a negative one
    // lets free_slot() choose.
    if (slot >= 0) {
      for (const auto& f : s.fingers)
        if (f.t.finger_id == slot) {
          log::error("finger {} is already down; the new touch was ignored", slot);
          return;
        }
    }
    finger_state f;
    f.device = device;
    f.t.finger_id = slot >= 0 ? slot : free_slot(s.fingers);
    f.t.phase = touch_phase::began;
    f.t.position = f.previous = at;
    f.emulated = emulated;
    // Must be read before has_primary is set below, or the first real finger would not count as
    // driving the pointer.
    f.drives_pointer = emulated || !s.has_primary;
    f.last_change = s.clock;
    s.fingers.push_back(f);
    // The first real finger also plays the left mouse button, so code that knows only the mouse
    // works with touch.
    if (!emulated && !s.has_primary) {
      s.has_primary = true;
      s.primary = device;
      // The movement has to be added before pointer_ is overwritten; the same order is kept
      // wherever the pointer moves.
      s.pointer_delta += at - pointer_;
      pointer_ = at;
      s.mouse[0].press();
    }
  };
  auto finger_move = [&](std::int64_t device, vec2 at) {
    finger_state* f = find_finger(device);
    if (!f) return;
    f->t.position = at;
    // Other fingers leave the pointer alone, and the emulated one needs no help because the mouse
    // event has already moved it.
    if (!f->emulated && s.has_primary && s.primary == device) {
      s.pointer_delta += at - pointer_;
      pointer_ = at;
    }
  };
  auto finger_up = [&](std::int64_t device, vec2 at, touch_phase how, bool move_first) {
    finger_state* f = find_finger(device);
    if (!f) return;
    // A cancel skips this move, since its position need not mean anything; losing focus passes an
    // empty one.
    if (move_first) finger_move(device, at);
    // A finger lifted in the frame it landed stays "began" for now, and the next sample gives it
    // its final phase, so both are seen.
    if (f->t.phase == touch_phase::began) {
      f->release_due = true;
      f->release_phase = how;
    } else {
      f->t.phase = how;
    }
    // The pointer is not handed to another finger that is still down; the next new finger takes it
    // over.
    if (s.has_primary && s.primary == device) {
      s.has_primary = false;
      s.mouse[0].release();
    }
  };

  switch (e.type) {
    case event::kind::key_down:
      s.key(lower(e.key))->press();
      break;
    case event::kind::key_up:
      s.key(lower(e.key))->release();
      break;
    case event::kind::button_down:
    case event::kind::button_up: {
      // The mouse array holds three buttons, so other numbers must stop here.
      if (e.button < 0 || e.button > 2) break;
      const bool down = e.type == event::kind::button_down;
      // Brings the pointer to the place of the click first, in case no move event came before it.
      if (e.position != pointer_) {
        s.pointer_delta += e.position - pointer_;
        pointer_ = e.position;
      }
      if (down)
        s.mouse[e.button].press();
      else
        s.mouse[e.button].release();
      // On mobile platforms the left button also acts as a finger, marked emulated so that it does
      // not press the mouse a second time.
      if (e.button == 0 && platform_.is_mobile()) {
        if (down)
          finger_down(mouse_finger, e.position, -1, true);
        else
          finger_up(mouse_finger, e.position, touch_phase::ended, true);
      }
      break;
    }
    case event::kind::pointer_move: {
      // A delta sent with the event wins over the difference in position, so movement still counts
      // when the position itself stays put.
      const vec2 moved = e.delta != vec2(0.0f) ? e.delta : e.position - pointer_;
      s.pointer_delta += moved;
      pointer_ = e.position;
      if (platform_.is_mobile() && s.mouse[0].held) finger_move(mouse_finger, e.position);
      break;
    }
    case event::kind::wheel:
      scroll_ += e.delta;
      break;
    case event::kind::finger_down:
      // Only touches without a preset slot count as evidence of a real touch screen.
      s.seen_touch_screen = s.seen_touch_screen || e.finger_slot < 0;
      finger_down(e.finger, e.position, e.finger_slot, false);
      break;
    case event::kind::finger_move:
      finger_move(e.finger, e.position);
      break;
    case event::kind::finger_up:
      finger_up(e.finger, e.position, touch_phase::ended, true);
      break;
    case event::kind::finger_cancel:
      finger_up(e.finger, e.position, touch_phase::cancelled, false);
      break;
    case event::kind::focus_lost:
      // Everything held is let go here, because a release that happens while the focus is
      // elsewhere may never be reported.
      focus_lost_ = true;
      for (auto& p : s.pads) s.release_pad(p);
      for (auto& [name, k] : s.keys) k.release();
      for (auto& b : s.mouse) b.release();
      // finger_up() changes entries in place and neither adds nor removes any, so the loop over
      // the same list stays valid.
      for (auto& f : s.fingers)
        if (f.t.phase != touch_phase::ended && f.t.phase != touch_phase::cancelled)
          finger_up(f.device, {}, touch_phase::cancelled, false);
      break;
    case event::kind::quit:
      quit_ = true;
      break;
    case event::kind::pad_added:
      if (!s.pad(e.finger)) {
        pad_state p;
        p.device = e.finger;
        s.pads.push_back(std::move(p));
      }
      break;
    case event::kind::pad_removed:
      if (pad_state* p = s.pad(e.finger)) {
        // The buttons must be released before the pad is marked gone, so that the entry carries
        // their up edges until it is dropped.
        s.release_pad(*p);
        p->gone = true;
      }
      break;
    case event::kind::pad_button_down:
    case event::kind::pad_button_up: {
      pad_state* p = s.pad(e.finger);
      if (!p) break;  // a pad that was never announced (or has gone) presses nothing
      auto it = p->buttons.find(e.key);
      if (it == p->buttons.end()) it = p->buttons.emplace(e.key, edge{}).first;
      if (e.type == event::kind::pad_button_down)
        it->second.press();
      else
        it->second.release();
      break;
    }
    case event::kind::pad_axis:
      if (pad_state* p = s.pad(e.finger)) {
        const float v = std::clamp(e.delta.x, -1.0f, 1.0f);
        p->axes[e.key] = v;
        // A trigger pulled past half way is also a button of its name, for bindings and edges.
        if (e.key == "lefttrigger" || e.key == "righttrigger") {
          auto it = p->buttons.find(e.key);
          if (it == p->buttons.end()) it = p->buttons.emplace(e.key, edge{}).first;
          // Readings of 0.55, 0.45 and 0.52 are one press: between 0.4 and 0.5 the button keeps
          // its state.
          if (v >= 0.5f)
            it->second.press();
          else if (v < 0.4f)  // a little slack, so a trigger held at the point does not chatter
            it->second.release();
        }
      }
      break;
  }
}

// [sample]
void input_system::sample(float unscaled_dt) {
  // The order below matters: old edges and deltas are cleared, new events applied, the touch list
  // rebuilt, and only then are the key axes eased from the new key state.
  state& s = *s_;
  // A capture lasts for one frame, so whoever wants to keep the input must capture it again after
  // each sample.
  pointer_captured_ = keys_captured_ = false;
  focus_lost_ = false;
  look_ = vec2(0.0f);
  s.clock += static_cast<double>(unscaled_dt);
  for (auto& [name, k] : s.keys) k.new_frame();
  // A pad that went away is kept until its buttons' releases have been seen.
  std::erase_if(s.pads, [](const pad_state& p) {
    // This runs before the pads' new_frame(), so a button released as its pad left still has up
    // set and keeps the entry for one more sample.
    return p.gone && std::none_of(p.buttons.begin(), p.buttons.end(),
                                  [](const auto& b) { return b.second.held || b.second.up || b.second.release_due; });
  });
  for (auto& p : s.pads)
    for (auto& [name, b] : p.buttons) b.new_frame();
  for (auto& b : s.mouse) b.new_frame();
  scroll_ = vec2(0.0f);
  s.pointer_delta = vec2(0.0f);

  // Fingers that ended last frame are gone; the rest start the frame still.
  std::erase_if(s.fingers, [](const finger_state& f) {
    return f.t.phase == touch_phase::ended || f.t.phase == touch_phase::cancelled;
  });
  for (auto& f : s.fingers) {
    f.previous = f.t.position;
    // Carries out the release put off in the finger's first frame; the finger is then removed at
    // the start of the next sample.
    if (f.release_due) {
      f.release_due = false;
      f.t.phase = f.release_phase;
      f.t.delta_time = static_cast<float>(s.clock - f.last_change);
      f.last_change = s.clock;
    } else {
      f.t.phase = touch_phase::stationary;
    }
  }

  // The event source adds to the same queue as inject(), after events that were already waiting
  // there.
  if (s.pump) s.pump(s.queue);
  // Events applied now may queue none; a copy keeps inject() from a handler safe.
  std::vector<event> batch;
  // Events injected while this batch is being applied land in the emptied queue and wait for the
  // next sample.
  batch.swap(s.queue);
  // The filter sees the whole batch before any of it takes effect, so it can drop, change or add
  // events.
  if (s.filter) s.filter(batch);
  for (const event& e : batch) apply(e);

  touches_.clear();
  for (auto& f : s.fingers) {
    // A new finger reports no movement in its first frame, even if it moved after landing.
    f.t.delta_position = f.t.phase == touch_phase::began ? vec2(0.0f) : f.t.position - f.previous;
    // Only net movement counts: a finger that moves away and back within one frame stays
    // stationary.
    if (f.t.phase == touch_phase::stationary && f.t.delta_position != vec2(0.0f)) f.t.phase = touch_phase::moved;
    if (f.t.phase == touch_phase::moved || f.t.phase == touch_phase::began) {
      // Time since the last reported change, so a finger that rests for 0.5 s and then moves
      // reports about 0.5, not one frame.
      f.t.delta_time = static_cast<float>(s.clock - f.last_change);
      f.last_change = s.clock;
    }
    touches_.push_back(f.t);
  }
  // Sorting by id gives callers a steady order and decides which touch survives below: the one
  // with the lowest id.
  std::stable_sort(touches_.begin(), touches_.end(),
                   [](const touch& a, const touch& b) { return a.finger_id < b.finger_id; });
  if (!multi_touch_enabled && touches_.size() > 1) touches_.resize(1);

  // Key axes ease toward where their keys point.
  for (auto& [name, a] : s.axes) {
    if (!a.keys) continue;
    // The capture flags were cleared above and are normally set later in the frame, so the easing
    // follows the real keys.
    const float target = get_axis_raw(name);
    key_axis& k = a.k;
    // With snap, reversing starts from zero: a value of 0.6 with a target of -1 drops to 0 before
    // it moves on.
    if (k.snap && target != 0.0f && k.value * target < 0.0f) k.value = 0.0f;
    if (target != 0.0f)
      k.value = move_towards(k.value, target, k.sensitivity * unscaled_dt);
    else
      k.value = move_towards(k.value, 0.0f, k.gravity * unscaled_dt);
  }
}

// [capture]
void input_system::capture_pointer() {
  if (pointer_captured_) return;
  pointer_captured_ = true;
  // Only the touches that drive the pointer are hidden, so other fingers stay readable. The finger
  // records themselves are kept, and tracking goes on underneath.
  for (const finger_state& f : s_->fingers) {
    if (!f.drives_pointer) continue;
    std::erase_if(touches_, [&](const touch& t) { return t.finger_id == f.t.finger_id; });
  }
}

// [gamepads]
int input_system::pad_count() const {
  // Pads that have left are not counted, although their entries may linger.
  return static_cast<int>(std::count_if(s_->pads.begin(), s_->pads.end(), [](const pad_state& p) { return !p.gone; }));
}

namespace {
template <typename F>
bool any_pad_button(const std::vector<pad_state>& pads, std::string_view name, F&& test) {
  // Departed pads are searched too, so the releases caused by unplugging are still reported.
  for (const auto& p : pads) {
    auto it = p.buttons.find(name);
    if (it != p.buttons.end() && test(it->second)) return true;
  }
  return false;
}
}  // namespace

bool input_system::get_pad_button(std::string_view name) const {
  return any_pad_button(s_->pads, name, [](const edge& b) { return b.held; });
}
bool input_system::get_pad_button_down(std::string_view name) const {
  return any_pad_button(s_->pads, name, [](const edge& b) { return b.down; });
}
bool input_system::get_pad_button_up(std::string_view name) const {
  return any_pad_button(s_->pads, name, [](const edge& b) { return b.up; });
}
float input_system::get_pad_axis(std::string_view name) const {
  // The strongest deflection wins with its sign kept: -0.8 on one pad and 0.5 on another give
  // -0.8.
  float best = 0.0f;
  for (const auto& p : s_->pads) {
    auto it = p.axes.find(name);
    if (it != p.axes.end() && std::abs(it->second) > std::abs(best)) best = it->second;
  }
  return best;
}

vec2 input_system::mouse_delta() const { return pointer_captured_ ? vec2(0.0f) : s_->pointer_delta; }

// [queries]
const touch& input_system::get_touch(int index) const {
  if (index >= 0 && index < touch_count()) return touches_[static_cast<std::size_t>(index)];
  log::error("get_touch({}) was asked for with {} touches on the screen; check touch_count() first", index,
             touch_count());
  // A static object keeps the returned reference valid; its id of -1 matches no real finger.
  static const touch gone{-1, touch_phase::ended, {}, {}, 0.0f, 0};
  return gone;
}

// The range check comes before the array access, so an unknown button number simply reads as not
// held.
bool input_system::get_mouse_button(int b) const { return !pointer_captured_ && b >= 0 && b < 3 && s_->mouse[b].held; }
bool input_system::get_mouse_button_down(int b) const {
  return !pointer_captured_ && b >= 0 && b < 3 && s_->mouse[b].down;
}
bool input_system::get_mouse_button_up(int b) const { return !pointer_captured_ && b >= 0 && b < 3 && s_->mouse[b].up; }

bool input_system::get_key(std::string_view name) const {
  // Events store key names in lower case, so the query must lower its name as well. A key that was
  // never pressed has no entry and reads as false.
  const edge* k = keys_captured_ ? nullptr : s_->find_key(lower(name));
  return k && k->held;
}
bool input_system::get_key_down(std::string_view name) const {
  const edge* k = keys_captured_ ? nullptr : s_->find_key(lower(name));
  return k && k->down;
}
bool input_system::get_key_up(std::string_view name) const {
  const edge* k = keys_captured_ ? nullptr : s_->find_key(lower(name));
  return k && k->up;
}
bool input_system::any_key() const {
  // Capturing the keys hides only the keyboard; the mouse buttons below have their own capture,
  // and gamepad buttons do not count as keys here.
  if (!keys_captured_)
    for (const auto& [n, k] : s_->keys)
      if (k.held) return true;
  return get_mouse_button(0) || get_mouse_button(1) || get_mouse_button(2);
}
bool input_system::any_key_down() const {
  if (!keys_captured_)
    for (const auto& [n, k] : s_->keys)
      if (k.down) return true;
  return get_mouse_button_down(0) || get_mouse_button_down(1) || get_mouse_button_down(2);
}

// [bindings]
namespace {

// "pad NAME" names a gamepad button (or a trigger); "mouse 0" .. "mouse 2" mouse buttons;
// anything else is a key name.
std::string_view pad_button_of(std::string_view source) {
  // The result is a view into the source text and must not outlive it. A bare "pad " fails the
  // length test and is treated as a key name.
  return source.size() > 4 && source.substr(0, 4) == "pad " ? source.substr(4) : std::string_view();
}

int mouse_button_of(std::string_view source) {
  // Exactly one digit from 0 to 2 is accepted: "mouse 1" gives 1, while "mouse 3" gives -1 and is
  // then looked up as a key.
  if (source.size() == 7 && source.substr(0, 6) == "mouse " && source[6] >= '0' && source[6] <= '2')
    return source[6] - '0';
  return -1;
}

}  // namespace

bool input_system::has_button(std::string_view name) const { return s_->buttons.count(name) != 0; }
bool input_system::has_axis(std::string_view name) const { return s_->axes.count(name) != 0; }

// A source's state: held, went down, went up (a pad source through the pad queries).
static bool source_held(const input_system& in, const std::string& src) {
  // Going through the public queries makes mouse and key bindings respect the captures; the pad
  // queries have none to respect.
  if (auto pad = pad_button_of(src); !pad.empty()) return in.get_pad_button(pad);
  const int b = mouse_button_of(src);
  return b >= 0 ? in.get_mouse_button(b) : in.get_key(src);
}
static bool source_down(const input_system& in, const std::string& src) {
  if (auto pad = pad_button_of(src); !pad.empty()) return in.get_pad_button_down(pad);
  const int b = mouse_button_of(src);
  return b >= 0 ? in.get_mouse_button_down(b) : in.get_key_down(src);
}
static bool source_up(const input_system& in, const std::string& src) {
  if (auto pad = pad_button_of(src); !pad.empty()) return in.get_pad_button_up(pad);
  const int b = mouse_button_of(src);
  return b >= 0 ? in.get_mouse_button_up(b) : in.get_key_up(src);
}

bool input_system::get_button(std::string_view name) const {
  auto it = s_->buttons.find(name);
  if (it == s_->buttons.end()) {
    s_->report_once("button", name);
    return false;
  }
  for (const auto& src : it->second)
    if (source_held(*this, src)) return true;
  return false;
}

bool input_system::get_button_down(std::string_view name) const {
  auto it = s_->buttons.find(name);
  if (it == s_->buttons.end()) {
    s_->report_once("button", name);
    return false;
  }
  // Down only when the button as a whole became held: a second source pressed while the first
  // holds it is no new press.
  bool went_down = false;
  // If A has been held since an earlier frame and B goes down now, A ends the search with false.
  // If both go down in the same frame, the result is true.
  for (const auto& src : it->second) {
    const bool down = source_down(*this, src);
    const bool held = source_held(*this, src);
    if (held && !down) return false;
    went_down = went_down || down;
  }
  return went_down;
}

bool input_system::get_button_up(std::string_view name) const {
  auto it = s_->buttons.find(name);
  if (it == s_->buttons.end()) {
    s_->report_once("button", name);
    return false;
  }
  // Up only once every source of the button has been let go.
  if (get_button(name)) return false;
  // Reached only with no source held, so one up edge among them marks the moment the last one was
  // let go.
  for (const auto& src : it->second)
    if (source_up(*this, src)) return true;
  return false;
}

float input_system::get_axis_raw(std::string_view name) const {
  auto it = s_->axes.find(name);
  if (it == s_->axes.end()) {
    s_->report_once("axis", name);
    return 0.0f;
  }
  const axis_binding& a = it->second;
  if (!a.keys) {
    if (pointer_captured_) return 0.0f;
    // Pointer axes give this frame's movement and are not limited to -1 to 1: 12 units at a
    // sensitivity of 0.1 read as 1.2.
    const float v = a.p.source == 'x' ? s_->pointer_delta.x : a.p.source == 'y' ? s_->pointer_delta.y : scroll_.y;
    return v * a.p.sensitivity;
  }
  // Each side adds at most one however many of its keys are held, and both sides together cancel
  // to zero.
  float v = 0.0f;
  for (const auto& k : a.k.positive)
    if (source_held(*this, k)) {
      v += 1.0f;
      break;
    }
  for (const auto& k : a.k.negative)
    if (source_held(*this, k)) {
      v -= 1.0f;
      break;
    }
  return v;
}

float input_system::get_axis(std::string_view name) const {
  auto it = s_->axes.find(name);
  if (it == s_->axes.end()) {
    s_->report_once("axis", name);
    return 0.0f;
  }
  if (!it->second.keys) return get_axis_raw(name);
  // The capture hides the value only from callers; the easing in sample() goes on, so the axis
  // does not jump when the capture ends.
  if (keys_captured_) return 0.0f;
  const float v = it->second.k.value;
  return std::abs(v) < it->second.k.dead ? 0.0f : v;
}

bool input_system::load_bindings_text(std::string_view text, std::string_view source) {
  using json = nlohmann::json;
  content::json_result r = content::parse_json(text, 1u << 20);
  // A failed load also clears the bindings set up earlier, so no mixture of old and new can
  // remain.
  auto fail = [&](const std::string& where, const std::string& what) {
    log::error("{}: {}{}{}; no input buttons or axes are set up", source, where, where.empty() ? "" : ": ", what);
    s_->buttons.clear();
    s_->axes.clear();
    return false;
  };
  if (!r.value) return fail("", r.error);
  const json& j = *r.value;
  if (!j.is_object() || j.value("kestrelmoor", "") != "input")
    return fail("", "expected {\"kestrelmoor\": \"input\", \"buttons\": {...}, \"axes\": {...}}");
  // Everything is collected in local maps and moved into place only at the end, so an error half
  // way never leaves part of a file in use.
  std::map<std::string, std::vector<std::string>, std::less<>> buttons;
  std::map<std::string, axis_binding, std::less<>> axes;
  auto names = [](const json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    for (const auto& e : v) {
      if (!e.is_string() || e.get<std::string>().empty()) return false;
      // Names are lowered to match the form in which key events are stored.
      out.push_back(lower(e.get<std::string>()));
    }
    return true;
  };
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "kestrelmoor" || it.key() == "comment") continue;
    if (it.key() == "buttons") {
      if (!it->is_object()) return fail("/buttons", "expected {\"Fire1\": [\"left ctrl\", \"mouse 0\"], ...}");
      for (auto b = it->begin(); b != it->end(); ++b) {
        std::vector<std::string> src;
        if (!names(b.value(), src)) return fail("/buttons/" + b.key(), "expected a list of key names or \"mouse N\"");
        buttons[b.key()] = std::move(src);
      }
    } else if (it.key() == "axes") {
      if (!it->is_object()) return fail("/axes", "expected {\"Horizontal\": {...}, ...}");
      for (auto a = it->begin(); a != it->end(); ++a) {
        const std::string where = "/axes/" + a.key();
        const json& v = a.value();
        if (!v.is_object()) return fail(where, "expected an object");
        axis_binding ab;
        for (auto f = v.begin(); f != v.end(); ++f) {
          const std::string& k = f.key();
          if (k == "negative" || k == "positive") {
            if (!names(f.value(), k == "negative" ? ab.k.negative : ab.k.positive))
              return fail(where + "/" + k, "expected a list of key names");
          } else if (k == "pointer") {
            const std::string p = f->is_string() ? f->get<std::string>() : "";
            if (p != "x" && p != "y" && p != "wheel")
              return fail(where + "/pointer", "expected \"x\", \"y\" or \"wheel\"");
            // One pointer entry makes the whole axis a pointer axis; any key lists given beside it
            // are then not used.
            ab.keys = false;
            ab.p.source = p == "wheel" ? 'w' : p[0];
          } else if (k == "gravity" || k == "sensitivity" || k == "dead") {
            if (!f->is_number() || f->get<float>() < 0.0f)
              return fail(where + "/" + k, "expected a number of at least 0");
            // Sensitivity is written to both halves, so it does not matter whether the pointer
            // entry has been read yet. Left out, each half keeps its own default, 3 for keys and
            // 0.1 for the pointer.
            const float x = f->get<float>();
            if (k == "gravity")
              ab.k.gravity = x;
            else if (k == "dead")
              ab.k.dead = x;
            else
              ab.k.sensitivity = ab.p.sensitivity = x;
          } else if (k == "snap") {
            if (!f->is_boolean()) return fail(where + "/snap", "expected true or false");
            ab.k.snap = f->get<bool>();
          } else {
            return fail(where + "/" + k,
                        "unknown entry (negative, positive, pointer, gravity, sensitivity, dead, snap)");
          }
        }
        // An axis without any source could only ever read zero, so it is reported as a mistake.
        if (ab.keys && ab.k.negative.empty() && ab.k.positive.empty())
          return fail(where, "names no keys (negative, positive) and no pointer source");
        axes[a.key()] = std::move(ab);
      }
    } else {
      return fail("/" + it.key(), "unknown entry (use buttons, axes)");
    }
  }
  // The new maps replace the old ones entirely, so every key axis starts again from zero.
  s_->buttons = std::move(buttons);
  s_->axes = std::move(axes);
  return true;
}

}  // namespace km::input
