// The engine: owner of every scene object, the frame loop, time, the random generator,
// routines and delayed calls. One engine is current at a time (the game's, or a test's); code
// reaches it and its services through km::service<T>() (platform/core/service.h) or km::eng().
//
// Index of engine.cpp: [objects] creation and lifecycle, [lookups], [destroy],
// [frame] the frame order, [services] slots and scoped hooks of the engine layers,
// [suspension], [routines], [delayed calls].
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine_tie.h"
#include "platform/core/game_object.h"
#include "platform/core/platform_info.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace km {

class engine;

namespace detail {
struct routine_record;
struct delayed_call;
// The engine made last and not yet gone (null when none exists); km::service<T>() reads it.
engine* current_engine();
}  // namespace detail

// Named layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI";
// content names the rest.
class layers {
 public:
  static int name_to_layer(std::string_view name);  // -1 when unnamed
  static std::string layer_to_name(int layer);      // "" when unnamed
  static bool set_name(int layer, std::string_view name);
  static std::uint32_t mask(std::initializer_list<std::string_view> names);
  static constexpr std::uint32_t default_raycast_mask = ~(1u << 2);
};

// Points in the frame where other engine services plug in (physics world step, animation,
// rendering, input sampling, scene switching).
enum class frame_hook : std::uint8_t {
  input,             // 1: sample input
  physics_step,      // 3: after behaviours' physics step and physics-step routines
  physics_contacts,  // 3: after the world step
  animation,         // 6: before after-frame steps
  render,            // 7
  end_of_frame,      // 8: after end-of-frame routines and removals
  count
};

class engine {
 public:
  engine();
  ~engine();
  engine(const engine&) = delete;
  engine& operator=(const engine&) = delete;

  // [objects]
  // Creates an active, empty object in `target` (the active scene when null).
  game_object& create_object(std::string_view name = "GameObject", scene* target = nullptr);
  // Creates an object that is not active yet, so a loader can fill in components and fields
  // before any lifecycle step runs; activate() makes it live.
  game_object& create_object_inactive(std::string_view name, scene* target);
  // Copies `original` with its hierarchy, components and authored field values; references
  // into the copied hierarchy point at the copies. The copy is named NAME(Clone), placed at
  // `position`/`rotation` in the world when given (else where the original is, or at its
  // local placement under `parent`), and its creation steps run before this returns unless
  // `activate` is false (a loader that still has overrides to apply activates it later).
  game_object& instantiate(const game_object& original, transform* parent = nullptr, const vec3* position = nullptr,
                           const quat* rotation = nullptr, scene* target = nullptr, bool activate = true);
  // Runs the creation and enable steps of a hierarchy that was built inactive by a loader.
  void activate_built(game_object& root);
  // Sets the authored active flag of an object a loader builds, without running any step.
  static void set_active_quietly(game_object& obj, bool on) { obj.active_self_ = on; }
  // Links a loader-built child under its parent without running activation steps.
  static void link_quietly(game_object& child, game_object& parent);
  // Moves a root object (with its hierarchy) to the scene that survives scene loads.
  void dont_destroy_on_load(game_object& obj);

  // [destroy] Deferred to the end of the current frame (or after `delay` game seconds).
  void destroy(game_object& obj, float delay = 0.0f);
  void destroy(component& c, float delay = 0.0f);
  // Runs every pending removal now (also used when unloading).
  void flush_destroyed();

  // [lookups] Active objects only, in creation order, unless said otherwise.
  game_object* find_with_tag(std::string_view tag) const;
  std::vector<game_object*> find_all_with_tag(std::string_view tag) const;
  std::size_t count_with_tag(std::string_view tag) const;
  // A root-relative path of names joined by '/'; inactive objects are skipped.
  game_object* find(std::string_view path) const;
  // Any object of that name, active or not.
  game_object* find_by_name(std::string_view name) const;
  component* find_object_of_type(const type_info& type, bool include_inactive = false) const;
  template <typename T>
  T* find_object_of_type(bool include_inactive = false) const {
    return static_cast<T*>(find_object_of_type(T::static_type(), include_inactive));
  }
  std::vector<component*> find_objects_of_type(const type_info& type, bool include_inactive = false) const;
  template <typename T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    for (component* c : find_objects_of_type(T::static_type(), include_inactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  const std::vector<std::unique_ptr<game_object>>& objects() const { return objects_; }
  // Every enabled component of an active object, in creation order: what a layer made after
  // objects went live takes in, as it would have had it existed when they did.
  template <typename F>
  void for_each_live_component(F&& fn) const {
    for (const auto& o : objects_) {
      if (!o->active_in_hierarchy()) continue;
      for (const auto& c : o->components())
        if (c->enabled()) fn(*c);
    }
  }
  std::vector<game_object*> root_objects(const scene* s) const;

  // Scenes.
  scene& active_scene() { return *active_scene_; }
  const scene& active_scene() const { return *active_scene_; }
  scene& persistent_scene() { return *persistent_scene_; }
  scene& create_scene(std::string_view name, int build_index);
  void set_active_scene(scene& s) { active_scene_ = &s; }
  // Removes every object of the scene now, running disable and destroy steps.
  void unload_scene(scene& s);
  const std::vector<std::unique_ptr<scene>>& scenes() const { return scenes_; }

  // [frame] One frame with this much unscaled real time (seconds).
  void frame(float unscaled_dt);
  time_state& time() { return time_; }
  const time_state& time() const { return time_; }
  void set_time_scale(float s);
  random_source& random() { return random_; }
  // A hook for as long as the engine runs.
  void add_hook(frame_hook point, std::function<void()> fn);

  // [services] A layer that may go before the engine (physics, 2D physics, navigation) adds
  // its hooks through a tie that takes them out again; one removed while hooks run is skipped
  // from then on.
  [[nodiscard]] engine_tie add_scoped_hook(frame_hook point, std::function<void()> fn);
  // One slot per service type in each engine, found in O(1); null when nothing fills it. The
  // engine fills two itself: its own (engine) and what the game believes of its machine
  // (platform_info, set by the application from its command line).
  template <typename T>
  T* service() const {
    const std::size_t i = detail::service_index<T>();
    return i < services_.size() ? static_cast<T*>(services_[i]) : nullptr;
  }
  // Fills the slot of each service's type until the tie is dropped: all of them, or none when
  // one is taken (a slot holds one service), and then the tie is empty and the caller says what
  // was refused.
  template <typename... T>
  [[nodiscard]] engine_tie provide(T&... services) {
    return fill_slots({{detail::service_index<T>(), &services}...});
  }
  // provide() for a layer that reports its own refusal in one error line naming `layer`; the
  // refused layer still works for whoever holds it, it is only not found through the engine.
  template <typename... T>
  [[nodiscard]] engine_tie provide_or_report(std::string_view layer, T&... services) {
    engine_tie tie = provide(services...);
    if (!tie) report_refused(layer);
    return tie;
  }

  // [suspension] The game stands still while something covers it (an ad, as an ad activity
  // covers a phone game). A suspended frame runs the input, render and end-of-frame hooks and
  // the start, update and after-frame steps of behaviours under roots marked to keep running;
  // nothing else: no physics steps, no routines, no delayed calls or delayed destroys, no
  // animation hook. Game time, fixed time and unscaled time stand still and delta_time is 0;
  // unscaled_delta_time is the frame's real time and real_time_since_startup runs on. A
  // request takes effect at the start of the next frame, so a frame runs all of its game steps
  // or none. On resume, routines waiting for real seconds wait only what was left of their time.
  void suspend_game(bool on);
  bool game_suspended() const { return suspended_; }             // in this frame
  bool suspend_requested() const { return suspend_requested_; }  // from the next frame on
  // Marks a root object whose hierarchy keeps its frame steps while the game is suspended (the
  // ad's own screen). A child is refused with an error line.
  void set_runs_while_suspended(game_object& root, bool on);
  bool runs_while_suspended(const game_object& obj) const;

  // [routines]
  routine_id start_routine(component& owner, std::string_view name, routine r);
  void stop_routines(const component& owner, message_id name);
  void stop_routine(routine_id id);
  void stop_all_routines(const component& owner);
  std::size_t running_routine_count() const;
  // For the awaitables: the routine being resumed and the frame's clocks.
  void set_wait(detail::routine_record& r, wait_kind kind, double seconds);

  // [delayed calls]
  void invoke(component& owner, message_id method, float delay, float repeat);
  void cancel_invoke(const component& owner, message_id method);
  void cancel_all_invokes(const component& owner);
  bool is_invoking(const component& owner, message_id method) const;
  bool is_invoking(const component& owner) const;

  // Lifecycle plumbing used by game_object and component.
  void on_component_added(component& c);
  void refresh_activation(game_object& obj);
  void component_enabled_changed(component& c);
  void mark_tag_changed(game_object& obj, const std::string& old_tag);

 private:
  void activate_components(game_object& obj);
  void deactivate_components(game_object& obj);
  void list_behaviour(behaviour& b);
  void run_starts();
  void run_fixed_steps();
  void resume_routines(int phase);
  void run_delayed_calls();
  void run_delayed_destroys();
  void remove_object_now(game_object& obj);
  void remove_component_now(component& c);
  void compact_lists();
  void run_hooks(frame_hook point);
  void remove_hook(frame_hook point, std::uint64_t id);
  engine_tie fill_slots(std::vector<std::pair<std::size_t, void*>> slots);
  static void report_refused(std::string_view layer);
  void sweep_routines();
  void apply_suspend_request();
  // Whether b takes its frame steps in this frame.
  bool steps_now(const behaviour& b) const { return !suspended_ || runs_while_suspended(b.owner()); }
  void index_tag(game_object& obj);
  void unindex_tag(game_object& obj, const std::string& tag);

  time_state time_;
  random_source random_;
  std::vector<std::unique_ptr<scene>> scenes_;
  scene* active_scene_ = nullptr;
  scene* persistent_scene_ = nullptr;
  std::vector<std::unique_ptr<game_object>> objects_;  // creation order
  std::uint64_t next_serial_ = 1;

  struct tag_index;
  std::unique_ptr<tag_index> tags_;

  std::vector<behaviour*> start_list_;
  std::vector<behaviour*> start_snapshot_;
  std::vector<behaviour*> update_list_;
  std::vector<behaviour*> fixed_list_;
  std::vector<behaviour*> late_list_;
  bool lists_dirty_ = false;
  bool tags_dirty_ = false;
  double fixed_accumulator_ = 0.0;

  bool suspended_ = false;
  bool suspend_requested_ = false;
  double suspended_since_ = 0.0;  // real_time_since_startup when the suspension began
  std::vector<ref<game_object>> keep_running_;

  std::vector<ref<game_object>> destroy_now_objects_;
  std::vector<ref<component>> destroy_now_components_;
  std::vector<std::pair<ref<game_object>, double>> destroy_later_objects_;
  std::vector<std::pair<ref<component>, double>> destroy_later_components_;

  std::vector<std::unique_ptr<detail::routine_record>> routines_;
  std::uint64_t next_routine_id_ = 1;
  bool in_end_of_frame_ = false;
  std::vector<std::unique_ptr<detail::delayed_call>> invokes_;

  struct hook {
    std::function<void()> fn;
    std::uint64_t id = 0;  // 0: not removable
    bool removed = false;  // taken out while hooks ran; erased once they are done
  };
  std::vector<hook> hooks_[static_cast<int>(frame_hook::count)];
  std::uint64_t next_hook_id_ = 1;
  int running_hooks_ = 0;
  bool hooks_dirty_ = false;
  std::vector<void*> services_;  // by detail::service_index
  // What ties hold to find out whether their engine still exists.
  std::shared_ptr<engine* const> life_;
  engine* previous_current_ = nullptr;
  platform_info platform_;
  engine_tie own_slots_;
};

// The current engine, for code that runs inside its frame (components, their messages and
// routines). Without one it logs an error and hands out a stand-in engine, so a misordered call
// has no effect rather than touching freed memory; code that may run with no engine at all asks
// km::service<engine>() instead.
engine& eng();

}  // namespace km
