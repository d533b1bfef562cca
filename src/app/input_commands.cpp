// The runner's input and picture commands: tap, touch, drag, key, mouse, move and screenshot.
// They inject events into the session's input system, which samples them at the next frame
// exactly as it samples a real device.
#include <cmath>
#include <cstdint>
#include <ostream>

#include <fmt/format.h>

#include "app/scenario_runner.h"
#include "app/screenshot_target.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"

namespace km::app {

void install_input_commands(scenario_runner& r);

namespace {

using words = std::span<const token>;
using input::event;

// Script fingers live apart from a touch screen's device ids.
constexpr std::int64_t script_finger_base = std::int64_t{1} << 40;
constexpr std::int64_t tap_finger = script_finger_base + 1000;

bool number(const token& t, float& out) {
  if (t.quoted) return false;
  auto v = parse_value(t);
  auto f = v ? as_float32(*v) : std::nullopt;
  if (!f) return false;
  out = *f;
  return true;
}

bool point(words w, std::size_t at, vec2& p, std::string& error, std::string_view usage) {
  if (w.size() <= at + 1 || !number(w[at], p.x) || !number(w[at + 1], p.y)) {
    error = std::string(usage);
    return false;
  }
  return true;
}

step_outcome need_input() {
  if (km::service<input::input_system>()) return step_outcome::ok();
  return step_outcome::fail("this session has no input system, so input cannot be injected");
}

event make(event::kind k, vec2 at) {
  event e;
  e.type = k;
  e.position = at;
  return e;
}

event finger_event(event::kind k, std::int64_t device, int slot, vec2 at) {
  event e = make(k, at);
  e.finger = device;
  e.finger_slot = slot;
  return e;
}

template <typename F>
step_fn with_input(F inject) {
  return [inject](scenario_runner&) {
    if (auto o = need_input(); o.result != step_outcome::kind::ok) return o;
    inject(*km::service<input::input_system>());
    return step_outcome::ok();
  };
}

}  // namespace

void install_input_commands(scenario_runner& r) {
  // tap X Y: a finger down and up at a point; seen as began on the next frame and ended on the one after.
  r.add_command("tap", [](words w, std::string& error) -> step_fn {
    vec2 at;
    if (w.size() != 2 || !point(w, 0, at, error, "tap needs X Y (pixels from the bottom left)")) {
      error = "tap needs X Y (pixels from the bottom left)";
      return {};
    }
    return with_input([at](input::input_system& in) {
      in.inject(finger_event(event::kind::finger_down, tap_finger, -1, at));
      in.inject(finger_event(event::kind::finger_up, tap_finger, -1, at));
    });
  });

  // touch ID began|moved|ended X Y: finger ID (0 to 31) as the game sees it.
  r.add_command("touch", [](words w, std::string& error) -> step_fn {
    const char* usage = "touch needs ID began|moved|ended X Y (ID 0 to 31, pixels from the bottom left)";
    float id_f = 0.0f;
    vec2 at;
    if (w.size() != 4 || !number(w[0], id_f) || id_f != std::floor(id_f) || id_f < 0.0f || id_f > 31.0f ||
        !point(w, 2, at, error, usage)) {
      error = usage;
      return {};
    }
    const int id = static_cast<int>(id_f);
    event::kind k;
    if (w[1].text == "began")
      k = event::kind::finger_down;
    else if (w[1].text == "moved")
      k = event::kind::finger_move;
    else if (w[1].text == "ended")
      k = event::kind::finger_up;
    else {
      error = fmt::format("'{}' is not a touch phase; {}", w[1].text, usage);
      return {};
    }
    return with_input(
        [k, id, at](input::input_system& in) { in.inject(finger_event(k, script_finger_base + id, id, at)); });
  });

  // drag X1 Y1 X2 Y2 SECONDS: a finger pressed at the first point, moved evenly to the second over
  // that many seconds of frames, then lifted (seen ended on the frame after).
  r.add_command("drag", [](words w, std::string& error) -> step_fn {
    const char* usage = "drag needs X1 Y1 X2 Y2 SECONDS";
    vec2 from, to;
    if (w.size() != 5 || !point(w, 0, from, error, usage) || !point(w, 2, to, error, usage)) {
      error = usage;
      return {};
    }
    float seconds = 0.0f;
    if (!number(w[4], seconds) || seconds < 0.0f) {
      error = usage;
      return {};
    }
    if (seconds > max_step_seconds) {
      error = fmt::format("drag takes at most {} seconds (got {})", max_step_seconds, w[4].text);
      return {};
    }
    return [from, to, seconds](scenario_runner& run) {
      if (auto o = need_input(); o.result != step_outcome::kind::ok) return o;
      input::input_system& in = *km::service<input::input_system>();
      const double dt = run.session().frame_time();
      const long long steps = std::max(1LL, static_cast<long long>(std::ceil(seconds / dt - 1e-9)));
      in.inject(finger_event(event::kind::finger_down, tap_finger, -1, from));
      run.advance_frame();
      for (long long i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        in.inject(finger_event(event::kind::finger_move, tap_finger, -1, from + (to - from) * t));
        run.advance_frame();
      }
      in.inject(finger_event(event::kind::finger_up, tap_finger, -1, to));
      return step_outcome::ok();
    };
  });

  // key NAME down|up|press: NAME as the keyboard labels it ("z", "space", "left shift").
  r.add_command("key", [](words w, std::string& error) -> step_fn {
    if (w.size() != 2 || w[0].text.empty() || (w[1].text != "down" && w[1].text != "up" && w[1].text != "press")) {
      error = "key needs NAME down|up|press (quote names with spaces: key \"left shift\" down)";
      return {};
    }
    const std::string name = w[0].text, how = w[1].text;
    return with_input([name, how](input::input_system& in) {
      event e;
      e.key = name;
      if (how != "up") {
        e.type = event::kind::key_down;
        in.inject(e);
      }
      if (how != "down") {
        e.type = event::kind::key_up;
        in.inject(e);
      }
    });
  });

  // mouse BUTTON down|up X Y: BUTTON 0/left, 1/right, 2/middle.
  r.add_command("mouse", [](words w, std::string& error) -> step_fn {
    const char* usage = "mouse needs BUTTON down|up X Y (BUTTON 0, 1, 2 or left, right, middle)";
    vec2 at;
    if (w.size() != 4 || (w[1].text != "down" && w[1].text != "up") || !point(w, 2, at, error, usage)) {
      error = usage;
      return {};
    }
    const std::string& b = w[0].text;
    const int button = b == "0" || b == "left" ? 0 : b == "1" || b == "right" ? 1 : b == "2" || b == "middle" ? 2 : -1;
    if (button < 0) {
      error = fmt::format("'{}' is not a mouse button; {}", b, usage);
      return {};
    }
    const bool down = w[1].text == "down";
    return with_input([button, down, at](input::input_system& in) {
      event e = make(down ? event::kind::button_down : event::kind::button_up, at);
      e.button = button;
      in.inject(e);
    });
  });

  // move X Y: the pointer to a point.
  r.add_command("move", [](words w, std::string& error) -> step_fn {
    vec2 at;
    if (w.size() != 2 || !point(w, 0, at, error, "move needs X Y")) {
      error = "move needs X Y (pixels from the bottom left)";
      return {};
    }
    return with_input([at](input::input_system& in) { in.inject(make(event::kind::pointer_move, at)); });
  });

  // screenshot FILE: the last drawn frame as a PNG (a frame is drawn first when none was yet).
  r.add_command("screenshot", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1 || w[0].text.empty()) {
      error = "screenshot needs a FILE name (a .png)";
      return {};
    }
    return [file = w[0].text](scenario_runner& run) {
      render::render_system* rs = km::service<render::render_system>();
      if (!rs) return step_outcome::fail("this session has no renderer, so no screenshot can be taken");
      if (std::string why = screenshot_target_problem(file); !why.empty())
        return step_outcome::fail(fmt::format("the screenshot {} {}", file, why));
      std::string why;
      if (!rs->write_screenshot(file, why)) return step_outcome::fail(why);
      run.out() << "screenshot " << file << '\n';
      return step_outcome::ok();
    };
  });
}

}  // namespace km::app
