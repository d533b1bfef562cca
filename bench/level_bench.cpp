// The game's own cost per frame in a rail level, headless (no drawing): behaviours, animation,
// physics with the soldiers' ragdoll bones, the scope's rays, the HUD's layout and the UI. Each
// run loads the level scene, starts the level and times 600 frames (10 s of play at 60 fps)
// with the player standing still ("idle": soldiers and gunners fire at him) or with the autoplay
// bot fighting through it ("bot": kills, ragdolls, the ride between stops). The aim is a small
// share of a 16.7 ms frame, leaving the rest to drawing.
//
// Run: cmake --build --preset release --target level_bench && ./build/release/bench/level_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

#include "app/autoplay/autoplay_bot.h"
#include "app/game_session.h"
#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace {

constexpr int frames_per_run = 600;

void rail_level(benchmark::State& state, bool bot) {
  km::log::set_echo(false);
  const int level = static_cast<int>(state.range(0));
  km::app::session_options options;
  options.in_memory_profile = true;
  km::app::game_session session(options);
  session.prefs().set_float(kestrelmoor::profile_keys::sen_value, 1.0f);
  kestrelmoor::GameManager::level_no = level;
  if (session.scenes() == nullptr || !session.scenes()->load_now("1")) {
    state.SkipWithError("the level scene did not load (content folder not found?)");
    return;
  }
  session.step_frame();
  if (bot) {
    session.autoplay().start({0.8f, 1});
  } else if (auto* starter = session.eng().find_object_of_type<kestrelmoor::game_starter>()) {
    starter->start_the_game();
  }
  for (int i = 0; i < 30; ++i) session.step_frame();  // past the start tap and the first spawns
  std::size_t objects = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames_per_run; ++i) session.step_frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    objects = session.eng().objects().size();
  }
  state.counters["ms/frame"] = seconds * 1e3 / (static_cast<double>(state.iterations()) * frames_per_run);
  state.counters["objects"] = static_cast<double>(objects);
  km::log::set_echo(true);
}

void BM_RailLevelIdle(benchmark::State& state) { rail_level(state, false); }
void BM_RailLevelBot(benchmark::State& state) { rail_level(state, true); }

}  // namespace

BENCHMARK(BM_RailLevelIdle)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RailLevelBot)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
