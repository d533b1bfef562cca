/*
 * Checks opponents' content by walking the object trees of a built document and adding a finding
 * for each broken rule, without stopping at the first. visit runs the enemy and way-point rules on
 * each object. Where it meets a game_starter it also opens the environment templates listed there,
 * because the level number that goes with an environment is its index in that list. The checks
 * share no state beyond the error list passed through them.
 */
#include "opponents/content_rules.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "level/game_starter.h"
#include "opponents/bird_movement_1.h"
#include "opponents/enemy_spawner.h"
#include "opponents/lookups.h"
#include "opponents/tvx_attack_type.h"
#include "opponents/tvx_enemy.h"
#include "opponents/tvx_projectile.h"
#include "platform/content/content_system.h"
#include "platform/core/service.h"

namespace kestrelmoor {

namespace {

using km::content::error_list;

// With no attack kinds the check ends at once, so the muzzles are not looked at. Otherwise a bad
// slot is reported and the loop goes on, so one pass lists them all.
void check_enemy(const Tavix::TVXEnemy& e, const std::string& path, const std::string& file, error_list& errors) {
  const std::string base = path + "/components/TVXEnemy";
  if (e.attackTypes.empty()) {
    errors.push_back({file, base + "/attackTypes", "a rail enemy needs at least one attack kind"});
    return;
  }
  bool ranged = false;
  for (std::size_t i = 0; i < e.attackTypes.size(); ++i) {
    const std::string at = fmt::format("{}/attackTypes[{}]", base, i);
    const Tavix::TVXAttackType* a = e.attackTypes[i].get();
    if (a == nullptr) {
      errors.push_back({file, at, "an empty attack kind slot"});
      continue;
    }
    if (!a->is_ranged()) continue;
    ranged = true;
    const km::game_object* proto = a->projectile->prototype();
    if (proto == nullptr || proto->get_component<Tavix::TVXProjectile>() == nullptr)
      errors.push_back({file, at, "its projectile template has no TVXProjectile on its root"});
  }
  // Tested after the loop, so several ranged kinds without a muzzle give one finding. Empty muzzle
  // slots are reported even when no kind is ranged.
  if (ranged && e.muzzles.empty()) errors.push_back({file, base + "/muzzles", "a ranged attack needs a muzzle"});
  for (std::size_t i = 0; i < e.muzzles.size(); ++i)
    if (!e.muzzles[i]) errors.push_back({file, fmt::format("{}/muzzles[{}]", base, i), "an empty muzzle slot"});
}

// The object path of `target` below `root` ("/objects/Env/Spawner"), for a finding inside a template.
std::string path_below(const km::game_object& root, const km::game_object& target) {
  // Climbs from the target and puts each name in front of the path. The root's own name is
  // included, and the break keeps out anything above it; a target that is the root itself gives
  // "/objects/Env".
  std::string p;
  for (const km::transform* t = &target.tf(); t != nullptr; t = t->parent()) {
    p = "/" + t->owner().name() + p;
    if (t == &root.tf()) break;
  }
  return "/objects" + p;
}

// A wave level's spawner reads its numbers of waves, helicopters and cars by level number
// without a length test: every level a level scene hands an environment with a spawner must
// have its entry, or that level would read past the arrays when it is played.
void check_wave_arrays(const kestrelmoor::game_starter& starter, error_list& errors) {
  const km::content::content_system* cs = km::service<km::content::content_system>();
  // The index is the level number, so entry 0 is passed over. Levels without an environment are
  // skipped.
  for (std::size_t level = 1; level < starter.env_array.size(); ++level) {
    const km::asset_ref<km::prefab>& env = starter.env_array[level];
    km::game_object* proto = env ? env->prototype() : nullptr;
    if (proto == nullptr) continue;
    for (const kestrelmoor::enemy_spawner* sp : proto->get_components_in_children<kestrelmoor::enemy_spawner>(true)) {
      // The finding names the environment's file, not the document being visited, since the short
      // array is in the template.
      const std::string file = cs != nullptr ? cs->display_path(env.path()) : env.path();
      const std::string base = path_below(*proto, sp->owner()) + "/components/enemy_spawner/";
      const std::pair<const char*, const std::vector<int>*> arrays[] = {{"number_of_waves", &sp->number_of_waves},
                                                                        {"number_of_helis", &sp->number_of_helis},
                                                                        {"number_of_humvees", &sp->number_of_humvees}};
      for (const auto& [name, values] : arrays) {
        // The level is used directly as an index, so level 3 needs at least 4 entries; an array of
        // 3 ends at entry 2 and is reported.
        if (level < values->size()) continue;
        errors.push_back({file, base + name,
                          fmt::format("no entry for level {}, which this environment plays (the array has {} "
                                      "entries; entry 0 is unused)",
                                      level, values->size())});
      }
    }
  }
}

// Counts objects at all depths below o but not o itself: a child that has one child of its own
// gives 1 + 1 = 2, which is enough for a bird.
std::size_t descendants(const km::game_object& o) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < o.tf().child_count(); ++i) n += 1 + descendants(o.tf().child(i)->owner());
  return n;
}

// The object itself counts too, so an environment whose root is the container passes.
bool holds_tag(const km::game_object& o, std::string_view tag) {
  if (o.compare_tag(tag)) return true;
  for (std::size_t i = 0; i < o.tf().child_count(); ++i)
    if (holds_tag(o.tf().child(i)->owner(), tag)) return true;
  return false;
}

// A bird flies between the points below its container and draws the next one until it differs
// from the current: with fewer than two there is no other point and the draw would never end.
constexpr std::size_t bird_points_needed = 2;

void check_bird_container(const km::game_object& o, const std::string& path, const std::string& file,
                          error_list& errors) {
  if (!o.compare_tag(tags::bird_moving_container)) return;
  // The container is left out of this count, so a container with a single point below it is
  // reported.
  const std::size_t n = descendants(o);
  if (n >= bird_points_needed) return;
  errors.push_back({file, path,
                    fmt::format("a bird's way-point container needs at least {} points below it; it has {}",
                                bird_points_needed, n)});
}

// An environment that carries a bird must carry the way points it flies between.
void check_bird_environments(const kestrelmoor::game_starter& starter, error_list& errors) {
  const km::content::content_system* cs = km::service<km::content::content_system>();
  for (std::size_t level = 1; level < starter.env_array.size(); ++level) {
    const km::asset_ref<km::prefab>& env = starter.env_array[level];
    km::game_object* proto = env ? env->prototype() : nullptr;
    if (proto == nullptr) continue;
    const auto birds = proto->get_components_in_children<kestrelmoor::bird_movement_1>(true);
    if (birds.empty()) continue;
    if (holds_tag(*proto, tags::bird_moving_container)) continue;
    const std::string file = cs != nullptr ? cs->display_path(env.path()) : env.path();
    // One finding per level, placed at the first bird, however many birds the environment has. An
    // environment used by two levels is reported for both.
    errors.push_back({file, path_below(*proto, birds.front()->owner()) + "/components/bird_movement_1",
                      fmt::format("a bird needs an object tagged \"{}\" with its way points in the same environment",
                                  tags::bird_moving_container)});
  }
}

// Parents are checked before their children, and the path grows by one name per step down, so a
// finding gives the full place of its object.
void visit(km::game_object& o, const std::string& parent_path, const std::string& file, error_list& errors) {
  const std::string path = parent_path + "/" + o.name();
  if (const auto* e = o.get_component<Tavix::TVXEnemy>()) check_enemy(*e, path, file, errors);
  check_bird_container(o, path, file, errors);
  if (const auto* g = o.get_component<kestrelmoor::game_starter>()) {
    check_wave_arrays(*g, errors);
    check_bird_environments(*g, errors);
  }
  for (std::size_t i = 0; i < o.tf().child_count(); ++i) visit(o.tf().child(i)->owner(), path, file, errors);
}

void check_opponent_document(const std::vector<km::game_object*>& roots, const std::string& file, error_list& errors) {
  for (km::game_object* r : roots) visit(*r, "/objects", file, errors);
}

}  // namespace

// One registered function is enough, as visit reaches all the other checks from it.
void install_opponents_content_rules() { km::content::content_system::add_document_check(&check_opponent_document); }

}  // namespace kestrelmoor
