// The runner's desktop commands: `window focus lost` (as if the player switched to another
// window), and a gamepad plugged in, pressed and pushed:
//   pad add ID | pad remove ID | pad button ID NAME down|up|press | pad axis ID NAME VALUE
// NAME as SDL's game controller names it ("a", "start", "dpup", "rightx", "righttrigger").
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "app/scenario_runner.h"
#include "platform/core/service.h"
#include "platform/input/input.h"

namespace km::app {

namespace {

using words = std::span<const token>;
using input::event;

// Script pads live apart from real devices' instance ids.
constexpr std::int64_t script_pad_base = std::int64_t{1} << 41;

step_fn inject_all(std::vector<event> events) {
  return [events = std::move(events)](scenario_runner&) {
    auto* in = km::service<input::input_system>();
    if (!in) return step_outcome::fail("this session has no input system, so input cannot be injected");
    for (const event& e : events) in->inject(e);
    return step_outcome::ok();
  };
}

bool pad_id(const token& t, std::int64_t& out) {
  int id = -1;
  const auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), id);
  if (t.quoted || ec != std::errc() || end != t.text.data() + t.text.size() || id < 0 || id > 15) return false;
  out = script_pad_base + id;
  return true;
}

}  // namespace

void install_desktop_commands(scenario_runner& r) {
  r.add_command("window", [](words w, std::string& error) -> step_fn {
    if (w.size() != 2 || w[0].text != "focus" || w[1].text != "lost") {
      error = "window needs: focus lost";
      return {};
    }
    event e;
    e.type = event::kind::focus_lost;
    return inject_all({e});
  });

  r.add_command("pad", [](words w, std::string& error) -> step_fn {
    const char* usage = "pad needs add ID, remove ID, button ID NAME down|up|press or axis ID NAME VALUE (ID 0 to 15)";
    event e;
    if (w.size() < 2 || !pad_id(w[1], e.finger)) {
      error = usage;
      return {};
    }
    const std::string& what = w[0].text;
    if ((what == "add" || what == "remove") && w.size() == 2) {
      e.type = what == "add" ? event::kind::pad_added : event::kind::pad_removed;
      return inject_all({e});
    }
    if (what == "button" && w.size() == 4 && (w[3].text == "down" || w[3].text == "up" || w[3].text == "press")) {
      e.key = w[2].text;
      std::vector<event> out;
      if (w[3].text != "up") out.push_back((e.type = event::kind::pad_button_down, e));
      if (w[3].text != "down") out.push_back((e.type = event::kind::pad_button_up, e));
      return inject_all(std::move(out));
    }
    if (what == "axis" && w.size() == 4) {
      auto v = parse_value(w[3]);
      auto f = v ? as_float32(*v) : std::nullopt;
      if (!f || *f < -1.0f || *f > 1.0f) {
        error = fmt::format("'{}' is not an axis value from -1 to 1", w[3].text);
        return {};
      }
      e.type = event::kind::pad_axis;
      e.key = w[2].text;
      e.delta = vec2(*f, 0.0f);
      return inject_all({e});
    }
    error = usage;
    return {};
  });
}

}  // namespace km::app
