// Animation: clips (curves on the placement of child transforms, and events), the legacy
// animation player (named states per clip, play, cross-fade, sample), the animation controller
// (a state machine driven by parameters) and the system that updates them in the frame's
// animation step. The one header game code includes for animation.
//
// Timing rules (docs/animation-audio.md has the whole story):
//   - Players and controllers advance in the animation step of the frame, in game time unless
//     `unscaled_time` is set, so time scale 0 holds them.
//   - A clip, state or cross-fade started during a frame shows its time-0 pose in that frame's
//     animation step and advances from the next frame on.
//   - An event fires once each time the clip's time crosses it: once per loop of a looping
//     clip, and every crossed event of a frame that jumps past several, in time order. The event
//     is a named message to the animated object, sent after the frame's pose is applied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/engine_tie.h"
#include "platform/core/message.h"
#include "platform/math/math.h"

namespace km {

class engine;
class game_object;
namespace content {
class content_system;
}
namespace anim {
class animation_system;
}

// ---- clips ---------------------------------------------------------------------------------

// What a clip does past its end.
enum class clip_wrap : std::uint8_t {
  once,           // stops at the end (the end pose stays on the objects)
  loop,           // starts again from 0
  ping_pong,      // runs back to 0, then forward again
  clamp_forever,  // holds the end pose and keeps playing
};

// One animated value of a transform.
enum class clip_channel : std::uint8_t {
  position_x,
  position_y,
  position_z,  // local position, units
  rotation_x,
  rotation_y,
  rotation_z,  // local Euler angles, degrees (Z, then X, then Y)
  scale_x,
  scale_y,
  scale_z,  // local scale
};
inline constexpr std::size_t clip_channel_count = 9;

// A named message sent to the animated object when the clip's time crosses `time`.
struct clip_event {
  float time = 0.0f;  // seconds from the clip's start
  message_id method;
  message_arg arg;
};

// The curves of one transform, found by its path below the animated object ("" is the object).
struct clip_track {
  std::string path;
  std::uint16_t channels = 0;  // bit i set: curves[i] animates clip_channel i
  std::array<animation_curve, clip_channel_count> curves;
};

class animation_clip : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "clip"; }
  animation_clip(std::string name, float length_seconds, clip_wrap wrap);

  // The state name players give it, e.g. "Bolt".
  const std::string& name() const { return name_; }
  // Seconds, e.g. 1.2.
  float length() const { return length_; }
  clip_wrap wrap() const { return wrap_; }
  const std::vector<clip_track>& tracks() const { return tracks_; }
  // Sorted by time.
  const std::vector<clip_event>& events() const { return events_; }

  // Building (the loader, tools and tests).
  void set_curve(std::string_view path, clip_channel channel, animation_curve curve);
  void add_event(float time_seconds, std::string_view method, message_arg arg = {});

  // What a missing bone or an unhandled event logs, once per clip: true the first time.
  bool first_report(std::string_view what) const;
  // "Bolt (clips/rifle/bolt.json)" for error lines; the name alone for a clip made in code.
  std::string describe() const;

 private:
  std::string name_;
  float length_;
  clip_wrap wrap_;
  std::vector<clip_track> tracks_;
  std::vector<clip_event> events_;
  mutable std::vector<std::string> reported_;
};

// A bone layout: the paths a family of models shares, with their rest positions. Clips that
// name a layout are checked against it when they load.
class animation_rig : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "rig"; }
  struct bone {
    std::string path;          // "Hips/Spine/Chest"
    vec3 rest_position{0.0f};  // local to the parent bone, units
    vec3 rest_rotation{0.0f};  // local Euler degrees
  };
  std::string name;
  std::vector<bone> bones;
  bool has(std::string_view path) const;
};

// ---- the legacy player ---------------------------------------------------------------------

class animation_player;

// The playback of one clip on a player.
class animation_state {
 public:
  animation_state(std::string name, std::shared_ptr<const animation_clip> clip);

  const std::string& name() const { return name_; }
  const animation_clip& clip() const { return *clip_; }
  // Seconds since the start, not wrapped (a loop in its third pass reads 2.x lengths).
  float time() const { return static_cast<float>(time_); }
  // Moves the playhead without firing the events in between.
  void set_time(float seconds);
  // time / length: 0.9 is nine tenths through the first pass.
  float normalized_time() const;
  void set_normalized_time(float t);
  // 1 plays forward at normal speed, 0.8 slower, -1 backward.
  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }
  // Blend weight, 0 to 1; cross-fades move it.
  float weight() const { return weight_; }
  void set_weight(float w);
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Seconds; the clip's length.
  float length() const { return clip_->length(); }
  clip_wrap wrap_mode() const { return wrap_; }
  void set_wrap_mode(clip_wrap w) { wrap_ = w; }

 private:
  friend class animation_player;
  std::string name_;
  std::shared_ptr<const animation_clip> clip_;
  double time_ = 0.0;
  float speed_ = 1.0f;
  float weight_ = 0.0f;
  float target_weight_ = 0.0f;
  float fade_rate_ = 0.0f;  // weight per second while fading; 0 when not fading
  clip_wrap wrap_;
  bool enabled_ = false;
  bool fresh_ = false;       // started this frame: shows time 0, advances from the next frame
  bool fade_fresh_ = false;  // fade set this frame: moves from the next frame
  bool faded_out_ = false;   // a fade-out has just reached 0: the state stops
  bool bound_ = false;
  std::vector<std::int32_t> targets_;  // track -> pose target of the player, -1 when missing
};

// Plays clips on an object and its children by name: one state per clip.
class animation_player : public behaviour {
  KM_COMPONENT(animation_player, behaviour)
 public:
  animation_player();
  ~animation_player() override;

  // Authored.
  asset_ref<animation_clip> clip;                // the default clip (play() and play_automatically)
  std::vector<asset_ref<animation_clip>> clips;  // one state each, by name and by index
  bool play_automatically = true;                // play the default clip when it starts
  bool animate_when_off_screen = false;          // keep advancing while no camera sees it
  bool unscaled_time = false;                    // real time: plays through pauses and slow motion

  // Plays the default clip (or the first clip) / the named one and stops the others. A state
  // that is already playing goes on from where it is. False, with an error line, when missing.
  bool play();
  bool play(std::string_view name);
  // Fades the named state in over `fade_length` seconds (0.3 usually) and the others out; they
  // stop when their weight reaches 0.
  void cross_fade(std::string_view name, float fade_length = 0.3f);
  // Stops every state / the named one and rewinds it.
  void stop();
  void stop(std::string_view name);
  bool is_playing() const;
  bool is_playing(std::string_view name) const;
  // Applies the pose of the playing states at their current times now, without advancing or
  // firing events (a clip sampled while the game is paused).
  void sample();

  // The state of a clip by name; null when there is none.
  animation_state* find_state(std::string_view name);
  // The same, but a missing name logs one error line and returns a stand-in that plays nothing.
  animation_state& state(std::string_view name);
  // States in the order of `clips` (the default clip comes last when it is not listed).
  animation_state* state_at(std::size_t index);
  std::size_t state_count();
  // The default clip's length in seconds; 0 without one.
  float default_clip_length() const;
  // Adds a state for `c` named `name` (the clip's own name when empty).
  void add_clip(asset_ref<animation_clip> c, std::string name = {});

  // The "cross_fade" message: a fade of the usual 0.3 s.
  void cross_fade_message(std::string_view name) { cross_fade(name); }

  void on_enable() override;
  void on_start() override;

  // The animation step (animation_system calls it): advances by `dt` seconds of the player's
  // clock, applies the pose, then sends the events crossed. `visible` is false off screen.
  void advance(float dt, bool visible);

 private:
  friend class anim::animation_system;
  struct runtime;
  std::uint64_t listed_in_ = 0;  // the animation_system::world that updates it
  bool states_in_sync() const;
  void sync_states();
  void apply_pose();
  animation_state* state_for_play(std::string_view name);
  static void start_state(animation_state& s);
  static void rewind(animation_state& s);
  std::vector<std::unique_ptr<animation_state>> states_;
  std::unique_ptr<runtime> rt_;
};

// ---- the controller ------------------------------------------------------------------------

enum class parameter_type : std::uint8_t { boolean, integer, real, trigger };

struct controller_parameter {
  std::string name;
  parameter_type type = parameter_type::boolean;
  float default_value = 0.0f;  // bools and triggers: 0 or 1
};

enum class condition_mode : std::uint8_t { if_true, if_false, greater, less, equals, not_equal };

struct transition_condition {
  int parameter = -1;  // index into the controller's parameters
  condition_mode mode = condition_mode::if_true;
  float threshold = 0.0f;
};

struct controller_transition {
  int from = -1;  // state index in the layer; -1 for "any state"
  int to = 0;
  std::vector<transition_condition> conditions;
  bool has_exit_time = false;
  float exit_time = 1.0f;  // normalized time of the source state, e.g. 0.9
  float duration = 0.0f;   // blend seconds, e.g. 0.25
  float offset = 0.0f;     // normalized time the target starts at
  bool to_self = false;    // an any-state transition may restart the current state
};

struct controller_state {
  std::string name;                // "idle_state"
  std::string tag;                 // "idle_look_tag"; may be empty
  asset_ref<animation_clip> clip;  // may be empty: the state then lasts 1 s and animates nothing
  float speed = 1.0f;
  bool loop = true;  // false: holds the end pose while the normalized time goes past 1
};

struct controller_layer {
  std::string name;
  float weight = 1.0f;  // layers above 0 override the ones below by this much
  int default_state = 0;
  std::vector<controller_state> states;
  // Checked in this order each frame; any-state transitions are listed first.
  std::vector<controller_transition> transitions;
};

class animator_controller : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "controller"; }
  std::vector<controller_parameter> parameters;
  std::vector<controller_layer> layers;

  int find_parameter(std::string_view name) const;  // -1 when missing
  int find_state(int layer, std::string_view name) const;
  // What an unknown parameter or state logs, once per controller: true the first time.
  bool first_report(std::string_view what) const;

 private:
  mutable std::vector<std::string> reported_;
};

// The current or next state of a controller layer, as game code tests it.
struct animator_state_info {
  std::string_view name;
  std::string_view tag;
  float normalized_time = 0.0f;  // not wrapped: 1.5 is halfway through the second loop
  float length = 0.0f;           // seconds
  float speed = 1.0f;
  bool loop = false;
  bool valid = false;  // false when the layer has no such state (not in a transition, say)
  bool is_name(std::string_view n) const { return valid && name == n; }
  bool is_tag(std::string_view t) const { return valid && !tag.empty() && tag == t; }
};

// Runs a controller asset on an object: parameters choose the states, states play clips.
class animator : public behaviour {
  KM_COMPONENT(animator, behaviour)
 public:
  animator();
  ~animator() override;

  // Authored.
  asset_ref<animator_controller> controller;
  float speed = 1.0f;          // playback speed of every layer; 0 freezes it
  bool unscaled_time = false;  // real time: plays through pauses and slow motion

  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  int get_integer(std::string_view name) const;
  // Set until a transition uses it (or reset_trigger).
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);

  // Enters the named state at the next animation step (layer -1: the first layer that has it),
  // at `normalized_time` into it, cancelling a transition in progress.
  void play(std::string_view state_name, int layer = -1, float normalized_time = 0.0f);

  // During a transition the current state is the one being left and the next one the one
  // being entered; the current state changes when the blend is over.
  animator_state_info current_state_info(int layer) const;
  animator_state_info next_state_info(int layer) const;
  bool is_in_transition(int layer) const;
  int layer_count() const;
  float layer_weight(int layer) const;
  void set_layer_weight(int layer, float w);

  // Messages for content and scripts: "set_trigger", "reset_trigger", "play_state",
  // "set_bool_on", "set_bool_off", each with a parameter or state name.
  void set_trigger_message(std::string_view name) { set_trigger(name); }
  void reset_trigger_message(std::string_view name) { reset_trigger(name); }
  void play_state_message(std::string_view name) { play(name); }
  void set_bool_on(std::string_view name) { set_bool(name, true); }
  void set_bool_off(std::string_view name) { set_bool(name, false); }

  void on_enable() override;

  // The animation step (animation_system calls it): `dt` seconds of the animator's clock.
  void advance(float dt);

 private:
  friend class anim::animation_system;
  struct runtime;
  std::uint64_t listed_in_ = 0;  // the animation_system::world that updates it
  bool ready() const;
  int parameter_index(std::string_view name, parameter_type wanted) const;
  float value_of(int index) const;
  void set_value(int index, float v);
  std::unique_ptr<runtime> rt_;
};

namespace anim {

// Owns the animation step: registers the clip, rig and controller loaders and the frame hook
// that advances every enabled player and controller. One per session; constructed after the
// content system, destroyed before the engine.
class animation_system {
 public:
  animation_system(engine& e, content::content_system& cs);
  ~animation_system();
  animation_system(const animation_system&) = delete;
  animation_system& operator=(const animation_system&) = delete;

  // Whether a camera sees an object; the renderer installs it. Without one everything is seen.
  void set_visibility_query(std::function<bool(const game_object&)> query);

  // Players and controllers join when enabled; the frame hook calls update().
  void enlist(animation_player& p);
  void enlist(animator& a);
  void update();

  struct world;

 private:
  template <typename T, typename F>
  static void run_listed(std::vector<ref<T>>& list, F&& step);
  engine& engine_;
  std::shared_ptr<world> world_;
  engine_tie slot_;
};

// Registers animation_player and animator with their fields and messages.
void register_types();
// Takes back what register_types() registered, so that it can run again.
void unregister_types();

}  // namespace anim

}  // namespace km
