/*
 * Hides its own renderer at start, then checks on each update whether a spawn is due: the tag
 * count first, then the time since the last spawn.
 */
#include "opponents/spawner.h"

#include "opponents/lookups.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"

namespace kestrelmoor {

namespace {
constexpr float spawn_drop_height = 20.0f;  // units above the spawner
}

void Spawner::on_start() {
  if (auto* r = owner().get_component<km::renderer>()) r->set_enabled(false);
}

void Spawner::on_update() {
  if (!ObjectSpawn) return;
  km::engine& e = km::eng();
  // Tagged objects from any source count here, and the timer is not restarted while the limit
  // holds, so a freed place may be filled at once.
  if (static_cast<float>(e.count_with_tag(tags::enemy)) >= ObjectCount) return;
  if (e.time().time - last_spawn_time < TimeSpawn) return;
  last_spawn_time = e.time().time;
  km::random_source& r = e.random();
  // Whole numbers with the upper end left out: a Radiun of 5 gives offsets from -5 to 4.
  const float dx = static_cast<float>(r.range(-Radiun, Radiun));
  const float dz = static_cast<float>(r.range(-Radiun, Radiun));
  km::game_object* p = parent.get();
  km::game_object* o = km::instantiate(ObjectSpawn, tf().position() + km::vec3(dx, spawn_drop_height, dz),
                                       km::identity(), p != nullptr ? &p->tf() : nullptr);
  if (o != nullptr) o->tf().set_local_scale(km::vec3(static_cast<float>(r.range(5, 20))));
}

}  // namespace kestrelmoor
