#include "opponents/enemy_damage.h"

#include <memory>

#include "level/game_manager.h"
#include "level/lookups.h"
#include "level/tvx_game_controller.h"
#include "level/tvx_waypoint.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/lookups.h"
#include "opponents/type_seam.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "sniper/in_game_gui.h"
#include "sniper/lookups.h"

namespace kestrelmoor {

km::ref<Tavix::TVXGameController> enemy_damage::gameController;

namespace {
constexpr float soldier_removal_delay = 5.0f;  // seconds a body lies before it is removed
constexpr float gun_mass = 3.5f;               // kg

// The box around what the gun draws, in the gun's own space: a hull the physics accepts as
// convex, close enough to the drawn rifle for it to land on its side.
std::shared_ptr<km::physics::collision_mesh> hull_of(km::game_object& gun) {
  bool any = false;
  km::vec3 lo(0.0f), hi(0.0f);
  for (km::mesh_renderer* r : gun.get_components_in_children<km::mesh_renderer>(true)) {
    const std::shared_ptr<const km::mesh> m = r->drawn_mesh();
    if (!m) continue;
    const km::transform& at = r->owner().tf();
    for (const km::mesh::vertex& v : m->vertices()) {
      const km::vec3 p = gun.tf().inverse_transform_point(at.transform_point(v.position));
      lo = any ? km::min(lo, p) : p;
      hi = any ? km::max(hi, p) : p;
      any = true;
    }
  }
  if (!any) {
    // Nothing drawn: a hand-sized block stands in, so the gun still falls and lands.
    lo = km::vec3(-0.05f, -0.1f, -0.3f);
    hi = km::vec3(0.05f, 0.1f, 0.3f);
  }
  auto hull = std::make_shared<km::physics::collision_mesh>();
  for (float x : {lo.x, hi.x})
    for (float y : {lo.y, hi.y})
      for (float z : {lo.z, hi.z}) hull->points.emplace_back(x, y, z);
  return hull;
}
}  // namespace

void enemy_damage::on_start() {
  if (!gameController) {
    gameController = find_rail_controller();
  }
  if (Tavix::TVXGameController* c = gameController.get()) {
    // Every match is taken, so the last waypoint that lists this soldier wins.
    for (const km::ref<km::game_object>& wp_obj : c->waypoints) {
      km::game_object* o = wp_obj.get();
      const auto* wp = o != nullptr ? o->get_component<Tavix::TVXWaypoint>() : nullptr;
      if (wp == nullptr || wp->enemies.empty()) continue;
      for (const km::ref<km::game_object>& entry : wp->enemies)
        if (entry.get() == &owner()) my_waypoint = o;
    }
  }
  anim_controller = owner().get_component_in_children<km::animator>(true);
  SetBoneKinematic(true);
}

void enemy_damage::damage_is(float damage_done) {
  if (is_dead) return;
  health_value -= static_cast<int>(damage_done);
  if (blood) km::instantiate(blood, tf().position(), km::identity());
  if (health_value > 0) return;

  is_dead = true;
  died_actions();
  if (km::game_object* sound = find_voice_object()) sound->send_message("play_enemy_die_sound");
  if (Tavix::TVXGameController* c = gameController.get()) c->RemoveElementFromArray(&owner(), false);
  SetBoneKinematic(false);
}

void enemy_damage::died_actions() {
  owner().set_tag(tags::dead_soldier);
  GameManager::soldier_killed += 1;
  drop_gun();
  if (InGameGUI* hud = find_hud()) hud->update_soldier_killed();
  if (km::animator* a = anim_controller.get()) km::eng().destroy(*a);
  invoke("destroy_me", soldier_removal_delay);
}

void enemy_damage::drop_gun() {
  auto* ai = owner().get_component<enemy_attacking_1>();
  km::game_object* gun = ai != nullptr ? ai->gun.get() : nullptr;
  if (gun == nullptr) {
    km::log::error(
        "soldier \"{}\" died without a gun to drop: its template needs an enemy_attacking_1 with \"gun\" set",
        owner().path());
    return;
  }
  // Out of the hand, whose bone turns into a ragdoll body, but still inside the soldier, so it
  // goes when the body is removed.
  if (&gun->tf() != &tf()) gun->tf().set_parent(&tf(), true);
  auto* shape = gun->add_component<km::physics::mesh_collider>();
  shape->set_convex(true);
  shape->set_mesh(hull_of(*gun));
  if (gun->get_component<km::physics::rigid_body>() == nullptr)
    gun->add_component<km::physics::rigid_body>()->set_mass(gun_mass);
}

void enemy_damage::destroy_me() { km::eng().destroy(owner()); }

void enemy_damage::SetBoneKinematic(bool active) {
  for (km::physics::rigid_body* b : owner().get_components_in_children<km::physics::rigid_body>(true))
    b->set_is_kinematic(active);
}

void enemy_damage::die_with_air_strike() {
  damage_is(1000.0f);
  if (explosion) km::instantiate(explosion, tf().position(), km::identity());
}

void enemy_damage::die_with_barrel_explosion() { damage_is(1000.0f); }

void enemy_damage::start_shooting() {
  // The patrol movements are their own components; a soldier may carry either or neither.
  if (km::component* m1 = find_component_named(owner(), "enemy_movement1")) {
    call_handler(*m1, "start_firing");
    if (km::animator* a = anim_controller.get()) a->set_bool("scared_run", true);
  }
  if (km::component* m2 = find_component_named(owner(), "enemy_movement2"))
    if (m2->is_active_and_enabled()) call_handler(*m2, "start_action");
}

}  // namespace kestrelmoor
