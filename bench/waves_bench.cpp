// The game's own cost per frame in a wave level at the peak of a wave, headless (no drawing):
// 10, 20 or 40 patrol soldiers on the navigation mesh, each at a firing point of its own,
// crouching and standing up to fire their bursts, with two helicopters and an armoured car
// firing at the player. Each run loads the small wave level, lets the one wave of N soldiers
// and its vehicles arrive (25 s of play) and times 600 frames (10 s at 60 fps). The aim is at
// most 5 % of a 16.7 ms frame.
//
// Run: cmake --build --preset release --target waves_bench && ./build/release/bench/waves_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

#include "app/game_session.h"
#include "level/game_manager.h"
#include "opponents/dest_positions.h"
#include "opponents/enemy_movement1.h"
#include "opponents/enemy_spawner.h"
#include "opponents/target_properties.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

constexpr int frames_per_run = 600;
constexpr int arrival_frames = 25 * 60;

void BM_WavePeak(benchmark::State& state) {
  km::log::set_echo(false);
  const int soldiers = static_cast<int>(state.range(0));
  km::app::session_options options;
  options.in_memory_profile = true;
  options.seed = 1;
  km::app::game_session session(options);
  kestrelmoor::GameManager::level_no = 1;
  if (session.scenes() == nullptr || !session.scenes()->load_now("waves_test")) {
    state.SkipWithError("the wave test scene did not load (content folder not found?)");
    return;
  }
  km::engine& e = session.eng();
  session.step_frame();
  auto* spawner = e.find_object_of_type<kestrelmoor::enemy_spawner>();
  auto* firing = e.find_object_of_type<kestrelmoor::dest_positions>();
  if (spawner == nullptr || firing == nullptr) {
    state.SkipWithError("the wave test scene has no spawner or firing points");
    return;
  }
  // One wave of N soldiers, each with a blocker of its own (two rows in front of the post), and
  // every vehicle of the level with it.
  spawner->max_of_wave = soldiers;
  spawner->max_waves = 1;
  spawner->number_of_helis = {0, 2};
  spawner->number_of_humvees = {0, 1};
  firing->dest_pos.clear();
  for (int i = 0; i < soldiers + 1; ++i) {
    km::game_object& p = e.create_object("BenchFiringPoint");
    p.tf().set_position(km::vec3(-30.0f + 3.0f * static_cast<float>(i % 21), 0.0f, 2.0f + 6.0f * (i / 21)));
    p.add_component<kestrelmoor::target_properties>()->is_blocker = true;
    firing->dest_pos.emplace_back(&p);
  }
  firing->pos_free_lock_fired.assign(firing->dest_pos.size(), false);
  for (int i = 0; i < arrival_frames; ++i) session.step_frame();

  std::size_t objects = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames_per_run; ++i) session.step_frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    objects = e.objects().size();
  }
  state.counters["ms/frame"] = seconds * 1e3 / (static_cast<double>(state.iterations()) * frames_per_run);
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["soldiers"] = static_cast<double>(e.count_with_tag("enemy_soldier"));
  state.counters["vehicles"] = static_cast<double>(e.count_with_tag("Enemy"));
  // Soldiers behind their blockers that have fired at least one cycle there.
  int firing_soldiers = 0;
  for (km::game_object* s : e.find_all_with_tag("enemy_soldier"))
    if (const auto* m = s->get_component<kestrelmoor::enemy_movement1>(); m != nullptr && m->fifteen_times > 0)
      ++firing_soldiers;
  state.counters["firing"] = static_cast<double>(firing_soldiers);
  km::log::set_echo(true);
}

}  // namespace

BENCHMARK(BM_WavePeak)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
