// The game's own cost per frame in a rail level, headless (no drawing): behaviours, animation,
// physics with the soldiers' ragdoll bones, the scope's rays, the HUD's layout and the UI. Each
// run loads the level scene, starts the level and times 600 frames (10 s of play at 60 fps)
// with the player standing still ("idle": soldiers and gunners fire at him) or with the autoplay
// bot fighting through it ("bot": kills, ragdolls, the ride between stops). The aim is a small
// share of a 16.7 ms frame, leaving the rest to drawing. Also the level scene's load, beside
// reading the files it opens.
//
// Run: cmake --build --preset release --target level_bench && ./build/release/bench/level_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_bot.h"
#include "app/game_session.h"
#include "frontend/profile_keys.h"
#include "level/game_manager.h"
#include "level/game_starter.h"
#include "platform/content/content_system.h"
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

// A fresh session ready to load the level scene at `level`.
std::unique_ptr<km::app::game_session> fresh_session(int level) {
  km::app::session_options options;
  options.in_memory_profile = true;
  auto session = std::make_unique<km::app::game_session>(options);
  session->prefs().set_float(kestrelmoor::profile_keys::sen_value, 1.0f);
  kestrelmoor::GameManager::level_no = level;
  return session;
}

// The files a load of the level scene opens: the scene's own and every asset it loaded.
std::vector<std::filesystem::path> files_of_level(int level) {
  auto session = fresh_session(level);
  std::vector<std::filesystem::path> files;
  if (session->scenes() == nullptr || !session->scenes()->load_now("1")) return files;
  const km::content::content_system& cs = *session->content();
  if (auto scene = cs.scene_file("1")) files.push_back(cs.root() / *scene);
  for (const std::string& key : cs.cached_keys()) files.push_back(cs.root() / key.substr(key.find(':') + 1));
  return files;
}

// Loading the level scene into a session that has loaded nothing else (the boot content aside),
// beside reading the same files' bytes (BM_ReadLevelFiles): the load's cost over the disk's.
// "and first frame" also steps the first frame, which plays the level's first cues: sounds are
// decoded on a worker, and a cue whose sound is not decoded yet waits for it there.
void level_load(benchmark::State& state, bool first_frame) {
  km::log::set_echo(false);
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto session = fresh_session(level);
    state.ResumeTiming();
    if (session->scenes() == nullptr || !session->scenes()->load_now("1")) {
      state.SkipWithError("the level scene did not load (content folder not found?)");
      break;
    }
    if (first_frame) session->step_frame();
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  km::log::set_echo(true);
}
void BM_LevelLoad(benchmark::State& state) { level_load(state, false); }
void BM_LevelLoadAndFirstFrame(benchmark::State& state) { level_load(state, true); }

void BM_ReadLevelFiles(benchmark::State& state) {
  km::log::set_echo(false);
  const std::vector<std::filesystem::path> files = files_of_level(static_cast<int>(state.range(0)));
  km::log::set_echo(true);
  if (files.empty()) {
    state.SkipWithError("the level scene did not load (content folder not found?)");
    return;
  }
  std::size_t bytes = 0;
  std::vector<char> buffer;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary | std::ios::ate);
      if (!in) continue;
      buffer.resize(static_cast<std::size_t>(in.tellg()));
      in.seekg(0);
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      bytes += buffer.size();
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_RailLevelIdle(benchmark::State& state) { rail_level(state, false); }
void BM_RailLevelBot(benchmark::State& state) { rail_level(state, true); }

}  // namespace

BENCHMARK(BM_LevelLoad)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LevelLoadAndFirstFrame)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadLevelFiles)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RailLevelIdle)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RailLevelBot)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
