/*
 * Registers a document check that walks the object trees from their roots, extends a path on the
 * way down and examines the TVXEnemy components it meets. Findings are added to the error list
 * without ending the walk, so one pass can report several mistakes.
 */
#include "opponents/content_rules.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "opponents/tvx_attack_type.h"
#include "opponents/tvx_enemy.h"
#include "opponents/tvx_projectile.h"
#include "platform/content/content_system.h"

namespace kestrelmoor {

namespace {

using km::content::error_list;

void check_enemy(const Tavix::TVXEnemy& e, const std::string& path, const std::string& file, error_list& errors) {
  const std::string base = path + "/components/TVXEnemy";
  if (e.attackTypes.empty()) {
    errors.push_back({file, base + "/attackTypes", "a rail enemy needs at least one attack kind"});
    // Empty muzzle slots are therefore reported only once an attack kind is present.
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
    // The projectile is dereferenced below without a test, so is_ranged must be true only when one
    // is set.
    if (!a->is_ranged()) continue;
    ranged = true;
    const km::game_object* proto = a->projectile->prototype();
    if (proto == nullptr || proto->get_component<Tavix::TVXProjectile>() == nullptr)
      errors.push_back({file, at, "its projectile template has no TVXProjectile on its root"});
  }
  // Decided after the loop because one ranged kind among several is enough to need a muzzle.
  if (ranged && e.muzzles.empty()) errors.push_back({file, base + "/muzzles", "a ranged attack needs a muzzle"});
  for (std::size_t i = 0; i < e.muzzles.size(); ++i)
    if (!e.muzzles[i]) errors.push_back({file, fmt::format("{}/muzzles[{}]", base, i), "an empty muzzle slot"});
}

void visit(km::game_object& o, const std::string& parent_path, const std::string& file, error_list& errors) {
  // A "Guard" below the root "Camp" becomes "/objects/Camp/Guard", to which check_enemy adds the
  // component and field.
  const std::string path = parent_path + "/" + o.name();
  if (const auto* e = o.get_component<Tavix::TVXEnemy>()) check_enemy(*e, path, file, errors);
  for (std::size_t i = 0; i < o.tf().child_count(); ++i) visit(o.tf().child(i)->owner(), path, file, errors);
}

void check_document(const std::vector<km::game_object*>& roots, const std::string& file, error_list& errors) {
  for (km::game_object* r : roots) visit(*r, "/objects", file, errors);
}

}  // namespace

void install_opponents_content_rules() { km::content::content_system::add_document_check(&check_document); }

}  // namespace kestrelmoor
