// The animation step of a crowded level: 100 humanoids of the shared 20-bone layout, each in
// the middle of a cross-fade (two clips sampled and blended per bone), through the legacy
// player and through the controller. Reports the step's time per frame.
//
//   cmake --preset release -B build/h-anim-rel && cmake --build build/h-anim-rel --target animation_bench
//   ./build/h-anim-rel/bench/animation_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/animation/animation.h"
#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

constexpr int humanoids = 100;

struct crowd {
  km::engine e;
  std::unique_ptr<km::content::content_system> cs;
  std::unique_ptr<km::anim::animation_system> anim;
  km::asset_ref<km::animation_rig> rig;

  crowd() {
    auto root = km::content::content_system::find_root(nullptr);
    if (!root) {
      km::log::error("animation_bench: the content folder was not found; set KM_CONTENT_DIR");
      std::exit(1);
    }
    cs = std::make_unique<km::content::content_system>(e, *root);
    anim = std::make_unique<km::anim::animation_system>(e, *cs);
    km::anim::register_types();
    rig = load<km::animation_rig>("clips/rigs/humanoid.json");
  }

  template <typename T>
  km::asset_ref<T> load(const char* path) {
    km::content::error_list errs;
    auto a = cs->load_as<T>(path, errs);
    if (!a) {
      for (const auto& x : errs) km::log::error("{}", x.text());
      std::exit(1);
    }
    return a;
  }

  km::game_object& figure(int i) {
    km::game_object& root = e.create_object("Soldier" + std::to_string(i));
    for (const auto& b : rig->bones) {
      const auto slash = b.path.rfind('/');
      km::game_object& bone = e.create_object(b.path.substr(slash == std::string::npos ? 0 : slash + 1));
      bone.tf().set_parent(slash == std::string::npos ? &root.tf() : root.tf().find(b.path.substr(0, slash)), false);
      bone.tf().set_local_position(b.rest_position);
    }
    return root;
  }
};

void BM_legacy_players_cross_fading(benchmark::State& state) {
  crowd c;
  auto walk = c.load<km::animation_clip>("clips/soldier/walk.json");
  auto run = c.load<km::animation_clip>("clips/soldier/run.json");
  for (int i = 0; i < humanoids; ++i) {
    auto* p = c.figure(i).add_component<km::animation_player>();
    p->clips = {walk, run};
    p->play("walk");
    c.e.frame(1.0f / 60.0f);
    p->cross_fade("run", 1.0e6f);  // a fade that lasts the whole run: both clips blend every frame
  }
  c.e.frame(1.0f / 60.0f);
  for (auto _ : state) c.anim->update();
  state.SetLabel("100 humanoids x 20 bones, one cross-fade each; time is per frame");
}
BENCHMARK(BM_legacy_players_cross_fading)->Unit(benchmark::kMicrosecond);

void BM_controllers_blending(benchmark::State& state) {
  crowd c;
  auto ctl = c.load<km::animator_controller>("controllers/soldier.json");
  std::vector<km::animator*> all;
  for (int i = 0; i < humanoids; ++i) {
    auto* a = c.figure(i).add_component<km::animator>();
    a->controller = ctl;
    all.push_back(a);
  }
  c.e.frame(1.0f / 60.0f);
  // idle -> walk blends over 0.2 s; hold every controller inside the blend by freezing it there.
  for (auto* a : all) a->set_float("mover_speed", 0.5f);
  c.e.frame(1.0f / 60.0f);
  c.e.frame(1.0f / 60.0f);
  for (auto* a : all) a->speed = 0.0f;
  for (auto _ : state) c.anim->update();
  state.SetLabel(all.front()->is_in_transition(0) ? "100 humanoids x 20 bones, in a transition each; time is per frame"
                                                  : "transition over before the measurement (check the controller)");
}
BENCHMARK(BM_controllers_blending)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
