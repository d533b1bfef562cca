// The opponents' registration table: every component type with its authored and run-time
// fields by their content names, and every operation a message, a delayed call or the runner
// reaches.
#include "opponents/register.h"

#include "level/tvx_game_controller.h"
#include "level/tvx_player.h"
#include "opponents/air_strike_movement.h"
#include "opponents/bird_movement_1.h"
#include "opponents/civilian.h"
#include "opponents/class_of_trans.h"
#include "opponents/content_rules.h"
#include "opponents/dest_positions.h"
#include "opponents/enemy_attacking_1.h"
#include "opponents/enemy_bullet_mover.h"
#include "opponents/enemy_controller.h"
#include "opponents/enemy_damage.h"
#include "opponents/enemy_damage_manager.h"
#include "opponents/enemy_effect_controller.h"
#include "opponents/enemy_movement1.h"
#include "opponents/enemy_movement2.h"
#include "opponents/enemy_properties.h"
#include "opponents/enemy_rocket_blast.h"
#include "opponents/enemy_spawner.h"
#include "opponents/enemy_weapon_controller.h"
#include "opponents/health_bar_controller.h"
#include "opponents/heli_controller.h"
#include "opponents/hide_mesh.h"
#include "opponents/humvee_controller.h"
#include "opponents/on_barrel_explode.h"
#include "opponents/position_distributor.h"
#include "opponents/scatter_parts.h"
#include "opponents/spawner.h"
#include "opponents/target_properties.h"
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
#include "platform/ui/graphic.h"
#include "sniper/in_game_gui.h"

namespace kestrelmoor {

using namespace Tavix;

namespace {

// The template arguments are member pointers; the strings are the names that content and messages
// use. Renaming a C++ member without its entry stops the build, but a changed string still
// compiles and the old name is simply no longer registered. Treat the strings as fixed once
// content or a send_message call relies on them.
void register_hit_model() {
  // HitObject is overloaded, so a plain member pointer would be ambiguous; the static_cast picks
  // the overload that takes a const km::ray_hit&. Adding another overload leaves this entry valid,
  // while changing that parameter type breaks the cast at compile time. defaultColor and
  // hitByPlayer are run-time state and go in as internal, next to the authored flash settings.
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

  // health is authored while healthMax is internal, so content sets the first and the second is
  // left to run time. deathEffect and currentDeathEffect are split in the same way; swapping the
  // two kinds of entry would offer state as a setting.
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

  // The message name comes from the physics constant and not from a literal, so the handler
  // follows the constant if its text changes. enemy_bullet_mover and enemy_controller register
  // their OnTriggerEnter in the same way; a hand-typed name could drift away from it.
  km::type_builder<TVXAreaOfEffect>()
      .field<&TVXAreaOfEffect::damage>("damage")
      .message<&TVXAreaOfEffect::OnTriggerEnter>(km::physics::trigger_enter_message);

  // This chain lists no message, so a projectile is driven by direct calls and not by name.
  // currentTarget, previousPosition and shotByPlayer are its run-time part; speedRange and speed
  // are two separate authored entries.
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

  // Throw is reachable by name, so another object can trigger it without including this class.
  // Both fields are authored, and the chain lists no run-time state.
  km::type_builder<TVXThrow>()
      .field<&TVXThrow::throwPower>("throwPower")
      .field<&TVXThrow::throwAtStart>("throwAtStart")
      .message<&TVXThrow::Throw>("Throw");
}

// TVXEnemyPath and TVXFlier both answer MoveToTarget, so renaming that message in one chain would
// split a send that can address either of them.
void register_rail_enemies() {
  // SetHitter is a message of TVXHittable too; the two strings have to stay equal for one send to
  // suit either component. isSpawned is authored although it reads like state, while
  // attackDelayCount, currentAttack and isAttacking are internal.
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

  // Pure data as far as the table goes: six authored values, with no run-time entry and no
  // message.
  km::type_builder<TVXAttackType>()
      .field<&TVXAttackType::attackAnimation>("attackAnimation")
      .field<&TVXAttackType::projectile>("projectile")
      .field<&TVXAttackType::attackDamage>("attackDamage")
      .field<&TVXAttackType::attackRange>("attackRange")
      .field<&TVXAttackType::attackSpeed>("attackSpeed")
      .field<&TVXAttackType::hurtEffect>("hurtEffect");

  // moveDelayRange is the authored entry and moveDelayCount the run-time one beside it, a pair
  // that TVXFlier has as well. loopPath and pingpongPath are independent entries, so the table
  // does not stop content from setting both.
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

  // Content supplies the flying area, the delay range and the speed. The target, the start
  // position, the delay count and the moving flag are internal, as they describe a flight in
  // progress.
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

// Some message names here come back further down: damage_is, start_shooting and my_spawn_id are
// each registered for other components as well, so a sender needs the name and not the class.
// Change such a name in each chain that lists it and at each place that sends it.
void register_soldiers() {
  // next_pos_is is a message here, whereas enemy_movement2 has a method of the same name that
  // position_distributor calls directly and that its chain does not list.
  // StartMovingToTheDesiredPostition is registered with the spelling of its member, and a sender
  // has to use exactly that string.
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

  // on_barrel_explode sends two of these by name: die_with_barrel_explosion, without a value, to
  // soldiers close to the barrel, and damage_is with the float 50 to those farther out. Both sends
  // use dont_require_receiver, so a string changed here alone would leave soldiers unhurt without
  // being reported as a missing receiver.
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

  // damage is an authored field here, while heli_controller, humvee_controller and
  // enemy_controller register a message called damage. The name alone does not tell which kind of
  // entry it is, so check the chain before sending it.
  km::type_builder<enemy_bullet_mover>()
      .field<&enemy_bullet_mover::target>("target")
      .field<&enemy_bullet_mover::damage>("damage")
      .field<&enemy_bullet_mover::is_rocket>("is_rocket")
      .field<&enemy_bullet_mover::hit_radius>("hit_radius")
      .internal<&enemy_bullet_mover::player>("player")
      .message<&enemy_bullet_mover::OnTriggerEnter>(km::physics::trigger_enter_message);
}

void register_civilians() {
  // SetBoneKinematic is registered for enemy_damage too, so the same send suits a civilian and a
  // soldier carrying that component. can_move, can_stay_still and is_backing are run-time state
  // and not authored settings.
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

  // Both operations are listed so that other objects can hide and show the character by name.
  // meshes is authored, so a visible part that content leaves out of the list is not known to this
  // component.
  km::type_builder<HideMesh>()
      .field<&HideMesh::meshes>("meshes")
      .message<&HideMesh::HideTheMesh>("HideTheMesh")
      .message<&HideMesh::ShowTheMesh>("ShowTheMesh");
}

void register_patrols() {
  // humvee_controller::on_start indexes trasn with its spawn id, so the order of the authored list
  // decides which vehicle goes where. The spelling is the content name; correcting the string
  // alone would separate it from the content that uses it.
  km::type_builder<class_of_trans>().field<&class_of_trans::trasn>("trasn");

  // Three authored values with no message and no state. The table does not tie
  // pillar_new_destination to is_pillar, so content can fill in either without the other.
  km::type_builder<target_properties>()
      .field<&target_properties::is_blocker>("is_blocker")
      .field<&target_properties::is_pillar>("is_pillar")
      .field<&target_properties::pillar_new_destination>("pillar_new_destination");

  // The taken-flags and attacking_pos are not listed: on_create clears the former and copies the
  // latter from dest_positions. The two get_random functions take a pointer to the asking soldier
  // and are not messages, while both release functions take a plain index that a message can
  // carry. Releasing an index outside the list, -1 included, does nothing.
  km::type_builder<position_distributor>()
      .field<&position_distributor::wandering_pos>("wandering_pos")
      .message<&position_distributor::release_wand_pos>("release_wand_pos")
      .message<&position_distributor::release_attacking_pos>("release_attacking_pos");

  // dest_pos is the list that position_distributor copies in on_create, so points changed
  // afterwards do not reach that copy. release_attacking_pos is a different message: it works on
  // the distributor's own flags.
  km::type_builder<dest_positions>()
      .field<&dest_positions::dest_pos>("dest_pos")
      .message<&dest_positions::release_firing_pos>("release_firing_pos");

  // anim is the one authored entry; the other fields are run-time state. position_distributor
  // hands over a point and its index by calling set_next_firing_pos directly, so that method is
  // not in the chain. start_firing is registered for enemy_weapon_controller as well, which makes
  // it a shared message name.
  km::type_builder<enemy_movement1>()
      .field<&enemy_movement1::anim>("anim")
      .internal<&enemy_movement1::damage>("damage")
      .internal<&enemy_movement1::distributor>("distributor")
      .internal<&enemy_movement1::firing_points>("firing_points")
      .internal<&enemy_movement1::player>("player")
      .internal<&enemy_movement1::wander_point>("wander_point")
      .internal<&enemy_movement1::wander_index>("wander_index")
      .internal<&enemy_movement1::firing_point>("firing_point")
      .internal<&enemy_movement1::firing_index>("firing_index")
      .internal<&enemy_movement1::wander_target>("wander_target")
      .internal<&enemy_movement1::firing_target>("firing_target")
      .internal<&enemy_movement1::stop_next_pos>("stop_next_pos")
      .internal<&enemy_movement1::seeing_around>("seeing_around")
      .internal<&enemy_movement1::is_soldier_dead>("is_soldier_dead")
      .internal<&enemy_movement1::is_firing_mode_already_on>("is_firing_mode_already_on")
      .internal<&enemy_movement1::crouching>("crouching")
      .internal<&enemy_movement1::firing_mode_activated>("firing_mode_activated")
      .internal<&enemy_movement1::altering_look_here_there>("altering_look_here_there")
      .internal<&enemy_movement1::pillar_bool>("pillar_bool")
      .internal<&enemy_movement1::pillar_check>("pillar_check")
      .internal<&enemy_movement1::one_time>("one_time")
      .internal<&enemy_movement1::firsttime_look_towards_player_bool>("firsttime_look_towards_player_bool")
      .internal<&enemy_movement1::fifteen_times>("fifteen_times")
      .internal<&enemy_movement1::fifteen_times_pillar>("fifteen_times_pillar")
      .message<&enemy_movement1::start_firing>("start_firing")
      .message<&enemy_movement1::move_next_target>("move_next_target")
      .message<&enemy_movement1::move_firing_positions>("move_firing_positions")
      .message<&enemy_movement1::stop_nav_mesh>("stop_nav_mesh")
      .message<&enemy_movement1::golden_shot_stop_navmesh_agent>("golden_shot_stop_navmesh_agent");

  // position_distributor calls next_pos_is and no_free_point on this type directly, and neither is
  // listed; sending next_pos_is by name therefore does not reach this component, though it does
  // reach enemy_attacking_1. is_chukanna and is_hitted are registered as their members are spelled
  // and have to stay so for lookups by name.
  km::type_builder<enemy_movement2>()
      .field<&enemy_movement2::anim_controller>("anim_controller")
      .internal<&enemy_movement2::distributor>("distributor")
      .internal<&enemy_movement2::damage>("damage")
      .internal<&enemy_movement2::mover_pos_number>("mover_pos_number")
      .internal<&enemy_movement2::target_point>("target_point")
      .internal<&enemy_movement2::is_normal_moving>("is_normal_moving")
      .internal<&enemy_movement2::current_state_name>("current_state_name")
      .internal<&enemy_movement2::waiting_end_state>("waiting_end_state")
      .internal<&enemy_movement2::wait_for_anim_start>("wait_for_anim_start")
      .internal<&enemy_movement2::is_chukanna>("is_chukanna")
      .internal<&enemy_movement2::is_hitted>("is_hitted")
      .internal<&enemy_movement2::golden_bullet_start>("golden_bullet_start")
      .message<&enemy_movement2::start_action>("start_action")
      .message<&enemy_movement2::request_for_next_pos>("request_for_next_pos")
      .message<&enemy_movement2::move_to_next_pos>("move_to_next_pos")
      .message<&enemy_movement2::play_idle_anim>("play_idle_anim")
      .message<&enemy_movement2::check_end_state>("check_end_state")
      .message<&enemy_movement2::start_movement>("start_movement")
      .message<&enemy_movement2::hit_play_2>("hit_play_2")
      .message<&enemy_movement2::stop_movement>("stop_movement")
      .message<&enemy_movement2::release_position>("release_position");
}

void register_waves() {
  // Class-wide values belong to no single object, so the class registers them itself, apart from
  // the per-object chain that follows. The call sits behind the check in register_opponents_types,
  // so a repeated registration does not run it again.
  enemy_spawner::register_statics();
  // number_of_waves and max_number_of_waves are authored, while max_waves, max_of_wave and
  // current_wave are internal despite the similar names. Take care which group a new counter
  // joins: a field entry offers it to content, an internal one marks it as state.
  km::type_builder<enemy_spawner>()
      .field<&enemy_spawner::number_of_waves>("number_of_waves")
      .field<&enemy_spawner::max_number_of_waves>("max_number_of_waves")
      .field<&enemy_spawner::number_of_helis>("number_of_helis")
      .field<&enemy_spawner::number_of_humvees>("number_of_humvees")
      .field<&enemy_spawner::soldier_prefab>("soldier_prefab")
      .field<&enemy_spawner::humvee_prefab>("humvee_prefab")
      .field<&enemy_spawner::heli_prefab>("heli_prefab")
      .internal<&enemy_spawner::waves_completed>("waves_completed")
      .internal<&enemy_spawner::level_number>("level_number")
      .internal<&enemy_spawner::current_wave>("current_wave")
      .internal<&enemy_spawner::max_waves>("max_waves")
      .internal<&enemy_spawner::max_of_wave>("max_of_wave")
      .internal<&enemy_spawner::number_to_generate>("number_to_generate")
      .internal<&enemy_spawner::start_rand>("start_rand")
      .internal<&enemy_spawner::start_count>("start_count")
      .internal<&enemy_spawner::min_enemies>("min_enemies")
      .internal<&enemy_spawner::can_gen_enemies>("can_gen_enemies")
      .internal<&enemy_spawner::humvee_rand_pos>("humvee_rand_pos")
      .internal<&enemy_spawner::humvee_generated>("humvee_generated")
      .internal<&enemy_spawner::ran_heli_start_pos>("ran_heli_start_pos")
      .internal<&enemy_spawner::heli_generated>("heli_generated")
      .message<&enemy_spawner::make_heli>("make_heli")
      .message<&enemy_spawner::make_humvee>("make_humvee")
      .message<&enemy_spawner::invoke_humvees>("invoke_humvees")
      .message<&enemy_spawner::invoke_heli>("invoke_heli");

  // total_health and my_pos_id are internal and start from the class defaults, 24 and -1; the id
  // arrives through the my_spawn_id message. The collision handler takes its name from the physics
  // constant. frame_counter is not registered, and the private crash_on_ground and stop_rotors
  // cannot be reached by name.
  km::type_builder<heli_controller>()
      .field<&heli_controller::tutorial_material>("tutorial_material")
      .field<&heli_controller::Explosion>("Explosion")
      .field<&heli_controller::pilot>("pilot")
      .field<&heli_controller::weapon>("weapon")
      .field<&heli_controller::air_strike_explosion>("air_strike_explosion")
      .internal<&heli_controller::player>("player")
      .internal<&heli_controller::flying>("flying")
      .internal<&heli_controller::need_rotation>("need_rotation")
      .internal<&heli_controller::is_destroyed>("is_destroyed")
      .internal<&heli_controller::total_health>("total_health")
      .internal<&heli_controller::my_pos_id>("my_pos_id")
      .internal<&heli_controller::destination>("destination")
      .message<&heli_controller::my_spawn_id>("my_spawn_id")
      .message<&heli_controller::damage>("damage")
      .message<&heli_controller::explode>("explode")
      .message<&heli_controller::OnCollisionEnter>(km::physics::collision_enter_message);

  // The id message is set_spawn_id here but my_spawn_id for the helicopter, so code that spawns
  // both has to send the matching name to each. destination is a position in this class and an
  // object reference in heli_controller, although the entries look alike. frame_counter and the
  // private route_ are not registered.
  km::type_builder<humvee_controller>()
      .field<&humvee_controller::weapon>("weapon")
      .field<&humvee_controller::destroyed_car>("destroyed_car")
      .field<&humvee_controller::air_strike_explosion>("air_strike_explosion")
      .internal<&humvee_controller::is_moving>("is_moving")
      .internal<&humvee_controller::stopping_distance>("stopping_distance")
      .internal<&humvee_controller::is_destroyed>("is_destroyed")
      .internal<&humvee_controller::total_health>("total_health")
      .internal<&humvee_controller::my_pos_id>("my_pos_id")
      .internal<&humvee_controller::destination>("destination")
      .message<&humvee_controller::set_spawn_id>("set_spawn_id")
      .message<&humvee_controller::damage>("damage")
      .message<&humvee_controller::explode>("explode");

  // humvee_controller sends start_firing to its weapon object when it arrives, or at once when it
  // has no end point, and that string has to match the entry here. fire_rate is authored, while
  // simple_fire_rate and rocket_fire_rate are internal, so content tunes the first and not the
  // other two.
  km::type_builder<enemy_weapon_controller>()
      .field<&enemy_weapon_controller::fire_rate>("fire_rate")
      .field<&enemy_weapon_controller::min_distance>("min_distance")
      .field<&enemy_weapon_controller::bullet>("bullet")
      .field<&enemy_weapon_controller::rocket>("rocket")
      .field<&enemy_weapon_controller::bullet_pos>("bullet_pos")
      .field<&enemy_weapon_controller::has_rocket>("has_rocket")
      .field<&enemy_weapon_controller::is_heli>("is_heli")
      .internal<&enemy_weapon_controller::aim_point>("aim_point")
      .internal<&enemy_weapon_controller::can_fire>("can_fire")
      .internal<&enemy_weapon_controller::simple_fire_rate>("simple_fire_rate")
      .internal<&enemy_weapon_controller::rocket_fire_rate>("rocket_fire_rate")
      .internal<&enemy_weapon_controller::fire_rocket_on>("fire_rocket_on")
      .internal<&enemy_weapon_controller::number_of_fire>("number_of_fire")
      .internal<&enemy_weapon_controller::bullet_counter>("bullet_counter")
      .message<&enemy_weapon_controller::start_firing>("start_firing")
      .message<&enemy_weapon_controller::shoot>("shoot");

  // Active is registered as a message and not as a field, although it reads like a flag; shown is
  // the run-time entry of this chain.
  km::type_builder<enemy_rocket_blast>()
      .field<&enemy_rocket_blast::explosion>("explosion")
      .internal<&enemy_rocket_blast::shown>("shown")
      .message<&enemy_rocket_blast::show_explosion>("show_explosion")
      .message<&enemy_rocket_blast::Active>("Active");

  // Five authored entries without state or messages. Radiun is spelled as its member is, and
  // content has to use the same string.
  km::type_builder<Spawner>()
      .field<&Spawner::ObjectSpawn>("ObjectSpawn")
      .field<&Spawner::parent>("parent")
      .field<&Spawner::TimeSpawn>("TimeSpawn")
      .field<&Spawner::ObjectCount>("ObjectCount")
      .field<&Spawner::Radiun>("Radiun");
}

void register_explosives() {
  // Both distances are internal, so a barrel starts from the class defaults of 15 and 25 metres.
  // The tests are strict: a soldier at 14.9 dies, one at 15 or 24.9 is wounded, one at 25 is
  // untouched. A shot has to go through explode_barrel, which holds the exploded guard and shows
  // the wreck and the fire; check_and_strike is the delayed half that it starts under the same
  // name.
  km::type_builder<on_barrel_explode>()
      .field<&on_barrel_explode::wreck>("wreck")
      .field<&on_barrel_explode::fire_particles>("fire_particles")
      .internal<&on_barrel_explode::min_explode_distance>("min_explode_distance")
      .internal<&on_barrel_explode::max_explode_distance>("max_explode_distance")
      .internal<&on_barrel_explode::exploded>("exploded")
      .message<&on_barrel_explode::explode_barrel>("explode_barrel")
      .message<&on_barrel_explode::check_and_strike>("check_and_strike");

  // The five fields are all run-time state, so content carries no settings for this component.
  // make_runable and destroy_all_enemies are the names by which other code can drive it.
  km::type_builder<air_strike_movement>()
      .internal<&air_strike_movement::player>("player")
      .internal<&air_strike_movement::start_position>("start_position")
      .internal<&air_strike_movement::final_position>("final_position")
      .internal<&air_strike_movement::can_move>("can_move")
      .internal<&air_strike_movement::call_destruction>("call_destruction")
      .message<&air_strike_movement::make_runable>("make_runable")
      .message<&air_strike_movement::destroy_all_enemies>("destroy_all_enemies");

  // There is no message, so nothing can trigger this component by name. minimumForce and
  // maximumForce are entered independently, and the table does not keep the first below the
  // second.
  km::type_builder<ScatterParts>()
      .field<&ScatterParts::x>("x")
      .field<&ScatterParts::y>("y")
      .field<&ScatterParts::z>("z")
      .field<&ScatterParts::minimumForce>("minimumForce")
      .field<&ScatterParts::maximumForce>("maximumForce")
      .field<&ScatterParts::partsToScatter>("partsToScatter");
}

void register_shooters() {
  // firing_points is registered as dest_positions, so here the string differs from the member and
  // a lookup by the member's name would miss it. my_pos_id is authored, unlike in the two
  // vehicles, where it is internal. damage and damage_is are separate messages; the barrel sends
  // damage_is. is_dead and is_soldier_dead are separate entries as well, so code that inspects one
  // does not see the other.
  km::type_builder<enemy_controller>()
      .field<&enemy_controller::animations>("animations")
      .field<&enemy_controller::anim>("anim")
      .field<&enemy_controller::bullet>("bullet")
      .field<&enemy_controller::bullet_fire_pos>("bullet_fire_pos")
      .field<&enemy_controller::blood>("blood")
      .field<&enemy_controller::blood_ins_pos>("blood_ins_pos")
      .field<&enemy_controller::air_strike_explosion>("air_strike_explosion")
      .field<&enemy_controller::arrow_ptr>("arrow_ptr")
      .field<&enemy_controller::health_dis_contrl>("health_dis_contrl")
      .field<&enemy_controller::is_paratrooper>("is_paratrooper")
      .field<&enemy_controller::parachute_obj>("parachute_obj")
      .field<&enemy_controller::my_pos_id>("my_pos_id")
      .internal<&enemy_controller::player>("player")
      .internal<&enemy_controller::player_position>("player_position")
      .internal<&enemy_controller::main_camera>("main_camera")
      .internal<&enemy_controller::firing_points>("dest_positions")
      .internal<&enemy_controller::is_running>("is_running")
      .internal<&enemy_controller::current_animation>("current_animation")
      .internal<&enemy_controller::is_dead>("is_dead")
      .internal<&enemy_controller::is_soldier_dead>("is_soldier_dead")
      .internal<&enemy_controller::is_landing>("is_landing")
      .internal<&enemy_controller::landing_point>("landing_point")
      .internal<&enemy_controller::health_value>("health_value")
      .internal<&enemy_controller::bullet_count>("bullet_count")
      .internal<&enemy_controller::hud>("hud")
      .internal<&enemy_controller::body>("body")
      .message<&enemy_controller::start_shooting>("start_shooting")
      .message<&enemy_controller::my_spawn_id>("my_spawn_id")
      .message<&enemy_controller::damage_is>("damage_is")
      .message<&enemy_controller::damage>("damage")
      .message<&enemy_controller::explode>("explode")
      .message<&enemy_controller::die_with_air_strike>("die_with_air_strike")
      .message<&enemy_controller::start_shooting_paraTrooper>("start_shooting_paraTrooper")
      .message<&enemy_controller::died_actions>("died_actions")
      .message<&enemy_controller::destroy_me>("destroy_me")
      .message<&enemy_controller::OnTriggerEnter>(km::physics::trigger_enter_message);

  // fg_object is authored and has to be assigned in content, while own_image is internal.
  // change_health lets other objects update the bar by name, without including this class.
  km::type_builder<health_bar_controller>()
      .field<&health_bar_controller::fg_object>("fg_object")
      .internal<&health_bar_controller::own_image>("own_image")
      .message<&health_bar_controller::change_health>("change_health");

  // One of three types in this table that take damage_is, next to enemy_damage and
  // enemy_controller. Its total_health is authored, in contrast to the vehicles, which register
  // theirs as internal.
  km::type_builder<enemy_damage_manager>()
      .field<&enemy_damage_manager::total_health>("total_health")
      .message<&enemy_damage_manager::damage_is>("damage_is");

  // my_spawn_id is the message that enemy_damage, enemy_controller and heli_controller answer too;
  // humvee_controller is the one with set_spawn_id. The field itself is called my_id, so the field
  // and the message go by different names.
  km::type_builder<enemy_properties>().field<&enemy_properties::my_id>("my_id").message<&enemy_properties::my_spawn_id>(
      "my_spawn_id");
}

void register_birds() {
  // The speeds, damping and kill_duration are authored; progress along the way points and through
  // the kill is internal. way_points is internal as well, so the list is run-time data and not
  // assigned in content. start_shooting is shared with enemy_damage and enemy_controller.
  km::type_builder<bird_movement_1>()
      .field<&bird_movement_1::animations>("animations")
      .field<&bird_movement_1::anim>("anim")
      .field<&bird_movement_1::speed>("speed")
      .field<&bird_movement_1::chasing_speed>("chasing_speed")
      .field<&bird_movement_1::damping>("damping")
      .field<&bird_movement_1::kill_duration>("kill_duration")
      .internal<&bird_movement_1::way_points>("way_points")
      .internal<&bird_movement_1::current_index>("current_index")
      .internal<&bird_movement_1::current_target>("current_target")
      .internal<&bird_movement_1::animation_number>("animation_number")
      .internal<&bird_movement_1::is_moving>("is_moving")
      .internal<&bird_movement_1::attack_mode>("attack_mode")
      .internal<&bird_movement_1::is_effect_called>("is_effect_called")
      .internal<&bird_movement_1::final_target>("final_target")
      .internal<&bird_movement_1::kill_the_player>("kill_the_player")
      .internal<&bird_movement_1::killing_progress>("killing_progress")
      .internal<&bird_movement_1::player_killed>("player_killed")
      .internal<&bird_movement_1::kill_start_position>("kill_start_position")
      .internal<&bird_movement_1::player>("player")
      .message<&bird_movement_1::start_shooting>("start_shooting")
      .message<&bird_movement_1::start_killing_player>("start_killing_player")
      .message<&bird_movement_1::next_pt>("next_pt")
      .message<&bird_movement_1::get_trans_container>("get_trans_container");

  // fade_in_object is the one authored reference; player, touch_look, fade and bird_anim are
  // run-time entries. The capital in Wait_for_effect_disable is part of the message name and has
  // to be sent that way.
  km::type_builder<enemy_effect_controller>()
      .field<&enemy_effect_controller::fade_in_object>("fade_in_object")
      .internal<&enemy_effect_controller::player>("player")
      .internal<&enemy_effect_controller::touch_look>("touch_look")
      .internal<&enemy_effect_controller::fade>("fade")
      .internal<&enemy_effect_controller::bird_anim>("bird_anim")
      .message<&enemy_effect_controller::start_the_effect>("start_the_effect")
      .message<&enemy_effect_controller::Wait_for_effect_disable>("Wait_for_effect_disable")
      .message<&enemy_effect_controller::end_the_effect>("end_the_effect");
}

}  // namespace

// constinit makes the compiler reject a dynamic initializer, so the table is ready before static
// constructors run, and registration does not depend on the order in which source files are
// initialised. static keeps it private to this file, which leaves the two functions below as its
// users.
static constinit km::registration_table types_table;

// A repeated call while the types are registered returns before a builder runs, so callers need
// not keep track of who came first. A new component type needs a chain in one of the register_
// functions above; a new register_ function needs a call here too, because the unnamed namespace
// hides it from other source files.
void register_opponents_types() {
  // The builder chains are not handed types_table; they run while fill is in scope. Keep the
  // register_ calls inside this function and after the check, and keep fill a named object, since
  // a temporary would be gone before the first chain runs.
  km::registration_table::filling fill(types_table);
  if (!fill) return;  // registered already
  // Placed after the check, so a repeated call does not install the rules a second time.
  install_opponents_content_rules();
  register_hit_model();
  register_rail_enemies();
  register_soldiers();
  register_civilians();
  register_patrols();
  // This call does more than add types: it also registers the spawner's class-wide values.
  register_waves();
  register_explosives();
  register_shooters();
  register_birds();
}

// Works on the same table that register_opponents_types filled and names no type itself, so a
// chain added above needs no matching line here.
void unregister_opponents_types() { types_table.unregister_types(); }

}  // namespace kestrelmoor
