// The animation step of the frame, the loaders of the animation assets and the registration
// table of the animation components.
#include <algorithm>

#include "platform/animation/loader_context.h"
#include "platform/animation/pose.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registration.h"
#include "platform/core/registration_table.h"

namespace km::anim {

// What the frame hook reaches: it outlives the system (hooks cannot be removed), so the system
// going away only empties it.
struct animation_system::world {
  animation_system* system = nullptr;
  // Differs for each system, so a component still marked by an earlier system can enlist in a new
  // one.
  std::uint64_t serial = 0;
  std::vector<ref<animation_player>> players;
  std::vector<ref<animator>> animators;
  std::function<bool(const game_object&)> visible;
};

namespace {
// Starts at 1 because 0 in listed_in_ means that the component is in no list.
std::uint64_t next_world_serial = 1;
}  // namespace

// Runs every listed component that is still active and enabled and drops the others; they
// list themselves again when enabled. Components listed during the pass run from the next frame.
template <typename T, typename F>
void animation_system::run_listed(std::vector<ref<T>>& list, F&& step) {
  // A step may enlist more components and so reallocate the list, hence indices and a size read
  // anew each time round. Entries from n on are kept but not stepped.
  const std::size_t n = list.size();
  std::size_t out = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    T* c = list[i].get();
    if (!c) continue;
    if (i < n) {
      if (!c->is_active_and_enabled()) {
        // Clearing the mark lets enlist accept the component when it is enabled again.
        c->listed_in_ = 0;
        continue;
      }
      step(*c);
    }
    // Closes the gaps while keeping the order: {A, destroyed, B} becomes {A, B}.
    list[out++] = list[i];
  }
  list.resize(out);
}

animation_system::animation_system(engine& e, content::content_system& cs)
    : engine_(e), world_(std::make_shared<world>()) {
  world_->system = this;
  world_->serial = next_world_serial++;
  slot_ = e.provide_or_report("animation", *this);
  cs.register_loader(std::string(animation_clip::asset_kind()), detail::load_clip);
  cs.register_loader(std::string(animation_rig::asset_kind()), detail::load_rig);
  cs.register_loader(std::string(animator_controller::asset_kind()), detail::load_controller);
  // The hook holds the world weakly. While an update runs, the locked pointer keeps the lists
  // alive; once the system is gone, the hook does nothing.
  std::weak_ptr<world> w = world_;
  e.add_hook(frame_hook::animation, [w] {
    if (auto live = w.lock(); live && live->system) live->system->update();
  });
}

animation_system::~animation_system() {
  world_->system = nullptr;
  world_->players.clear();
  world_->animators.clear();
}

// Asked for players only; animators advance whether seen or not. With no query set, every player
// counts as visible.
void animation_system::set_visibility_query(std::function<bool(const game_object&)> query) {
  world_->visible = std::move(query);
}

void animation_system::enlist(animation_player& p) {
  // Keeps a component from being listed, and so advanced, twice. One disabled and enabled again
  // between two updates still has its old entry and mark.
  if (p.listed_in_ == world_->serial) return;
  p.listed_in_ = world_->serial;
  world_->players.emplace_back(&p);
}

void animation_system::enlist(animator& a) {
  if (a.listed_in_ == world_->serial) return;
  a.listed_in_ = world_->serial;
  world_->animators.emplace_back(&a);
}

// Players run before animators, so where both pose the same object the animator's values are
// written last.
void animation_system::update() {
  const time_state& t = engine_.time();
  world& w = *world_;
  run_listed(w.players, [&](animation_player& p) {
    const bool visible = !w.visible || w.visible(p.owner());
    // Each component picks its own clock, so one on unscaled time keeps its pace when the game's
    // time is slowed.
    p.advance(p.unscaled_time ? t.unscaled_delta_time : t.delta_time, visible);
  });
  run_listed(w.animators, [&](animator& a) { a.advance(a.unscaled_time ? t.unscaled_delta_time : t.delta_time); });
}

static constinit km::registration_table types_table;

void register_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // The casts pick one overload each: the message "play" takes a clip name, and "stop" takes
  // nothing and stops every state.
  type_builder<animation_player>()
      .field<&animation_player::clip>("clip")
      .field<&animation_player::clips>("clips")
      .field<&animation_player::play_automatically>("play_automatically")
      .field<&animation_player::animate_when_off_screen>("animate_when_off_screen")
      .field<&animation_player::unscaled_time>("unscaled_time")
      .message<static_cast<bool (animation_player::*)(std::string_view)>(&animation_player::play)>("play")
      .message<&animation_player::cross_fade_message>("cross_fade")
      .message<static_cast<void (animation_player::*)()>(&animation_player::stop)>("stop");
  type_builder<animator>()
      .field<&animator::controller>("controller")
      .field<&animator::speed>("speed")
      .field<&animator::unscaled_time>("unscaled_time")
      .message<&animator::set_trigger_message>("set_trigger")
      .message<&animator::reset_trigger_message>("reset_trigger")
      .message<&animator::play_state_message>("play_state")
      .message<&animator::set_bool_on>("set_bool_on")
      .message<&animator::set_bool_off>("set_bool_off");
}

void unregister_types() { types_table.unregister_types(); }

}  // namespace km::anim
