// Controller documents:
//   {"kestrelmoor": "controller",
//    "parameters": {"run": "bool", "mover_speed": {"type": "float", "default": 0.2}, "die": "trigger"},
//    "layers": [{"name": "base", "default": "idle", "weight": 1,
//                "states": [{"name": "idle", "tag": "idle_tag", "clip": "clips/soldier/idle.json",
//                            "speed": 1, "loop": true}, ...],
//                "transitions": [{"from": "any", "to": "death", "when": ["die"], "duration": 0.1},
//                                {"from": "idle", "to": "run", "when": ["run", "!prone", "mover_speed > 0.5"],
//                                 "exit_time": 0.9, "offset": 0}, ...]}]}
// Conditions: "name" (a bool that is true, or a trigger that is set), "!name" (a false bool),
// "name > x" and "name < x" (float or int), "name == x" and "name != x" (int).
#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "platform/animation/animation.h"
#include "platform/animation/loader_context.h"

namespace km {

// Turns controller documents into parameters and layers of states and transitions, in which names
// have been replaced by indices. Parameters are read first, then each layer reads its states
// before its transitions, because conditions refer to parameters by index and transitions refer to
// states by index. The small readers report problems to a shared loader_context and carry on with
// a fallback, so one load can list several mistakes. load_controller gives out the controller only
// if the context has not failed. The lookups here return -1 for a name that is not found.
int animator_controller::find_parameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// A layer index out of range gives -1, the same answer as an unknown name, so callers need only
// one test. The loader refuses two states of one name in a layer, so in a loaded controller the
// first match is the only one.
int animator_controller::find_state(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// True only for the first call with a given text, which lets a caller report a problem once per
// controller. The list of texts grows even through a const controller.
bool animator_controller::first_report(std::string_view what) const {
  if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return false;
  reported_.emplace_back(what);
  return true;
}

}  // namespace km

namespace km::anim::detail {

using nlohmann::json;

namespace {

// These words are used in error messages and also by parse_type to read documents, so changing one
// changes the document format.
const char* type_name(parameter_type t) {
  switch (t) {
    case parameter_type::boolean:
      return "bool";
    case parameter_type::integer:
      return "int";
    case parameter_type::real:
      return "float";
    case parameter_type::trigger:
      return "trigger";
  }
  return "?";
}

// Compares against type_name, so the two cannot drift apart. A new type has to be added to this
// list as well, or documents cannot name it. On failure out is left alone.
bool parse_type(const std::string& s, parameter_type& out) {
  for (auto t : {parameter_type::boolean, parameter_type::integer, parameter_type::real, parameter_type::trigger})
    if (s == type_name(t)) {
      out = t;
      return true;
    }
  return false;
}

// Appends one parameter per key. The JSON object keeps its keys sorted, so the indices follow the
// alphabet and not the document: "run", "mover_speed", "die" become die 0, mover_speed 1, run 2.
void read_parameters(const json& v, animator_controller& c, loader_context& ctx) {
  if (!v.is_object()) {
    ctx.error(
        "expected {\"name\": \"bool\" | \"int\" | \"float\" | \"trigger\" | {\"type\": ..., \"default\": value}}");
    return;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    ctx.enter(it.key());
    controller_parameter p;
    p.name = it.key();
    // Points at the value that holds the type word. In the short form that is the entry itself; in
    // the object form it moves to the "type" entry, or becomes null when there is none, which the
    // test below reports.
    const json* type = &*it;
    if (it->is_object()) {
      if (ctx.only_keys(*it, {"type", "default"})) {
        type = it->contains("type") ? &(*it)["type"] : nullptr;
        if (auto d = it->find("default"); d != it->end()) {
          if (d->is_boolean())
            p.default_value = d->get<bool>() ? 1.0f : 0.0f;
          else if (d->is_number())
            p.default_value = d->get<float>();
          else
            ctx.error("a default is true/false or a number");
        }
      }
    }
    if (!type || !type->is_string() || !parse_type(type->get<std::string>(), p.type))
      ctx.error("a parameter's type is bool, int, float or trigger");
    else
      c.parameters.push_back(std::move(p));
    ctx.leave();
  }
}

// Splits the text at white space and accepts one word (a bool or trigger test) or three (name,
// operator, number). The parameter's type then decides which forms are allowed. out may be partly
// filled when this returns false, so callers must drop it.
bool parse_condition(const std::string& text, const animator_controller& c, transition_condition& out,
                     loader_context& ctx) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // The spaces matter: "mover_speed > 0.5" is three words, while "mover_speed>0.5" is one and is
  // then looked up, whole, as a parameter name. "! prone" has two words and is refused here.
  if (words.size() != 1 && words.size() != 3) {
    ctx.error(fmt::format("\"{}\" is not a condition (\"name\", \"!name\", \"name > 0.5\", \"name == 2\")", text));
    return false;
  }
  std::string name = words[0];
  bool negated = false;
  // The mark is removed only from a single word, so in a comparison it stays part of the name and
  // the lookup fails.
  if (words.size() == 1 && !name.empty() && name[0] == '!') {
    negated = true;
    name.erase(0, 1);
  }
  // Searches the parameters read so far, so all of them must be in the controller before a layer
  // is read.
  out.parameter = c.find_parameter(name);
  if (out.parameter < 0) {
    ctx.error(fmt::format("no parameter \"{}\" in this controller", name));
    return false;
  }
  const parameter_type t = c.parameters[static_cast<std::size_t>(out.parameter)].type;
  if (words.size() == 1) {
    if (t != parameter_type::boolean && t != parameter_type::trigger) {
      ctx.error(fmt::format("\"{}\" is {}; compare it with >, <, == or !=", name, type_name(t)));
      return false;
    }
    if (negated && t == parameter_type::trigger) {
      ctx.error(fmt::format("\"{}\" is a trigger; a trigger can only be tested as set", name));
      return false;
    }
    out.mode = negated ? condition_mode::if_false : condition_mode::if_true;
    return true;
  }
  const std::string& op = words[1];
  char* end = nullptr;
  out.threshold = std::strtof(words[2].c_str(), &end);
  // strtof stops at the first character it cannot use. The number counts only if something was
  // read and nothing is left over: "0.5" passes, "0.5x" stops at the x and is an error.
  if (end == words[2].c_str() || *end != '\0') {
    ctx.error(fmt::format("\"{}\" in \"{}\" is not a number", words[2], text));
    return false;
  }
  // Equality is left to ints, so "mover_speed == 0.2" on a float parameter ends in the error
  // below. Bools and triggers match no operator and end there too.
  const bool numeric = t == parameter_type::real || t == parameter_type::integer;
  if (op == ">" && numeric)
    out.mode = condition_mode::greater;
  else if (op == "<" && numeric)
    out.mode = condition_mode::less;
  else if (op == "==" && t == parameter_type::integer)
    out.mode = condition_mode::equals;
  else if (op == "!=" && t == parameter_type::integer)
    out.mode = condition_mode::not_equal;
  else {
    ctx.error(fmt::format("\"{}\" cannot compare the {} \"{}\" (floats take > or <; ints also == and !=)", op,
                          type_name(t), name));
    return false;
  }
  return true;
}

// A missing key gives the fallback without complaint. A key with another kind of value, null
// included, gives the fallback and an error at that key.
float read_number(const json& obj, const char* key, float fallback, loader_context& ctx) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (it->is_number()) return it->get<float>();
  ctx.enter(key);
  ctx.error("expected a number");
  ctx.leave();
  return fallback;
}

// Continues after a bad entry to report the others as well. A state without a valid name keeps an
// empty one, which read_layer relies on when it looks for duplicates.
void read_state(const json& s, controller_state& out, loader_context& ctx) {
  if (!s.is_object()) {
    ctx.error("expected {\"name\": ..., \"clip\": ..., \"tag\": ..., \"speed\": 1, \"loop\": true}");
    return;
  }
  ctx.only_keys(s, {"name", "tag", "clip", "speed", "loop", "comment"});
  // contains guards the [] access, which is undefined for a missing key of a const object.
  if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
    ctx.error("a state needs a name");
  else
    out.name = s["name"].get<std::string>();
  if (auto t = s.find("tag"); t != s.end()) {
    if (t->is_string())
      out.tag = t->get<std::string>();
    else
      ctx.error("a tag is text");
  }
  // A null clip is treated like a missing one: the state has no clip and no error is reported.
  if (auto c = s.find("clip"); c != s.end() && !c->is_null()) {
    ctx.enter("clip");
    if (!c->is_string())
      ctx.error("expected the content path of a clip");
    else if (auto a = std::dynamic_pointer_cast<const animation_clip>(ctx.load_asset(c->get<std::string>(), "clip")))
      out.clip = asset_ref<animation_clip>(a);
    ctx.leave();
  }
  out.speed = read_number(s, "speed", 1.0f, ctx);
  if (auto l = s.find("loop"); l != s.end()) {
    if (l->is_boolean())
      out.loop = l->get<bool>();
    else
      ctx.error("loop is true or false");
  } else if (out.clip) {
    // Without a "loop" entry the clip's own wrap mode decides: loop gives true, once gives false.
    // The clip must therefore be read before this point. An explicit "loop" takes precedence.
    out.loop = out.clip->wrap() == clip_wrap::loop;
  }
}

// Needs a layer whose states are complete, since names are looked up among them.
void read_transition(const json& t, const animator_controller& c, const controller_layer& layer,
                     const std::string& layer_name, controller_transition& out, loader_context& ctx) {
  if (!t.is_object()) {
    ctx.error("expected {\"from\": \"state\" or \"any\", \"to\": \"state\", \"when\": [...], ...}");
    return;
  }
  ctx.only_keys(t, {"from", "to", "when", "exit_time", "duration", "offset", "to_self", "comment"});
  // Returns the index of the named state, -1 for "any" where that is allowed, or -2 after an
  // error. The separate -2 keeps a failed lookup from being taken for "any" when deciding whether
  // to report.
  auto state_index = [&](const char* key, bool any_allowed) {
    auto it = t.find(key);
    ctx.enter(key);
    int found = -2;
    if (it == t.end() || !it->is_string()) {
      ctx.error(any_allowed ? "expected a state name or \"any\"" : "expected a state name");
    } else if (any_allowed && it->get<std::string>() == "any") {
      found = -1;
    } else {
      for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == it->get<std::string>()) found = static_cast<int>(i);
      if (found == -2) ctx.error(fmt::format("no state \"{}\" in layer \"{}\"", it->get<std::string>(), layer_name));
    }
    ctx.leave();
    return found;
  };
  out.from = state_index("from", true);
  out.to = state_index("to", false);
  if (auto w = t.find("when"); w != t.end()) {
    ctx.enter("when");
    if (!w->is_array())
      ctx.error("expected a list of conditions");
    else
      for (std::size_t i = 0; i < w->size(); ++i) {
        ctx.enter(i);
        transition_condition cond;
        if (!(*w)[i].is_string())
          ctx.error("a condition is text such as \"run\" or \"speed > 0.5\"");
        else if (parse_condition((*w)[i].get<std::string>(), c, cond, ctx))
          out.conditions.push_back(cond);
        ctx.leave();
      }
    ctx.leave();
  }
  if (t.contains("exit_time")) {
    // The presence of the key sets the flag, so an exit time of 0 is not the same as having none.
    out.has_exit_time = true;
    out.exit_time = read_number(t, "exit_time", 1.0f, ctx);
  }
  // A negative duration is raised to 0 without an error: -0.1 becomes 0. The offset is taken as
  // written.
  out.duration = std::max(0.0f, read_number(t, "duration", 0.0f, ctx));
  out.offset = read_number(t, "offset", 0.0f, ctx);
  if (auto s = t.find("to_self"); s != t.end()) {
    if (s->is_boolean())
      out.to_self = s->get<bool>();
    else
      ctx.error("to_self is true or false");
  }
}

// Fills the layer in a fixed order: states, then the default state, then transitions. The later
// two look up names among the states.
void read_layer(const json& l, animator_controller& c, controller_layer& out, loader_context& ctx) {
  if (!l.is_object()) {
    ctx.error("expected {\"name\": ..., \"default\": ..., \"states\": [...], \"transitions\": [...]}");
    return;
  }
  ctx.only_keys(l, {"name", "weight", "default", "states", "transitions", "comment"});
  out.name = l.value("name", std::string("base"));
  out.weight = read_number(l, "weight", 1.0f, ctx);
  auto states = l.find("states");
  ctx.enter("states");
  if (states == l.end() || !states->is_array() || states->empty()) {
    ctx.error("a layer needs at least one state");
  } else {
    for (std::size_t i = 0; i < states->size(); ++i) {
      ctx.enter(i);
      controller_state s;
      read_state((*states)[i], s, ctx);
      // The duplicate test runs before the push, or each state would match itself. Empty names are
      // left out because read_state has already reported them.
      if (!s.name.empty() && std::any_of(out.states.begin(), out.states.end(),
                                         [&](const controller_state& o) { return o.name == s.name; }))
        ctx.error(fmt::format("a second state named \"{}\" in layer \"{}\"", s.name, out.name));
      // Pushed even when the state had errors, so an index in the layer equals the position in the
      // document, and later lookups do not report a state that is there but faulty.
      out.states.push_back(std::move(s));
      ctx.leave();
    }
  }
  ctx.leave();
  if (auto d = l.find("default"); d != l.end()) {
    ctx.enter("default");
    // -1 marks "not found yet" during the search; a "default" that is not a string matches nothing
    // and ends in the same error.
    out.default_state = -1;
    for (std::size_t i = 0; i < out.states.size(); ++i)
      if (d->is_string() && out.states[i].name == d->get<std::string>()) out.default_state = static_cast<int>(i);
    if (out.default_state < 0) {
      // dump prints any kind of JSON value, and puts strings in quotes, so a wrong type can be
      // shown in the message as well.
      ctx.error(fmt::format("no state {} in layer \"{}\" to start in", d->dump(), out.name));
      out.default_state = 0;
    }
    ctx.leave();
  }
  if (auto t = l.find("transitions"); t != l.end()) {
    ctx.enter("transitions");
    if (!t->is_array())
      ctx.error("expected a list of transitions");
    else
      for (std::size_t i = 0; i < t->size(); ++i) {
        ctx.enter(i);
        controller_transition tr;
        read_transition((*t)[i], c, out, out.name, tr, ctx);
        out.transitions.push_back(std::move(tr));
        ctx.leave();
      }
    ctx.leave();
    // Moves the transitions from "any" (index -1) ahead of the others, so a scan from the front
    // meets them first. The order inside both groups is kept: idle, any A, run, any B becomes any
    // A, any B, idle, run. Their order in the list can therefore differ from the document, but
    // from and to are state indices and stay valid.
    std::stable_partition(out.transitions.begin(), out.transitions.end(),
                          [](const controller_transition& x) { return x.from < 0; });
  }
}

}  // namespace

std::shared_ptr<asset> load_controller(content::content_system& cs, const std::string& path,
                                       const std::filesystem::path& file, content::error_list& errors) {
  loader_context ctx(cs, path, errors);
  json doc;
  if (!read_document(ctx, path, file, doc)) return nullptr;
  if (!ctx.begin(doc, "controller", {"kestrelmoor", "comment", "parameters", "layers"})) return nullptr;
  auto c = std::make_shared<animator_controller>();
  // Parameters are optional. Without them any condition in a layer fails its lookup and is
  // reported.
  if (auto p = doc.find("parameters"); p != doc.end()) {
    ctx.enter("parameters");
    read_parameters(*p, *c, ctx);
    ctx.leave();
  }
  auto layers = doc.find("layers");
  ctx.enter("layers");
  if (layers == doc.end() || !layers->is_array() || layers->empty()) {
    ctx.error("a controller needs at least one layer");
  } else {
    for (std::size_t i = 0; i < layers->size(); ++i) {
      ctx.enter(i);
      controller_layer l;
      read_layer((*layers)[i], *c, l, ctx);
      // Added only after read_layer has finished, so the layers keep their document order and
      // find_state can use the same index.
      c->layers.push_back(std::move(l));
      ctx.leave();
    }
  }
  ctx.leave();
  if (ctx.failed()) return nullptr;
  return c;
}

}  // namespace km::anim::detail
