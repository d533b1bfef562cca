// A template (prefab): an authored object hierarchy loaded once into a hidden prototype and
// copied each time it is instantiated.
#pragma once

#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/engine.h"

namespace km {

class prefab : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "template"; }
  explicit prefab(ref<game_object> prototype) : prototype_(prototype) {}
  ~prefab() override;

  // The hidden original; null once its engine is gone.
  game_object* prototype() const { return prototype_.get(); }

 private:
  ref<game_object> prototype_;
};

// Copies a template into the active scene at a position and rotation (creation steps run
// before it returns); nullptr with an error line for an empty reference.
game_object* instantiate(const asset_ref<prefab>& t, const vec3& position, const quat& rotation,
                         transform* parent = nullptr);
game_object* instantiate(const asset_ref<prefab>& t);

}  // namespace km
