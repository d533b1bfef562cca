// The animation controller component: parameters, per-layer state machines with transitions,
// blends between states, and the pose of the states it plays.
//
// Each animation step, per layer: the playing states advance; a finished blend makes its
// target current; a play request enters its state; otherwise the first transition whose
// conditions (and exit time) hold starts. A state entered in a step shows its start pose there
// and advances from the next step on.
#include <algorithm>
#include <cmath>

#include "platform/animation/pose.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service.h"

namespace km {

namespace {
// In seconds: how far a blend may fall short of its duration and still count as finished, to
// absorb the rounding of summed frame lengths.
constexpr float blend_slack = 1e-4f;
constexpr float empty_state_length = 1.0f;  // seconds: a state without a clip still has exit times
}  // namespace

// What one animator changes while it runs. The controller itself is only read, so its definition
// carries no playing state.
struct animator::runtime {
  struct layer_run {
    int current = -1;  // -1 until the first step enters the default state
    // Seconds into the state, not wrapped at the clip's end, because exit times count whole loops
    // from it.
    double time = 0.0;
    // -1 while no transition is running; otherwise both states advance and are mixed.
    int next = -1;
    double next_time = 0.0;
    float blend = 0.0f;  // seconds into the transition
    float duration = 0.0f;
    int pending = -1;  // a play request, entered at the next step
    // A fraction of the state's length, turned into seconds when the state is entered.
    float pending_offset = 0.0f;
    float weight = 1.0f;
    std::vector<std::vector<std::int32_t>> bindings;  // per state, once bound
    std::vector<char> bound;
  };

  // Compared by address in ready(), so assigning another controller rebuilds everything below.
  const animator_controller* built_for = nullptr;
  bool usable = false;  // built_for passed the checks a loader makes (it may have been made in code)
  // One float per parameter, in the controller's order, whatever the type; bools and triggers are
  // 0 or 1.
  std::vector<float> values;
  std::vector<layer_run> layers;
  anim::detail::pose_mixer mixer;
  std::vector<const clip_event*> events;
  std::vector<std::string> reported;

  // True the first time a text is seen, which keeps a fault met every frame to one log line per
  // animator.
  bool first_report(const std::string& what) {
    if (std::find(reported.begin(), reported.end(), what) != reported.end()) return false;
    reported.push_back(what);
    return true;
  }
};

namespace {
// What the loader guarantees, checked again for controllers made in code, so that no index the
// step uses can be out of range.
bool well_formed(const animator_controller& c, std::string& why) {
  const int params = static_cast<int>(c.parameters.size());
  if (c.layers.empty()) {
    why = "it has no layer";
    return false;
  }
  for (const auto& l : c.layers) {
    const int states = static_cast<int>(l.states.size());
    if (states == 0 || l.default_state < 0 || l.default_state >= states) {
      why = fmt::format("layer \"{}\" has no state to start in", l.name);
      return false;
    }
    for (const auto& t : l.transitions) {
      // A source of -1 stands for any state, so it is allowed; the target has to be a real state.
      if (t.from < -1 || t.from >= states || t.to < 0 || t.to >= states) {
        why = fmt::format("a transition of layer \"{}\" names a state it does not have", l.name);
        return false;
      }
      for (const auto& cond : t.conditions)
        if (cond.parameter < 0 || cond.parameter >= params) {
          why = fmt::format("a condition in layer \"{}\" names a parameter it does not have", l.name);
          return false;
        }
    }
  }
  return true;
}
}  // namespace

animator::animator() : rt_(std::make_unique<runtime>()) {}
animator::~animator() = default;

// Checks the controller and, when it has changed, builds the runtime for it. Whatever indexes the
// layers or values has to pass through here first.
bool animator::ready() const {
  const animator_controller* c = controller.get();
  if (!c) {
    if (rt_->first_report("no controller"))
      log::error("animator on \"{}\" has no controller; give it one in its \"controller\" field", owner().path());
    return false;
  }
  // The verdict is kept as well as the data, so an unusable controller is checked and logged once,
  // not every frame.
  if (rt_->built_for == c) return rt_->usable;
  rt_->built_for = c;
  std::string why;
  rt_->usable = well_formed(*c, why);
  if (!rt_->usable) {
    log::error("animator on \"{}\": the controller {} cannot run: {}", owner().path(),
               c->path().empty() ? std::string("(made in code)") : c->path(), why);
    return false;
  }
  // A new controller starts from its defaults: values set earlier are lost, each layer has to
  // enter its default state again, and the bindings to the old clips are dropped.
  rt_->values.clear();
  for (const auto& p : c->parameters) rt_->values.push_back(p.default_value);
  rt_->layers.assign(c->layers.size(), {});
  for (std::size_t i = 0; i < c->layers.size(); ++i) {
    // The base layer counts fully, whatever weight was authored for it.
    rt_->layers[i].weight = i == 0 ? 1.0f : c->layers[i].weight;
    rt_->layers[i].bindings.assign(c->layers[i].states.size(), {});
    rt_->layers[i].bound.assign(c->layers[i].states.size(), 0);
  }
  return true;
}

// ---- parameters ----------------------------------------------------------------------------

namespace {
const char* type_word(parameter_type t) {
  switch (t) {
    case parameter_type::boolean:
      return "a bool";
    case parameter_type::integer:
      return "an int";
    case parameter_type::real:
      return "a float";
    case parameter_type::trigger:
      return "a trigger";
  }
  return "?";
}
}  // namespace

// Returns -1 when the animator is not ready, the name is unknown or the type differs. The getters
// and setters pass that on, so a bad name reads as 0 and writes nothing.
int animator::parameter_index(std::string_view name, parameter_type wanted) const {
  if (!ready()) return -1;
  const animator_controller& c = *controller.get();
  const int i = c.find_parameter(name);
  if (i < 0) {
    if (rt_->first_report("param:" + std::string(name)))
      log::error("animator on \"{}\": the controller {} has no parameter \"{}\"", owner().path(), c.path(), name);
    return -1;
  }
  const parameter_type t = c.parameters[static_cast<std::size_t>(i)].type;
  // Types must match exactly; get_float on an integer parameter logs once and gives 0 rather than
  // converting.
  if (t != wanted) {
    if (rt_->first_report("type:" + std::string(name)))
      log::error("animator on \"{}\": the parameter \"{}\" of {} is {}, not {}", owner().path(), name, c.path(),
                 type_word(t), type_word(wanted));
    return -1;
  }
  return i;
}

float animator::value_of(int index) const { return index < 0 ? 0.0f : rt_->values[static_cast<std::size_t>(index)]; }

void animator::set_value(int index, float v) {
  if (index >= 0) rt_->values[static_cast<std::size_t>(index)] = v;
}

void animator::set_bool(std::string_view name, bool value) {
  set_value(parameter_index(name, parameter_type::boolean), value ? 1.0f : 0.0f);
}
bool animator::get_bool(std::string_view name) const {
  return value_of(parameter_index(name, parameter_type::boolean)) != 0.0f;
}
void animator::set_float(std::string_view name, float value) {
  set_value(parameter_index(name, parameter_type::real), value);
}
float animator::get_float(std::string_view name) const { return value_of(parameter_index(name, parameter_type::real)); }
// Stored as a float, so whole numbers are exact only up to 16777216 in size.
void animator::set_integer(std::string_view name, int value) {
  set_value(parameter_index(name, parameter_type::integer), static_cast<float>(value));
}
int animator::get_integer(std::string_view name) const {
  return static_cast<int>(value_of(parameter_index(name, parameter_type::integer)));
}
// Stays set until a transition that tests it starts or reset_trigger clears it, so it can be
// raised before any transition is able to use it.
void animator::set_trigger(std::string_view name) { set_value(parameter_index(name, parameter_type::trigger), 1.0f); }
void animator::reset_trigger(std::string_view name) { set_value(parameter_index(name, parameter_type::trigger), 0.0f); }

// ---- states --------------------------------------------------------------------------------

void animator::play(std::string_view state_name, int layer, float normalized_time) {
  if (!ready()) return;
  const animator_controller& c = *controller.get();
  // A negative layer searches them all, and the lowest layer that has a state of this name wins.
  int found_layer = -1, found_state = -1;
  for (int l = 0; l < static_cast<int>(c.layers.size()); ++l) {
    if (layer >= 0 && l != layer) continue;
    found_state = c.find_state(l, state_name);
    if (found_state >= 0) {
      found_layer = l;
      break;
    }
  }
  if (found_layer < 0) {
    if (rt_->first_report("state:" + std::string(state_name)))
      log::error("animator on \"{}\": the controller {} has no state \"{}\"{}", owner().path(), c.path(), state_name,
                 layer >= 0 ? fmt::format(" in layer {}", layer) : std::string());
    return;
  }
  auto& run = rt_->layers[static_cast<std::size_t>(found_layer)];
  // Only noted here; the next advance enters the state. A second request for the same layer before
  // then replaces the first.
  run.pending = found_state;
  run.pending_offset = normalized_time;
}

namespace {

float state_length(const controller_state& s) { return s.clip ? s.clip->length() : empty_state_length; }

// Counts loops: 3 s into a 2 s clip is 1.5. A clip of zero length stays at 0.
double normalized(const controller_state& s, double time) {
  const float len = state_length(s);
  return len > 0.0f ? time / len : 0.0;
}

// A state that does not loop holds its last pose; it is left through a transition or a play
// request, not by running out.
clip_wrap state_wrap(const controller_state& s) { return s.loop ? clip_wrap::loop : clip_wrap::clamp_forever; }

animator_state_info info_of(const controller_state& s, double time, float speed) {
  animator_state_info i;
  i.name = s.name;
  i.tag = s.tag;
  i.length = s.clip ? s.clip->length() : empty_state_length;
  i.normalized_time = static_cast<float>(normalized(s, time));
  // The state's own speed times the animator's, the same product by which advance moves its time.
  i.speed = s.speed * speed;
  i.loop = s.loop;
  i.valid = true;
  return i;
}

bool condition_holds(const transition_condition& c, float v) {
  switch (c.mode) {
    case condition_mode::if_true:
      return v != 0.0f;
    case condition_mode::if_false:
      return v == 0.0f;
    case condition_mode::greater:
      return v > c.threshold;
    case condition_mode::less:
      return v < c.threshold;
    case condition_mode::equals:
      // Rounded to whole numbers first, so 2.4 equals 2 while 2.5 rounds to 3.
      return std::lround(v) == std::lround(c.threshold);
    case condition_mode::not_equal:
      return std::lround(v) != std::lround(c.threshold);
  }
  return false;
}

// Whether a transition's exit time passed between the normalized times n0 and n1 of its source.
bool exit_time_reached(const controller_transition& t, const controller_state& from, double n0, double n1) {
  if (!t.has_exit_time) return true;
  // For an exit time of 0.75, a step from 1.6 to 1.8 crosses it: floor(1.05) is 1 and floor(0.85)
  // is 0. The next step, from 1.8 to 1.9, stays within 1 and does not.
  const double e = t.exit_time;
  // A looping state offers an exit time below 1 once in every loop.
  if (from.loop && e < 1.0) return n1 > n0 && std::floor(n1 - e) > std::floor(n0 - e);
  // Once passed, this exit time goes on holding, so the conditions may come true later. In the
  // looping case above they must hold in the very step that crosses it.
  return n1 >= e;
}

}  // namespace

animator_state_info animator::current_state_info(int layer) const {
  if (!ready() || layer < 0 || layer >= layer_count()) return {};
  const auto& def = controller->layers[static_cast<std::size_t>(layer)];
  const auto& run = rt_->layers[static_cast<std::size_t>(layer)];
  // Before the first step no state has been entered; the default state at time 0 is reported, as
  // that is what the step will enter.
  const int s = run.current >= 0 ? run.current : def.default_state;
  return info_of(def.states[static_cast<std::size_t>(s)], run.current >= 0 ? run.time : 0.0, speed);
}

animator_state_info animator::next_state_info(int layer) const {
  if (!ready() || layer < 0 || layer >= layer_count()) return {};
  const auto& run = rt_->layers[static_cast<std::size_t>(layer)];
  if (run.next < 0) return {};
  const auto& def = controller->layers[static_cast<std::size_t>(layer)];
  return info_of(def.states[static_cast<std::size_t>(run.next)], run.next_time, speed);
}

bool animator::is_in_transition(int layer) const {
  if (!ready() || layer < 0 || layer >= layer_count()) return false;
  return rt_->layers[static_cast<std::size_t>(layer)].next >= 0;
}

// Reads the controller directly, without the checks of ready(), so it also answers for a
// controller that cannot run.
int animator::layer_count() const {
  const animator_controller* c = controller.get();
  return c ? static_cast<int>(c->layers.size()) : 0;
}

float animator::layer_weight(int layer) const {
  if (!ready() || layer < 0 || layer >= layer_count()) return 0.0f;
  return rt_->layers[static_cast<std::size_t>(layer)].weight;
}

// Lasts until another controller is assigned, which brings back the authored weights.
void animator::set_layer_weight(int layer, float w) {
  if (!ready() || layer <= 0 || layer >= layer_count()) return;  // the base layer always counts fully
  rt_->layers[static_cast<std::size_t>(layer)].weight = std::clamp(w, 0.0f, 1.0f);
}

// ---- the animation step --------------------------------------------------------------------

void animator::advance(float dt_frame) {
  if (!ready()) return;
  const animator_controller& c = *controller.get();
  // The animator's speed scales blends as well as clips: at speed 2 a 0.4 s transition takes 0.2 s
  // of frame time, and at speed 0 it stands still.
  const double dt = static_cast<double>(dt_frame) * speed;
  game_object& root = owner();
  auto& events = rt_->events;
  events.clear();

  auto step_state = [&](const controller_state& st, double& time) {
    // Events are collected over the span from the old time to the new one, so the old time must
    // still be in place here; a negative speed makes the span run backward.
    const double t1 = time + dt * st.speed;
    if (st.clip) anim::detail::collect_events(*st.clip.get(), state_wrap(st), time, t1, false, events);
    time = t1;
  };
  // A state entered in a step shows its start pose in that step (and meets its events there).
  auto start_events = [&](const controller_state& st, double at) {
    if (st.clip) anim::detail::collect_events(*st.clip.get(), state_wrap(st), at, at, true, events);
  };
  // Makes a state current at once and drops any transition in progress.
  auto enter = [&](runtime::layer_run& run, const controller_layer& def, int state, double at) {
    run.current = state;
    run.time = at;
    run.next = -1;
    start_events(def.states[static_cast<std::size_t>(state)], at);
  };

  for (std::size_t li = 0; li < c.layers.size(); ++li) {
    const controller_layer& def = c.layers[li];
    auto& run = rt_->layers[li];
    // The default state is entered and not also stepped, so it shows its start pose in this step.
    const bool first = run.current < 0;
    if (first) enter(run, def, def.default_state, 0.0);

    const controller_state* cur = &def.states[static_cast<std::size_t>(run.current)];
    // Taken before the state moves: n0 to n1 is the span in which an exit time can be crossed.
    double n0 = normalized(*cur, run.time);
    if (!first) step_state(*cur, run.time);
    if (run.next >= 0) {
      step_state(def.states[static_cast<std::size_t>(run.next)], run.next_time);
      run.blend += static_cast<float>(std::fabs(dt));  // a controller played backward still blends forward
      // The entered state keeps the time it gained during the blend. As no transition is running
      // any more, another may start in this same step.
      if (run.blend + blend_slack >= run.duration) {
        run.current = run.next;
        run.time = run.next_time;
        run.next = -1;
        cur = &def.states[static_cast<std::size_t>(run.current)];
        n0 = normalized(*cur, run.time);  // the new state has not crossed anything yet
      }
    }
    const double n1 = normalized(*cur, run.time);

    // A play request wins over every transition of this step and breaks off a running blend.
    if (run.pending >= 0) {
      const auto& st = def.states[static_cast<std::size_t>(run.pending)];
      enter(run, def, run.pending, static_cast<double>(run.pending_offset) * state_length(st));
      run.pending = -1;
    } else if (run.next < 0) {
      // The order of the list is the priority: the first transition that fits starts and ends the
      // search. None is looked at while a blend runs.
      for (const controller_transition& t : def.transitions) {
        if (t.from >= 0 && t.from != run.current) continue;
        // Without this, a transition from any state would restart its own target in each step in
        // which its conditions hold.
        if (t.from < 0 && t.to == run.current && !t.to_self) continue;
        if (!exit_time_reached(t, *cur, n0, n1)) continue;
        bool ok = true;
        // All conditions must hold. An empty list passes, which lets a transition depend on its
        // exit time alone.
        for (const auto& cond : t.conditions)
          ok = ok && condition_holds(cond, rt_->values[static_cast<std::size_t>(cond.parameter)]);
        if (!ok) continue;
        // Triggers are used up only when the transition really starts. Values are shared by the
        // layers, which run in order, so a trigger taken by one layer is gone for those after it.
        for (const auto& cond : t.conditions)
          if (c.parameters[static_cast<std::size_t>(cond.parameter)].type == parameter_type::trigger)
            rt_->values[static_cast<std::size_t>(cond.parameter)] = 0.0f;
        const auto& target = def.states[static_cast<std::size_t>(t.to)];
        // The offset is a fraction of the target's length: 0.25 of a 2 s clip starts it at 0.5 s.
        const double start = static_cast<double>(t.offset) * state_length(target);
        // Without a duration the change is a cut; otherwise the old state stays current, and keeps
        // advancing, until the blend is over.
        if (t.duration <= 0.0f) {
          enter(run, def, t.to, start);
        } else {
          run.next = t.to;
          run.next_time = start;
          run.blend = 0.0f;
          run.duration = t.duration;
          // The target's time first moves in the next step, so the events at its start are
          // collected here.
          start_events(target, start);
        }
        break;
      }
    }
  }

  // The pose: layer by layer, the current state blended with the one being entered.
  auto& mixer = rt_->mixer;
  // Binds a state's clip the first time it is posed and reuses the result. Null means that the
  // state has no clip, and then it must not be added to the mixer.
  auto binding = [&](std::size_t li, int state) -> const std::vector<std::int32_t>* {
    auto& run = rt_->layers[li];
    const auto& s = c.layers[li].states[static_cast<std::size_t>(state)];
    if (!s.clip) return nullptr;
    const auto si = static_cast<std::size_t>(state);
    if (!run.bound[si]) {
      run.bindings[si] = mixer.bind(root, *s.clip.get());
      anim::detail::check_event_receivers(root, *s.clip.get());
      run.bound[si] = 1;
    }
    return &run.bindings[si];
  };
  mixer.begin_frame();
  for (std::size_t li = 0; li < c.layers.size(); ++li) {
    auto& run = rt_->layers[li];
    const auto& def = c.layers[li];
    mixer.begin_layer();
    // The share of the state being entered: 0.1 s into a 0.4 s transition gives 0.25, leaving 0.75
    // to the current one. Outside a transition it is 0.
    const float f =
        run.next >= 0 ? std::clamp(run.duration > 0.0f ? run.blend / run.duration : 1.0f, 0.0f, 1.0f) : 0.0f;
    const auto& cur = def.states[static_cast<std::size_t>(run.current)];
    if (const auto* b = binding(li, run.current))
      mixer.add(*cur.clip.get(), *b, anim::detail::local_time(state_wrap(cur), run.time, cur.clip->length()), 1.0f - f);
    if (run.next >= 0) {
      const auto& nxt = def.states[static_cast<std::size_t>(run.next)];
      if (const auto* b = binding(li, run.next))
        mixer.add(*nxt.clip.get(), *b, anim::detail::local_time(state_wrap(nxt), run.next_time, nxt.clip->length()), f);
    }
    mixer.end_layer(li == 0 ? 1.0f : run.weight);
  }
  // Written once, after every layer has been mixed, so the objects receive only the combined pose.
  mixer.write();

  if (!events.empty()) {
    // Sent last and from a copy, since a handler may destroy this object or reach the animator
    // again.
    const std::vector<const clip_event*> batch = events;
    anim::detail::send_events(ref<game_object>(&root), batch);
  }
}

void animator::on_enable() {
  // Needed on every enable, because the system drops disabled components from its list. The
  // runtime is not reset here, so the animator goes on in the state it was in.
  if (auto* sys = km::service<anim::animation_system>()) sys->enlist(*this);
}

}  // namespace km
