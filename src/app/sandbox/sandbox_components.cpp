/*
 * Gives the sandbox behaviours their run-time code and registers them by name with the engine. The
 * behaviours act from on_start, from on_update or when a message calls them, and pass news on
 * through event lists. register_types fills one table that unregister_types later empties, so the
 * two calls belong in pairs.
 */
#include "app/sandbox/sandbox_components.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registration_table.h"
#include "platform/core/service.h"
#include "platform/input/input.h"

namespace km::sandbox {

// Scaling by the frame time keeps the speed independent of the frame rate: 45 degrees per second
// over a 0.02 s frame turns 0.9 degrees.
void spinner::on_update() { tf().rotate(degrees_per_second * eng().time().delta_time); }

void counter::bump() { bump_by(step); }

void counter::bump_by(int n) {
  count += n;
  // Runs after the addition, so a listener that reads count sees the new total.
  on_bump.invoke();
}

void logger::on_start() { log::info("{}", text); }

void logger::say(std::string line) { log::info("{}", line); }

void spawner::on_start() { start_routine("spawn_loop", spawn_loop()); }

routine spawner::spawn_loop() {
  // The limit is read again on each pass; 0 or less ends the routine before its first wait.
  while (spawned < limit) {
    co_await wait_seconds{interval};
    // Copies line up along x, 2 units apart: the first three stand at offsets 0, 2 and 4 from
    // wherever the spawner is at that moment.
    const vec3 at = tf().position() + vec3(2.0f * static_cast<float>(spawned), 0.0f, 0.0f);
    // A copy that could not be made is not counted, so the next pass tries the same offset again
    // after another interval.
    if (instantiate(what, at, tf().rotation())) ++spawned;
  }
}

void key_action::on_update() {
  const auto* in = km::service<input::input_system>();
  if (!in || !in->get_key_down(key)) return;
  ++presses;
  if (camera_shake* s = shake.get()) {
    // Enabling starts a shake; off and on again restarts one that is still running.
    s->set_enabled(false);
    s->set_enabled(true);
  }
  on_press.invoke();
}

static constinit km::registration_table types_table;

void register_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // The run-time totals presses, count and spawned are registered with internal, the other values
  // with field.
  type_builder<key_action>()
      .field<&key_action::key>("key")
      .field<&key_action::on_press>("on_press")
      .field<&key_action::shake>("shake")
      .internal<&key_action::presses>("presses");
  type_builder<spinner>().field<&spinner::degrees_per_second>("degrees_per_second");
  type_builder<counter>()
      .field<&counter::step>("step")
      .field<&counter::watched>("watched")
      .field<&counter::partner>("partner")
      .field<&counter::on_bump>("on_bump")
      .internal<&counter::count>("count")
      .message<&counter::bump>("bump")
      .message<&counter::bump_by>("bump_by")
      .message<&counter::reset>("reset");
  type_builder<logger>().field<&logger::text>("text").message<&logger::say>("say");
  type_builder<spawner>()
      .field<&spawner::what>("what")
      .field<&spawner::interval>("interval")
      .field<&spawner::limit>("limit")
      .internal<&spawner::spawned>("spawned")
      .message<&spawner::spawn_loop>("spawn_loop");
}

void unregister_types() { types_table.unregister_types(); }

}  // namespace km::sandbox
