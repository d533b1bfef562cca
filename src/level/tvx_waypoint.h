// A stop on the rail: where the player stands, who is spawned there, what can be taken there
// and how the player leaves for the next one.
#pragma once

#include <vector>

#include "platform/animation/animation.h"
#include "platform/content/prefab.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace Tavix {

class TVXHittable;
class TVXPickup;

class TVXWaypoint : public km::behaviour {
  KM_COMPONENT(TVXWaypoint, km::behaviour)
 public:
  TVXWaypoint();

  // Continuations; entry 0 is taken by itself, two or more make a fork the player chooses at.
  std::vector<km::ref<TVXWaypoint>> nextWaypoint;
  bool lookAtWaypoint = false;  // travelling away, face where the next waypoint is
  // Spawn markers; during play each entry becomes the character spawned there, and entries go
  // as characters die or leave.
  std::vector<km::ref<km::game_object>> enemies;
  std::vector<km::ref<km::game_object>> civilians;
  bool waitForEnemies = true;
  bool lookAtEnemies = true;
  float freeLook = 0.0f;  // degrees of free-look turn at a screen edge
  km::ref<TVXHittable> hidingObject;
  std::vector<km::ref<TVXPickup>> pickups;
  float moveDelay = 0.0f;   // seconds between deciding to leave and leaving
  float moveSpeed = 10.0f;  // units per second; grows by moveAcceleration every step
  float moveAcceleration = 0.0f;
  float turnSpeed = 100.0f;  // degrees per second
  km::asset_ref<km::animation_clip> startAnimation;
  km::asset_ref<km::animation_clip> endAnimation;
  km::asset_ref<km::prefab> messageScreen;
  km::event_list specialFunctions;
  float removeEnemiesDelay = 3.0f;  // an authoring value; play never reads it

  // Every waypoint carries a camera for authoring views; play must not draw through it.
  void on_create() override;
};

}  // namespace Tavix
