// Commands and conditions of the runtime core.
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/scenario_runner.h"
#include "app/script_comparison.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"

namespace km::app {
namespace {

using words = std::span<const token>;

// Frames needed to cover `seconds` (at most max_step_seconds) of unscaled time at the
// session's frame time, which the command line keeps at 1e-4 s or more.
long long frames_for(scenario_runner& r, double seconds) {
  // The division uses the frame time of the runner that executes the step, so the same script
  // covers the same unscaled time at another frame rate, in a different number of frames.
  const double dt = r.session().frame_time();
  // Rounding up never leaves the span short. The 1e-9 absorbs floating-point error in the
  // quotient: 60.0000000001 gives 60 frames, not 61, and zero seconds gives 0.
  return static_cast<long long>(std::ceil(seconds / dt - 1e-9));
}

// Reads the OP VALUE tail that the comparing conditions share. `c` is written only when both words
// parse; otherwise `error` holds the message. `subject` is used only in the message about the word
// count.
bool parse_comparison(words w, comparison& c, std::string& error, std::string_view subject) {
  if (w.size() != 2) {
    error = fmt::format("{} needs OP VALUE (OP is one of == != < <= > >=)", subject);
    return false;
  }
  // A quoted word is text, so an operator in quotes is refused like any other unknown one.
  auto op = w[0].quoted ? std::nullopt : parse_op(w[0].text);
  if (!op) {
    error = fmt::format("'{}' is not a comparison (use == != < <= > >=)", w[0].text);
    return false;
  }
  auto v = parse_value(w[1]);
  if (!v) {
    error = fmt::format("'{}' is not a value (integer, real, true/false or \"quoted text\")", w[1].text);
    return false;
  }
  c = {*op, *v};
  return true;
}

// Widens a class-wide field to the types a script value uses, int to long long and float to
// double, so that it can be judged against the value that parse_comparison read.
script_value from_static(const static_value& v) {
  struct visitor {
    script_value operator()(bool b) const { return b; }
    script_value operator()(int i) const { return static_cast<long long>(i); }
    script_value operator()(float f) const { return static_cast<double>(f); }
    script_value operator()(const std::string& s) const { return s; }
  };
  return std::visit(visitor{}, v);
}

// The way back from from_static, which narrows and so can fail: an integer outside the range of
// int, such as 3000000000, or a real that as_float32 refuses gives nullopt instead of a changed
// value.
std::optional<static_value> to_static(const script_value& v) {
  if (auto* b = std::get_if<bool>(&v)) return static_value(*b);
  if (auto* i = std::get_if<long long>(&v)) {
    if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_value(static_cast<int>(*i));
  }
  if (std::holds_alternative<double>(v)) {
    const auto f = as_float32(v);
    if (!f) return std::nullopt;
    return static_value(*f);
  }
  // Text is what is left after the three tests above. std::get throws for any other alternative,
  // so a new type in script_value needs its own branch before this line.
  return static_value(std::get<std::string>(v));
}

// pref set int|float|string KEY VALUE, pref dump
step_fn compile_pref(words w, std::string& error) {
  // Only the bare word counts; a quoted "dump" falls through to the usage error below.
  if (w.size() == 1 && w[0].text == "dump" && !w[0].quoted) {
    return [](scenario_runner& r) {
      r.session().prefs().for_each([&](std::string_view key, pref_kind kind, const pref_value& value) {
        nlohmann::json j;
        j["key"] = std::string(key);
        switch (kind) {
          case pref_kind::int32:
            j["kind"] = "int";
            j["value"] = std::get<std::int32_t>(value);
            break;
          case pref_kind::float32:
            j["kind"] = "float";
            j["value"] = std::get<float>(value);
            break;
          case pref_kind::string:
            j["kind"] = "string";
            j["value"] = std::get<std::string>(value);
            break;
          case pref_kind::none:
            // Leaves the callback and not the step, so an entry without a kind writes no line.
            return;
        }
        // An indent of -1 keeps each object on one line. The replace handler writes U+FFFD for
        // bytes that are not valid UTF-8, where the default handler would throw in the middle of
        // the dump.
        r.out() << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
      });
      r.out().flush();  // a watcher may act on the dump while the script goes on
      return step_outcome::ok();
    };
  }
  if (w.size() != 4 || w[0].text != "set") {
    error = "pref takes 'set int|float|string KEY VALUE' or 'dump'";
    return {};
  }
  // The words are a span that owns nothing, and the returned step runs after this call, so what it
  // needs is copied into strings here.
  const std::string kind = w[1].text;
  const std::string key = w[2].text;
  const token value = w[3];
  if (key.empty()) {
    error = "pref set needs a key";
    return {};
  }
  // Handled before parse_value, so that the text is stored as written, quoted or not: `pref set
  // string k 5` stores "5" as text.
  if (kind == "string") {
    return [key, text = value.text](scenario_runner& r) {
      r.session().prefs().set_string(key, text);
      return step_outcome::ok();
    };
  }
  // A quoted number stays empty here and is refused by both numeric kinds below.
  auto v = value.quoted ? std::nullopt : parse_value(value);
  if (kind == "int") {
    auto* i = v ? std::get_if<long long>(&*v) : nullptr;
    // The range is tested on the long long, before the cast: 2147483648 is refused rather than
    // wrapped to a negative number.
    if (!i || *i < INT32_MIN || *i > INT32_MAX) {
      error = fmt::format("'{}' is not a 32-bit integer", value.text);
      return {};
    }
    const auto n = static_cast<std::int32_t>(*i);
    return [key, n](scenario_runner& r) {
      r.session().prefs().set_int(key, n);
      return step_outcome::ok();
    };
  }
  if (kind == "float") {
    const auto f = v ? as_float32(*v) : std::nullopt;
    if (!f) {
      error = fmt::format("'{}' is not a real number that fits 32 bits", value.text);
      return {};
    }
    return [key, f = *f](scenario_runner& r) {
      r.session().prefs().set_float(key, f);
      return step_outcome::ok();
    };
  }
  error = fmt::format("unknown pref kind '{}' (int, float or string)", kind);
  return {};
}

// The key is not looked up while compiling. Its kind and value are read at each evaluation, so
// `until pref KEY OP VALUE` can wait for a key that an earlier part of the run has yet to create.
condition_fn compile_pref_condition(words w, std::string& error) {
  if (w.empty()) {
    error = "pref needs KEY OP VALUE";
    return {};
  }
  comparison c;
  if (!parse_comparison(w.subspan(1), c, error, "pref KEY")) return {};
  return [key = w[0].text, c](scenario_runner& r) {
    const pref_store& p = r.session().prefs();
    switch (p.kind_of(key)) {
      case pref_kind::none:
        // A missing key fails the condition whatever the operator: `pref k != 5` does not hold
        // while k is absent.
        return condition_value{false, "no such key"};
      case pref_kind::int32:
        // The casts widen as from_static does, so integers are judged as long long and reals as
        // double.
        return judge(static_cast<long long>(p.get_int(key)), c);
      case pref_kind::float32:
        return judge(static_cast<double>(p.get_float(key)), c);
      case pref_kind::string:
        return judge(p.get_string(key), c);
    }
    // Reached only for a kind the switch does not name; without it the lambda could end without
    // returning a value.
    return condition_value{false, "?"};
  };
}

// Unlike a profile key, the field must exist when the condition is compiled, so a misspelt name is
// reported there. The value is still fetched at each evaluation, which lets `until` see it change.
condition_fn compile_static_condition(words w, std::string& error) {
  if (w.empty()) {
    error = "static needs CLASS.FIELD OP VALUE";
    return {};
  }
  const std::string name = w[0].text;
  if (!static_fields::instance().contains(name)) {
    error = fmt::format("no class-wide field {}", name);
    return {};
  }
  comparison c;
  if (!parse_comparison(w.subspan(1), c, error, "static CLASS.FIELD")) return {};
  return [name, c](scenario_runner&) {
    auto v = static_fields::instance().get(name);
    if (!v) return condition_value{false, "no such field"};
    return judge(from_static(*v), c);
  };
}

// The name, the form of the value and its 32-bit range are checked while compiling. What the field
// itself refuses comes out only when the step runs, as a bad outcome with the reason from set().
step_fn compile_static(words w, std::string& error) {
  if (w.size() != 3 || w[0].text != "set") {
    error = "static takes 'set CLASS.FIELD VALUE'";
    return {};
  }
  const std::string name = w[1].text;
  if (!static_fields::instance().contains(name)) {
    error = fmt::format("no class-wide field {}", name);
    return {};
  }
  auto v = parse_value(w[2]);
  // A word that does not parse and a value that does not fit end in the same message below.
  auto sv = v ? to_static(*v) : std::nullopt;
  if (!sv) {
    error = fmt::format("'{}' is not a value for {}", w[2].text, name);
    return {};
  }
  return [name, value = *sv](scenario_runner&) {
    std::string why;
    if (!static_fields::instance().set(name, value, &why)) return step_outcome::bad(why);
    return step_outcome::ok();
  };
}

// The text of a profile value or a class-wide field for `say`; "?" when there is none.
std::string pref_text(const pref_store& p, const std::string& key) {
  switch (p.kind_of(key)) {
    case pref_kind::int32:
      return std::to_string(p.get_int(key));
    case pref_kind::float32:
      // The g format drops trailing zeros, so 1.0 reads "1" and 0.5 reads "0.5". static_text
      // prints floats the same way.
      return fmt::format("{:g}", p.get_float(key));
    case pref_kind::string:
      return p.get_string(key);
    case pref_kind::none:
      break;
  }
  return "?";
}

// An unknown name turns into "?" in the output. compile_say does not look at the names in its
// placeholders, so a misspelt one raises no error.
std::string static_text(const std::string& name) {
  const auto v = static_fields::instance().get(name);
  if (!v) return "?";
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        // The branches must be chosen at compile time, because std::to_string has no overload for
        // a string. bool is caught before the last branch, which would print it as 1 or 0.
        if constexpr (std::is_same_v<T, std::string>)
          return x;
        else if constexpr (std::is_same_v<T, bool>)
          return x ? "true" : "false";
        else if constexpr (std::is_same_v<T, float>)
          return fmt::format("{:g}", x);
        else
          return std::to_string(x);
      },
      *v);
}

// say "TEXT": TEXT on the runner's output, with {pref:KEY}, {static:CLASS.FIELD} and {seconds}
// (the unscaled seconds the run has taken, one decimal) filled in.
step_fn compile_say(words w, std::string& error) {
  if (w.size() != 1 || !w[0].quoted) {
    error = "say needs one \"quoted text\"";
    return {};
  }
  // The placeholders are filled in when the step runs, so the values are those of that moment in
  // the script.
  return [text = w[0].text](scenario_runner& r) {
    std::string out;
    // Each pass copies the plain text before a brace and then one placeholder. For "t={seconds}s",
    // open is 2 and close is 10, the name is the 7 characters from 3, and the next pass starts at
    // 11 with "s".
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t open = text.find('{', i);
      // No opening brace, or one that is never closed, leaves close at npos, and the rest of the
      // text is copied unchanged.
      const std::size_t close = open == std::string::npos ? open : text.find('}', open);
      if (close == std::string::npos) {
        out += text.substr(i);
        break;
      }
      out += text.substr(i, open - i);
      const std::string what = text.substr(open + 1, close - open - 1);
      // rfind with position 0 tests for a prefix. Only that prefix is cut off, so a key may hold
      // colons itself: {pref:a:b} reads the key "a:b". A name that matches none of the cases is
      // written back with its braces.
      if (what.rfind("pref:", 0) == 0)
        out += pref_text(r.session().prefs(), what.substr(5));
      else if (what.rfind("static:", 0) == 0)
        out += static_text(what.substr(7));
      else if (what == "seconds")
        out += fmt::format("{:.1f}", r.session().eng().time().unscaled_time);
      else
        out += text.substr(open, close - open + 1);
      // The scan goes on in the script's text and never enters the inserted value, so braces
      // inside a profile string are not expanded.
      i = close + 1;
    }
    r.out() << out << '\n';
    r.out().flush();
    return step_outcome::ok();
  };
}

// Makes the compiler for a condition that has nothing but OP VALUE after its name. `read` is
// copied into the condition and called at each evaluation, so it must return something judge
// accepts.
template <typename Read>
condition_compiler numeric_condition(std::string subject, Read read) {
  return [subject, read](words w, std::string& error) -> condition_fn {
    comparison c;
    if (!parse_comparison(w, c, error, subject)) return {};
    return [c, read](scenario_runner& r) { return judge(read(r), c); };
  };
}

}  // namespace

// Each command or condition is a compiler that checks its words and returns the function to run,
// or an empty one with `error` set. `expect` and `until` keep a reference to `r` for compiling
// their condition, so it must stay valid as long as they can be called. The returned steps use the
// runner passed to them.
void install_core_commands(scenario_runner& r) {
  r.add_command("frames", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1) {
      error = "frames needs a whole number of frames";
      return {};
    }
    const auto n = parse_frame_count(w[0], "frames", error);
    if (!n) return {};
    return [n = *n](scenario_runner& run) {
      run.advance_frames(n);
      return step_outcome::ok();
    };
  });
  r.add_command("seconds", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1) {
      error = "seconds needs a number of seconds";
      return {};
    }
    const auto s = parse_step_seconds(w[0], "seconds", error);
    if (!s) return {};
    return [s = *s](scenario_runner& run) {
      // The conversion to frames waits until the step runs, since the frame time belongs to the
      // session: 0.5 s at 0.02 s a frame is 25 frames.
      run.advance_frames(frames_for(run, s));
      return step_outcome::ok();
    };
  });
  r.add_command("expect", [&r](words w, std::string& error) -> step_fn {
    // Compiling the condition now brings out its errors with those of the command. The step
    // evaluates it once and advances no frame.
    condition_fn cond = r.compile_condition(w, error);
    if (!cond) return {};
    return [cond, text = join_words(w)](scenario_runner& run) {
      condition_value v = cond(run);
      if (v.holds) return step_outcome::ok();
      return step_outcome::fail(fmt::format("expected {}, got {}", text, v.actual));
    };
  });
  r.add_command("until", [&r](words w, std::string& error) -> step_fn {
    double timeout = 60.0;
    std::span<const token> cond_words = w;
    // The option is recognised by the word before the last: `until scene main_menu timeout 30`
    // leaves `scene main_menu` as the condition. The test for quotes keeps a compared text
    // "timeout" from being taken for it.
    if (w.size() >= 2 && !w[w.size() - 2].quoted && w[w.size() - 2].text == "timeout") {
      const auto s = parse_step_seconds(w.back(), "timeout", error);
      if (!s) return {};
      timeout = *s;
      cond_words = w.first(w.size() - 2);
    } else if (!w.empty() && !w.back().quoted && w.back().text == "timeout") {
      // Without this branch, a trailing bare `timeout` would be passed to the condition as one of
      // its own words.
      error = "timeout needs a number of seconds";
      return {};
    }
    condition_fn cond = r.compile_condition(cond_words, error);
    if (!cond) return {};
    return [cond, timeout, text = join_words(cond_words)](scenario_runner& run) {
      // The timeout is a number of frames and not wall-clock time: the default 60 s at 0.02 s a
      // frame allows 3000.
      const long long limit = frames_for(run, timeout);
      // Tested before the first frame, so a condition that already holds takes no time, and a
      // limit of 0 still gets one test. After that it is tested after each frame, so the script
      // goes on at the first frame where it holds.
      condition_value v = cond(run);
      for (long long i = 0; !v.holds && i < limit; ++i) {
        run.advance_frame();
        v = cond(run);
      }
      if (v.holds) return step_outcome::ok();
      return step_outcome::fail(fmt::format("expected {} within {} s, got {}", text, timeout, v.actual));
    };
  });
  r.add_command("pref", compile_pref);
  r.add_command("static", compile_static);
  r.add_command("say", compile_say);
  r.add_command("log", [](words w, std::string& error) -> step_fn {
    if (w.size() != 1 || w[0].text != "mark") {
      error = "log takes 'mark'";
      return {};
    }
    return [](scenario_runner&) {
      // Moves the point from which the `log` condition searches; marking just before an action
      // keeps an earlier identical line from satisfying the check.
      log::mark();
      return step_outcome::ok();
    };
  });

  // Commands and conditions are registered separately, so pref, static and log each serve as both:
  // the command acts, and the condition tests inside `expect` and `until`.
  r.add_condition("pref", compile_pref_condition);
  r.add_condition("static", compile_static_condition);
  r.add_condition("log", [](words w, std::string& error) -> condition_fn {
    if (w.size() != 1 || !w[0].quoted) {
      error = "log needs one \"quoted line\"";
      return {};
    }
    return [text = w[0].text](scenario_runner&) {
      const bool seen = log::contains_since_mark(text);
      return condition_value{seen, seen ? "the line" : "no such line since the last mark"};
    };
  });
  r.add_condition("time_scale", numeric_condition("time_scale", [](scenario_runner& run) {
                    return script_value(static_cast<double>(run.session().eng().time().time_scale));
                  }));
  r.add_condition("frame", numeric_condition("frame", [](scenario_runner& run) {
                    return script_value(static_cast<long long>(run.session().eng().time().frame_count));
                  }));
  // Game seconds: they stand still while the time scale is 0 or the game is suspended.
  r.add_condition("game_time", numeric_condition("game_time", [](scenario_runner& run) {
                    return script_value(run.session().eng().time().time);
                  }));
  r.add_condition("suspended", [](words w, std::string& error) -> condition_fn {
    if (!w.empty()) {
      error = "suspended takes no words";
      return {};
    }
    return [](scenario_runner& run) {
      const bool on = run.session().eng().game_suspended();
      return condition_value{on, on ? "suspended" : "running"};
    };
  });

  // The rest of the grammar arrives with the layers it drives.
}

}  // namespace km::app
