// The scenario runner's UI words: the commands click PATH and press PATH, and the condition
// text PATH OP VALUE. A click goes through the same event system as a player's tap (a press on
// one frame, the release on the next) and is refused, with the reason, when a player could not
// make it. A press is the same tap made one step further out, as a finger on the input layer,
// so that a recording of the run (--record) holds it.
#include <ostream>

#include <fmt/format.h>

#include "app/scenario_runner.h"
#include "platform/content/inspect.h"
#include "platform/core/service.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace km::app {

void install_ui_commands(scenario_runner& r);

namespace {

using words = std::span<const token>;

// An object counts as inside itself, and a null object is inside nothing.
bool inside(const game_object* o, const game_object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

// Why a player's tap at the element's centre would not click it, or "" when it would.
std::string why_not_clickable(ui::ui_system& ui, game_object& o, const std::string& path, vec2& at) {
  if (!o.active_in_hierarchy()) return fmt::format("expected {} to be active, it is inactive", path);
  auto* rt = o.get_component<ui::rect_transform>();
  if (!rt) return fmt::format("{} is not a UI element (it has no rect_transform)", path);
  ui.layout();
  const ui::element_state& s = rt->state();
  if (s.pass != ui.layout_pass() || !s.root) return fmt::format("{} is on no active canvas", path);
  if (s.root->world_space())
    return fmt::format("{} is on a world-space canvas; click reaches screen-space canvases", path);
  at = vec2(rt->world_center());
  const std::string where = fmt::format("({:.0f}, {:.0f})", at.x, at.y);
  auto hit = ui.raycast(at);
  if (!hit) return fmt::format("nothing at the centre of {} {} takes pointer input", path, where);
  if (!inside(hit->object, o)) {
    if (inside(&o, *hit->object))
      return fmt::format("nothing of {} takes pointer input at its centre {}; the pointer lands on {} under it", path,
                         where, hit->object->path());
    return fmt::format("{} is covered by {} at {}", path, hit->object->path(), where);
  }
  game_object* taker = ui::find_handler(hit->object, ui::pointer_event_kind::down);
  if (!taker) taker = ui::find_handler(hit->object, ui::pointer_event_kind::click);
  if (!taker) return fmt::format("nothing at {} reacts to a click", path);
  for (auto* s2 : taker->get_components<ui::selectable>())
    if (s2->enabled() && !s2->is_interactable())
      return fmt::format("{} is not interactable", taker == &o ? path : taker->path());
  return {};
}

// The object's own label wins over those of its children. With no label or several, the result is
// null and the reason is in why.
ui::text_label* label_at(game_object& o, std::string& why) {
  if (auto* l = o.get_component<ui::text_label>()) return l;
  // A button's path names its label too, when it has exactly one.
  auto labels = o.get_components_in_children<ui::text_label>(true);
  if (labels.size() == 1) return labels.front();
  why = labels.empty() ? fmt::format("\"{}\" has no text_label", o.path())
                       : fmt::format("\"{}\" holds {} labels; name the one to read", o.path(), labels.size());
  return nullptr;
}

}  // namespace

void install_ui_commands(scenario_runner& r) {
  r.add_command("click", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1) {
      error = "click needs PATH";
      return {};
    }
    return [path = w[0].text](scenario_runner& run) {
      ui::ui_system* ui = km::service<ui::ui_system>();
      if (!ui) return step_outcome::fail("click needs the UI layer, and this session has none");
      std::string why;
      game_object* o = content::find_by_path(run.session().eng(), path, &why);
      if (!o) return step_outcome::fail(fmt::format("expected a UI element at {}, got {}", path, why));
      vec2 at(0.0f);
      if (std::string no = why_not_clickable(*ui, *o, path, at); !no.empty()) return step_outcome::fail(no);
      ui->inject({ui::mouse_pointer, at, ui::pointer_phase::began});
      run.advance_frame();
      ui->inject({ui::mouse_pointer, at, ui::pointer_phase::ended});
      run.advance_frame();
      return step_outcome::ok();
    };
  });

  r.add_command("press", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1) {
      error = "press needs PATH";
      return {};
    }
    return [path = w[0].text](scenario_runner& run) {
      ui::ui_system* ui = km::service<ui::ui_system>();
      input::input_system* in = run.session().input();
      if (!ui || !in) return step_outcome::fail("press needs the UI and input layers, and this session lacks one");
      std::string why;
      game_object* o = content::find_by_path(run.session().eng(), path, &why);
      if (!o) return step_outcome::fail(fmt::format("expected a UI element at {}, got {}", path, why));
      vec2 at(0.0f);
      if (std::string no = why_not_clickable(*ui, *o, path, at); !no.empty()) return step_outcome::fail(no);
      // A device id of its own, apart from the bot's fingers and the tap and touch commands'.
      constexpr std::int64_t press_finger = 1LL << 40;
      input::event e;
      e.type = input::event::kind::finger_down;
      e.finger = press_finger;
      e.position = at;
      e.finger_slot = 9;  // named, as script fingers are, so it does not pass for a touch screen
      in->inject(e);
      run.advance_frame();
      e.type = input::event::kind::finger_up;
      in->inject(e);
      run.advance_frame();
      return step_outcome::ok();
    };
  });

  r.add_condition("text", [](words w, std::string& error) -> condition_fn {
    if (w.size() != 3 || w[1].quoted || !parse_op(w[1].text)) {
      error = "text needs PATH OP VALUE (OP is one of == != < <= > >=)";
      return {};
    }
    auto expected = parse_value(w[2]);
    if (!expected) {
      error = fmt::format("'{}' is not a value (integer, real, true/false or \"quoted text\")", w[2].text);
      return {};
    }
    return [path = w[0].text, op = *parse_op(w[1].text), expected = *expected](scenario_runner& run) {
      std::string why;
      game_object* o = content::find_by_path(run.session().eng(), path, &why);
      if (!o) return condition_value{false, why};
      ui::text_label* label = label_at(*o, why);
      if (!label) return condition_value{false, why};
      const std::string shown = label->shown_text();
      script_value actual = shown;
      // "text Score == 10" compares the number a label shows.
      if (!std::holds_alternative<std::string>(expected))
        if (auto n = parse_value(token{shown, false})) actual = *n;
      const compare_result c = compare(actual, op, expected);
      return condition_value{c.holds, c.error.empty() ? value_text(actual) : value_text(actual) + " (" + c.error + ")"};
    };
  });
}

}  // namespace km::app
