// The lifetime shared by the engine layers that keep a world of their own beside their system
// (physics, 2D physics, navigation). Such a layer is made with an engine and may go before it or
// after it; its world and system fill the engine's slots (found with km::service<T>()) and its
// frame hooks run for as long as it serves. A second layer of a kind is refused: it logs the
// layer's own line, stays out of the engine and takes nothing in.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km {

template <typename World, typename System>
class world_layer {
 public:
  // A frame hook of the world: where it runs and what it does there.
  struct hook {
    frame_hook point;
    void (*run)(World&);
  };

 protected:
  // World is made as World(engine&, System&); `self` is the system being made, only stored.
  world_layer(engine& e, System& self, std::string_view refusal, std::initializer_list<hook> hooks)
      : engine_(e), world_(std::make_unique<World>(e, self)) {
    engine_tie slots = e.provide(*world_, self);
    if (!slots) {
      log::error("{}", refusal);
      return;
    }
    ties_.push_back(std::move(slots));
    for (const hook& h : hooks)
      ties_.push_back(e.add_scoped_hook(h.point, [w = world_.get(), run = h.run] { run(*w); }));
  }
  ~world_layer() {
    // Out of the engine first: no hook or lookup reaches the world while it comes apart.
    ties_.clear();
    world_.reset();
  }
  world_layer(const world_layer&) = delete;
  world_layer& operator=(const world_layer&) = delete;

  // Components that went live before the layer existed join its world, as they would have had it
  // existed when they did. The system calls it once it is whole, since taking one in may read the
  // layer's settings through the system.
  void take_in_live() {
    if (!serving()) return;
    engine_.for_each_live_component([w = world_.get()](component& c) { w->take_in(c); });
  }
  bool serving() const { return !ties_.empty(); }

  engine& engine_;
  std::unique_ptr<World> world_;

 private:
  std::vector<engine_tie> ties_;  // the slots of the world and its system, then the hooks
};

}  // namespace km
