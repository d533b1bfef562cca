// The opponents' registration table: every component type with its authored and run-time
// fields by their content names, and every operation a message, a delayed call or the runner
// reaches.
#include "opponents/register.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "opponents/civilian.h"
#include "opponents/content_rules.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_bullet_mover.h"
#include "opponents/enemy_damage.h"
#include "opponents/hide_mesh.h"
#include "opponents/tvx_area_of_effect.h"
#include "opponents/tvx_attack_type.h"
#include "opponents/tvx_destroyable.h"
#include "opponents/tvx_enemy.h"
#include "opponents/tvx_enemy_path.h"
#include "opponents/tvx_flier.h"
#include "opponents/tvx_hittable.h"
#include "opponents/tvx_projectile.h"
#include "opponents/tvx_throw.h"
#include "platform/animation/animation.h"
#include "platform/core/log.h"
#include "platform/core/registration_table.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace kestrelmoor {

using namespace Tavix;

namespace {

void register_hit_model() {
  km::type_builder<TVXHittable>()
      .field<&TVXHittable::hitEffect>("hitEffect")
      .field<&TVXHittable::attachHitEffect>("attachHitEffect")
      .field<&TVXHittable::hitFlashColor>("hitFlashColor")
      .internal<&TVXHittable::defaultColor>("defaultColor")
      .field<&TVXHittable::flashObject>("flashObject")
      .internal<&TVXHittable::hitByPlayer>("hitByPlayer")
      // The ray overload is the message; the projectile overload is called directly.
      .message<static_cast<void (TVXHittable::*)(const km::ray_hit&)>(&TVXHittable::HitObject)>("HitObject")
      .message<&TVXHittable::SetHitter>("SetHitter")
      .message<&TVXHittable::FlashObject>("FlashObject");

  km::type_builder<TVXDestroyable>()
      .field<&TVXDestroyable::health>("health")
      .internal<&TVXDestroyable::healthMax>("healthMax")
      .field<&TVXDestroyable::healthBar>("healthBar")
      .field<&TVXDestroyable::deathEffect>("deathEffect")
      .internal<&TVXDestroyable::currentDeathEffect>("currentDeathEffect")
      .internal<&TVXDestroyable::isDead>("isDead")
      .field<&TVXDestroyable::bonus>("bonus")
      .internal<&TVXDestroyable::bonusMultiplier>("bonusMultiplier")
      .field<&TVXDestroyable::itemDrops>("itemDrops")
      .field<&TVXDestroyable::dropOffset>("dropOffset")
      .field<&TVXDestroyable::dropChance>("dropChance")
      .message<&TVXDestroyable::ChangeHealth>("ChangeHealth")
      .message<&TVXDestroyable::Die>("Die")
      .message<&TVXDestroyable::SetBonusMultiplier>("SetBonusMultiplier");

  km::type_builder<TVXAreaOfEffect>()
      .field<&TVXAreaOfEffect::damage>("damage")
      .message<&TVXAreaOfEffect::OnTriggerEnter>(km::physics::trigger_enter_message);

  km::type_builder<TVXProjectile>()
      .internal<&TVXProjectile::currentTarget>("currentTarget")
      .internal<&TVXProjectile::previousPosition>("previousPosition")
      .field<&TVXProjectile::speedRange>("speedRange")
      .field<&TVXProjectile::speed>("speed")
      .field<&TVXProjectile::throwUpwards>("throwUpwards")
      .field<&TVXProjectile::gravityModifier>("gravityModifier")
      .field<&TVXProjectile::hitArea>("hitArea")
      .field<&TVXProjectile::damage>("damage")
      .field<&TVXProjectile::hurtEffect>("hurtEffect")
      .field<&TVXProjectile::hitEffect>("hitEffect")
      .internal<&TVXProjectile::shotByPlayer>("shotByPlayer");

  km::type_builder<TVXThrow>()
      .field<&TVXThrow::throwPower>("throwPower")
      .field<&TVXThrow::throwAtStart>("throwAtStart")
      .message<&TVXThrow::Throw>("Throw");
}

void register_rail_enemies() {
  km::type_builder<TVXEnemy>()
      .field<&TVXEnemy::enemyBody>("enemyBody")
      .field<&TVXEnemy::enemyHead>("enemyHead")
      .field<&TVXEnemy::muzzles>("muzzles")
      .field<&TVXEnemy::isSpawned>("isSpawned")
      .field<&TVXEnemy::spawnEffect>("spawnEffect")
      .field<&TVXEnemy::attackDelayRange>("attackDelayRange")
      .internal<&TVXEnemy::attackDelayCount>("attackDelayCount")
      .field<&TVXEnemy::attackTypes>("attackTypes")
      .internal<&TVXEnemy::currentAttack>("currentAttack")
      .internal<&TVXEnemy::isAttacking>("isAttacking")
      .field<&TVXEnemy::randomAttackType>("randomAttackType")
      .message<&TVXEnemy::ExecuteAttack>("ExecuteAttack")
      .message<&TVXEnemy::EnemyDead>("EnemyDead")
      .message<&TVXEnemy::CloseDistance>("CloseDistance")
      .message<&TVXEnemy::SetHitter>("SetHitter");

  km::type_builder<TVXAttackType>()
      .field<&TVXAttackType::attackAnimation>("attackAnimation")
      .field<&TVXAttackType::projectile>("projectile")
      .field<&TVXAttackType::attackDamage>("attackDamage")
      .field<&TVXAttackType::attackRange>("attackRange")
      .field<&TVXAttackType::attackSpeed>("attackSpeed")
      .field<&TVXAttackType::hurtEffect>("hurtEffect");

  km::type_builder<TVXEnemyPath>()
      .field<&TVXEnemyPath::pathPoints>("pathPoints")
      .field<&TVXEnemyPath::moveSpeed>("moveSpeed")
      .field<&TVXEnemyPath::moveDelayRange>("moveDelayRange")
      .field<&TVXEnemyPath::loopPath>("loopPath")
      .field<&TVXEnemyPath::pingpongPath>("pingpongPath")
      .field<&TVXEnemyPath::direction>("direction")
      .internal<&TVXEnemyPath::currentPathPoint>("currentPathPoint")
      .internal<&TVXEnemyPath::moveDelayCount>("moveDelayCount")
      .internal<&TVXEnemyPath::isMoving>("isMoving")
      .internal<&TVXEnemyPath::startPosition>("startPosition")
      .message<&TVXEnemyPath::MoveToTarget>("MoveToTarget");

  km::type_builder<TVXFlier>()
      .field<&TVXFlier::flyingAreaCenter>("flyingAreaCenter")
      .field<&TVXFlier::flyingAreaSize>("flyingAreaSize")
      .field<&TVXFlier::moveDelayRange>("moveDelayRange")
      .field<&TVXFlier::moveSpeed>("moveSpeed")
      .internal<&TVXFlier::moveTarget>("moveTarget")
      .internal<&TVXFlier::isMoving>("isMoving")
      .internal<&TVXFlier::moveDelayCount>("moveDelayCount")
      .internal<&TVXFlier::startPosition>("startPosition")
      .message<&TVXFlier::MoveToTarget>("MoveToTarget");
}

void register_soldiers() {
  km::type_builder<enemy_attacking_1>()
      .internal<&enemy_attacking_1::bulletDamage>("bulletDamage")
      .field<&enemy_attacking_1::stand>("stand")
      .field<&enemy_attacking_1::crouch>("crouch")
      .field<&enemy_attacking_1::prone>("prone")
      .field<&enemy_attacking_1::gun>("gun")
      .field<&enemy_attacking_1::speed>("speed")
      .field<&enemy_attacking_1::fire_rate_min>("fire_rate_min")
      .field<&enemy_attacking_1::fire_rate_max>("fire_rate_max")
      .field<&enemy_attacking_1::objToFocusOn>("objToFocusOn")
      .field<&enemy_attacking_1::objToTarget>("objToTarget")
      .field<&enemy_attacking_1::anim_controller>("anim_controller")
      .field<&enemy_attacking_1::bullet>("bullet")
      .field<&enemy_attacking_1::bullet_fire_pos>("bullet_fire_pos")
      .field<&enemy_attacking_1::muzzle>("muzzle")
      .internal<&enemy_attacking_1::player>("player")
      .internal<&enemy_attacking_1::cover_point>("cover_point")
      .internal<&enemy_attacking_1::destination>("destination")
      .internal<&enemy_attacking_1::can_run>("can_run")
      .internal<&enemy_attacking_1::can_walk>("can_walk")
      .internal<&enemy_attacking_1::can_shoot>("can_shoot")
      .internal<&enemy_attacking_1::pacing_goal>("pacing_goal")
      .internal<&enemy_attacking_1::start_position>("start_position")
      .message<&enemy_attacking_1::SaveNextPosition>("SaveNextPosition")
      .message<&enemy_attacking_1::StartMovingToTheDesiredPostition>("StartMovingToTheDesiredPostition")
      .message<&enemy_attacking_1::DecideBehavior>("DecideBehavior")
      .message<&enemy_attacking_1::next_pos_is>("next_pos_is")
      .message<&enemy_attacking_1::InitialShootAfterSomeTime>("InitialShootAfterSomeTime")
      .message<&enemy_attacking_1::shoot>("shoot")
      .message<&enemy_attacking_1::turnmuzzleoff>("turnmuzzleoff");

  km::type_builder<enemy_damage>()
      .internal<&enemy_damage::health_value>("health_value")
      .internal<&enemy_damage::is_dead>("is_dead")
      .internal<&enemy_damage::my_waypoint>("my_waypoint")
      .field<&enemy_damage::blood>("blood")
      .field<&enemy_damage::explosion>("explosion")
      .internal<&enemy_damage::anim_controller>("anim_controller")
      .message<&enemy_damage::damage_is>("damage_is")
      .message<&enemy_damage::die_with_air_strike>("die_with_air_strike")
      .message<&enemy_damage::die_with_barrel_explosion>("die_with_barrel_explosion")
      .message<&enemy_damage::start_shooting>("start_shooting")
      .message<&enemy_damage::turn_hudd_off>("turn_hudd_off")
      .message<&enemy_damage::my_spawn_id>("my_spawn_id")
      .message<&enemy_damage::golden_shot_stop_navmesh_agent>("golden_shot_stop_navmesh_agent")
      .message<&enemy_damage::SetBoneKinematic>("SetBoneKinematic")
      .message<&enemy_damage::died_actions>("died_actions")
      .message<&enemy_damage::destroy_me>("destroy_me");

  km::type_builder<enemy_bullet_mover>()
      .field<&enemy_bullet_mover::target>("target")
      .field<&enemy_bullet_mover::damage>("damage")
      .field<&enemy_bullet_mover::is_rocket>("is_rocket")
      .field<&enemy_bullet_mover::hit_radius>("hit_radius")
      .internal<&enemy_bullet_mover::player>("player")
      .message<&enemy_bullet_mover::OnTriggerEnter>(km::physics::trigger_enter_message);
}

void register_civilians() {
  km::type_builder<Civilian>()
      .field<&Civilian::sound>("sound")
      .field<&Civilian::death_sound>("death_sound")
      .field<&Civilian::objToFocusOn>("objToFocusOn")
      .field<&Civilian::objToTarget>("objToTarget")
      .field<&Civilian::speed>("speed")
      .internal<&Civilian::spawn_point>("spawn_point")
      .internal<&Civilian::destination>("destination")
      .internal<&Civilian::can_move>("can_move")
      .internal<&Civilian::can_stay_still>("can_stay_still")
      .internal<&Civilian::is_backing>("is_backing")
      .message<&Civilian::SetTarget>("SetTarget")
      .message<&Civilian::start_moving>("start_moving")
      .message<&Civilian::die>("die")
      .message<&Civilian::SetBoneKinematic>("SetBoneKinematic")
      .message<&Civilian::go_back_to_crawling>("go_back_to_crawling");

  km::type_builder<HideMesh>()
      .field<&HideMesh::meshes>("meshes")
      .message<&HideMesh::HideTheMesh>("HideTheMesh")
      .message<&HideMesh::ShowTheMesh>("ShowTheMesh");
}

}  // namespace

static constinit km::registration_table types_table;

void register_opponents_types() {
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  install_opponents_content_rules();
  register_hit_model();
  register_rail_enemies();
  register_soldiers();
  register_civilians();
}

void unregister_opponents_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
