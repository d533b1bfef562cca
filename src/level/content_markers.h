// Components that only carry data for the level content and its editor: the surface kind of a
// scene object, an editor sphere, wave and point bookkeeping, and a target that says it was hit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace kestrelmoor {

enum class MaterialTypeEnum : std::uint8_t {
  Plaster = 0,
  Metall = 1,
  Folliage = 2,
  Rock = 3,
  Wood = 4,
  Brick = 5,
  Concrete = 6,
  Dirt = 7,
  Glass = 8,
  Water = 9,
};

// The surface kind of its object.
class MaterialType : public km::component {
  KM_COMPONENT(MaterialType, km::component)
 public:
  MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Plaster;
};

// An editor aid: the level editor draws a solid sphere of `radius` in `color` at the object.
class draw_gizmos : public km::component {
  KM_COMPONENT(draw_gizmos, km::component)
 public:
  float radius = 0.5f;
  km::color color{1.0f, 0.0f, 0.0f, 1.0f};
};

class WaveComeCount : public km::component {
  KM_COMPONENT(WaveComeCount, km::component)
 public:
  int wave_come_count = 1;
};

class ThisPositionPoints : public km::component {
  KM_COMPONENT(ThisPositionPoints, km::component)
 public:
  std::vector<km::ref<km::game_object>> positionPoints;
};

// A practice target: says so in the log when something damages it.
class test_enemy_script : public km::component {
  KM_COMPONENT(test_enemy_script, km::component)
 public:
  void damage(int amount);
};

}  // namespace kestrelmoor
