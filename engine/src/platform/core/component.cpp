/*
 * The component side of the engine: calls made on a component are checked here and passed on to
 * the engine, which keeps the routines, delayed calls and frame lists. Names become message ids on
 * the way. The enabled flag, the owner's state and the started flag together decide whether a
 * behaviour takes part in frames.
 */
#include "platform/core/component.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/service.h"

namespace km {

type_info& component::static_type() {
  // The function-local static declares the type once, on first use. Behaviour names this type as
  // its base, which also forces the base to be declared first.
  static type_info& info = type_registry::instance().declare("Component", nullptr);
  return info;
}

type_info& behaviour::static_type() {
  static type_info& info = type_registry::instance().declare("Behaviour", &component::static_type());
  return info;
}

component::~component() = default;
behaviour::~behaviour() = default;

game_object& component::owner() const {
  if (owner_) return *owner_;
  log::error("component of type {} is not attached to an object; add it with add_component", component_type().name);
  return detail::dead_handle_target<game_object>();
}

transform& component::tf() const { return owner().tf(); }

void component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an engine or a registered owner only the flag changes; the enable step then waits for
  // activation.
  if (engine* e = service<engine>(); e && owner_ && owner_->registered_) e->component_enabled_changed(*this);
}

bool component::is_active_and_enabled() const {
  return enabled_ && owner_ && owner_->active_in_hierarchy() && !destroying_;
}

routine_id component::start_routine(routine r) { return start_routine({}, std::move(r)); }

routine_id component::start_routine(std::string_view name, routine r) {
  return eng().start_routine(*this, name, std::move(r));
}

void component::stop_routine(std::string_view name) {
  // An invalid id means there is nothing to match, so the engine is not asked.
  const message_id id = message_id::find(name);
  if (id.valid()) eng().stop_routines(*this, id);
}

void component::stop_routine(routine_id id) { eng().stop_routine(id); }

void component::stop_all_routines() { eng().stop_all_routines(*this); }

void component::invoke(std::string_view method, float delay_seconds) {
  // The negative repeat marks a call that runs once.
  eng().invoke(*this, message_id(method), delay_seconds, -1.0f);
}

void component::invoke_repeating(std::string_view method, float delay_seconds, float repeat_seconds) {
  // A repeat of 0 would be taken by run_delayed_calls as a single call, so it is refused here.
  if (repeat_seconds <= 0.0f) {
    log::error("invoke_repeating(\"{}\") on {} needs a repeat time above 0 (got {}); nothing was scheduled", method,
               describe(), repeat_seconds);
    return;
  }
  eng().invoke(*this, message_id(method), delay_seconds, repeat_seconds);
}

void component::cancel_invoke(std::string_view method) {
  const message_id id = message_id::find(method);
  if (id.valid()) eng().cancel_invoke(*this, id);
}

void component::cancel_invoke() { eng().cancel_all_invokes(*this); }

bool component::is_invoking(std::string_view method) const {
  const message_id id = message_id::find(method);
  return id.valid() && eng().is_invoking(*this, id);
}

bool component::is_invoking() const { return eng().is_invoking(*this); }

std::string component::describe() const {
  return fmt::format("{} on \"{}\"", component_type().name, owner_ ? owner_->path() : std::string("(detached)"));
}

// Caches the answer for the frame loops. It must be called again after a change to started_,
// enabled_, destroying_ or the owner's active state.
void behaviour::refresh_runnable() { runnable_ = started_ && is_active_and_enabled(); }

namespace detail {
void start_routine_from_message(component& self, routine r) { self.start_routine(std::move(r)); }
}  // namespace detail

}  // namespace km
