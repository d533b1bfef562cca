// Commands and conditions that need scenes: scene, send, dump; field, active, exists, scene,
// count.
#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/scenario_runner.h"
#include "app/script_comparison.h"
#include "platform/content/inspect.h"

namespace km::app {
namespace {

using words = std::span<const token>;
using json = nlohmann::json;

// Reads the last two words of a condition, such as >= 3, into c. A quoted operator is refused,
// since quotes mark text. On failure error is set and c is left as it was; subject opens the
// message so that the user sees which form was expected.
bool parse_tail(words w, comparison& c, std::string& error, std::string_view subject) {
  if (w.size() != 2 || w[0].quoted || !parse_op(w[0].text)) {
    error = fmt::format("{} needs OP VALUE (OP is one of == != < <= > >=)", subject);
    return false;
  }
  auto v = parse_value(w[1]);
  if (!v) {
    error = fmt::format("'{}' is not a value (integer, real, true/false or \"quoted text\")", w[1].text);
    return false;
  }
  c = {*parse_op(w[0].text), *v};
  return true;
}

// A field's dumped value as a script value; lists and objects compare as their JSON text.
script_value from_json(const json& j) {
  // The order matters: is_number() is also true for integers, so integers must be taken out first.
  // 3 becomes a long long, 3.5 a double, null the text null, and a list of 1 and 2 the compact
  // text [1,2].
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer()) return j.get<long long>();
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_null()) return std::string("null");
  return j.dump();
}

engine& eng_of(scenario_runner& r) { return r.session().eng(); }

// Asked when a step runs, not when it is parsed, because the parsing callbacks are given no
// runner.
step_outcome need_content(scenario_runner& r) {
  if (!r.session().scenes()) return step_outcome::fail("no content folder was found, so scenes cannot load");
  return step_outcome::ok();
}

}  // namespace

// Each registration works in two stages. The outer function sees the words after the command's
// name while the script is parsed; on a mistake it sets error and returns an empty function. The
// inner one runs later against the live session. It captures the words it needs and not the span
// w, which doesn't own its tokens.
void install_content_commands(scenario_runner& r) {
  r.add_command("scene", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1) {
      error = "scene needs a scene name";
      return {};
    }
    return [name = w[0].text](scenario_runner& run) {
      if (auto o = need_content(run); o.result != step_outcome::kind::ok) return o;
      if (!run.session().scenes()->load_now(name))
        return step_outcome::fail(
            fmt::format("expected the scene \"{}\" to load, got content errors (see the log)", name));
      return step_outcome::ok();
    };
  });
  r.add_command("send", [](words w, std::string& error) -> step_fn {
    if (w.size() < 2 || w.size() > 3) {
      error = "send needs PATH MESSAGE [VALUE]";
      return {};
    }
    // Left at its default when no value is given, so a two-word send carries an empty argument.
    message_arg arg;
    if (w.size() == 3) {
      auto v = parse_value(w[2]);
      if (!v) {
        error = fmt::format("'{}' is not a value (integer, real, true/false or \"quoted text\")", w[2].text);
        return {};
      }
      if (auto* b = std::get_if<bool>(&*v))
        arg = *b;
      else if (auto* i = std::get_if<long long>(&*v)) {
        // Checked while parsing, so 2147483648 is refused with a message instead of being changed
        // by the cast to int.
        if (*i < INT32_MIN || *i > INT32_MAX) {
          error = fmt::format("'{}' does not fit a 32-bit integer", w[2].text);
          return {};
        }
        arg = static_cast<int>(*i);
      } else if (std::holds_alternative<double>(*v)) {
        const auto f = as_float32(*v);
        if (!f) {
          error = fmt::format("'{}' does not fit a 32-bit real", w[2].text);
          return {};
        }
        arg = *f;
      } else {
        arg = std::get<std::string>(*v);
      }
    }
    // The path is looked up when the step runs, because the object may belong to a scene that an
    // earlier step loads. The step succeeds once the object is found; it doesn't check whether a
    // component handled the message.
    return [path = w[0].text, message = w[1].text, arg](scenario_runner& run) {
      std::string why;
      game_object* o = content::find_by_path(eng_of(run), path, &why);
      if (!o) return step_outcome::fail(fmt::format("expected an object at {}, got {}", path, why));
      o->send_message(message_id(message), arg, send_options::dont_require_receiver);
      return step_outcome::ok();
    };
  });
  r.add_command("dump", [](words w, std::string& error) -> step_fn {
    if (w.size() == 1 && w[0].text == "scene") {
      return [](scenario_runner& run) {
        // The inner call builds the JSON and the outer dump() writes it without indentation, so
        // each dump takes one line of output.
        run.out() << content::dump_scene(eng_of(run)).dump() << '\n';
        return step_outcome::ok();
      };
    }
    if (w.size() == 2 && w[0].text == "object") {
      return [path = w[1].text](scenario_runner& run) {
        std::string why;
        game_object* o = content::find_by_path(eng_of(run), path, &why);
        if (!o) return step_outcome::fail(fmt::format("expected an object at {}, got {}", path, why));
        run.out() << content::dump_object(*o).dump() << '\n';
        return step_outcome::ok();
      };
    }
    error = "dump takes 'scene' or 'object PATH'";
    return {};
  });

  r.add_condition("field", [](words w, std::string& error) -> condition_fn {
    comparison c;
    if (w.size() != 4) {
      error = "field needs PATH COMPONENT.FIELD OP VALUE";
      return {};
    }
    const std::string qualified = w[1].text;
    // Splits at the first dot: mover.speed gives the type mover and the field speed, while .speed
    // and mover. are refused.
    const auto dot = qualified.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size()) {
      error = fmt::format("'{}' is not COMPONENT.FIELD", qualified);
      return {};
    }
    const std::string type_name = qualified.substr(0, dot), field = qualified.substr(dot + 1);
    // Type and field are resolved while parsing, so a misspelt name is reported before any step
    // runs. The pointer t is kept by the condition, so the registered type must outlive it.
    const type_info* t = type_registry::instance().find(type_name);
    if (!t) {
      error = fmt::format("no component type {}", type_name);
      return {};
    }
    if (!t->find_field(field)) {
      error = fmt::format("{} has no field {}", type_name, field);
      return {};
    }
    if (!parse_tail(w.subspan(2), c, error, "field PATH COMPONENT.FIELD")) return {};
    return [path = w[0].text, t, field, c](scenario_runner& run) {
      std::string why;
      game_object* o = content::find_by_path(eng_of(run), path, &why);
      if (!o) return condition_value{false, why};
      component* comp = o->get_component(*t);
      if (!comp) return condition_value{false, fmt::format("\"{}\" has no {}", o->path(), t->name)};
      // The result of read_field is dereferenced untested; this relies on find_field having found
      // the name during parsing.
      return judge(from_json(*content::read_field(*comp, field)), c);
    };
  });
  r.add_condition("active", [](words w, std::string& error) -> condition_fn {
    if (w.size() != 1) {
      error = "active needs PATH";
      return {};
    }
    return [path = w[0].text](scenario_runner& run) {
      std::string why;
      game_object* o = content::find_by_path(eng_of(run), path, &why);
      if (!o) return condition_value{false, why};
      const bool on = o->active_in_hierarchy();
      return condition_value{on, on ? "active" : "inactive"};
    };
  });
  r.add_condition("exists", [](words w, std::string& error) -> condition_fn {
    if (w.size() != 1) {
      error = "exists needs PATH";
      return {};
    }
    return [path = w[0].text](scenario_runner& run) {
      std::string why;
      game_object* o = content::find_by_path(eng_of(run), path, &why);
      // A missing object is an ordinary false here, with the lookup's reason as the text to
      // report.
      return condition_value{o != nullptr, o ? "it exists" : why};
    };
  });
  // Shares its name with the command that loads a scene; as a condition it only compares the
  // active scene's name and loads nothing.
  r.add_condition("scene", [](words w, std::string& error) -> condition_fn {
    if (w.size() != 1) {
      error = "scene needs a scene name";
      return {};
    }
    return [name = w[0].text](scenario_runner& run) {
      const std::string& active = eng_of(run).active_scene().name();
      return condition_value{active == name, value_text(active)};
    };
  });
  r.add_condition("count", [](words w, std::string& error) -> condition_fn {
    comparison c;
    if (w.size() != 4 || w[0].text != "tag") {
      error = "count needs 'tag TAG OP N'";
      return {};
    }
    // For count tag enemy >= 3 the first two words are skipped and >= 3 is left, the two words
    // parse_tail insists on.
    if (!parse_tail(w.subspan(2), c, error, "count tag TAG")) return {};
    return [tag = w[1].text, c](scenario_runner& run) {
      // The cast gives the count the same integer type that from_json uses for whole numbers.
      return judge(static_cast<long long>(eng_of(run).count_with_tag(tag)), c);
    };
  });
}

}  // namespace km::app
