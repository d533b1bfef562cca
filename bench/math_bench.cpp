// Maths layer costs on the paths the game runs every frame: curve evaluation (UI fades and
// slides), Euler conversion (every transform write), slerp and look rotation (cameras, turrets).
//
// Run: cmake --build --preset release --target math_bench && ./build/release/bench/math_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/math/math.h"

namespace {

km::animation_curve bench_curve(int keys) {
  std::vector<km::keyframe> k;
  for (int i = 0; i < keys; ++i) {
    const float t = static_cast<float>(i);
    k.push_back({t, static_cast<float>(i % 3), 0.5f, -0.5f});
  }
  km::animation_curve c(std::move(k));
  c.set_post_wrap(km::wrap_mode::loop);
  return c;
}

void curve_evaluate(benchmark::State& state) {
  const km::animation_curve c = bench_curve(static_cast<int>(state.range(0)));
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.evaluate(t));
    t += 0.013f;
  }
}
BENCHMARK(curve_evaluate)->Arg(2)->Arg(8)->Arg(64);

void euler_round_trip(benchmark::State& state) {
  float y = 0.0f;
  for (auto _ : state) {
    const km::quat q = km::euler(30.0f, y, 10.0f);
    benchmark::DoNotOptimize(km::euler_angles(q));
    y += 0.7f;
  }
}
BENCHMARK(euler_round_trip);

void quat_slerp(benchmark::State& state) {
  const km::quat a = km::euler(10, 20, 30);
  const km::quat b = km::euler(-40, 120, 5);
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(km::slerp(a, b, t));
    t = t > 1.0f ? 0.0f : t + 0.01f;
  }
}
BENCHMARK(quat_slerp);

void look_rotation(benchmark::State& state) {
  km::vec3 f{0.3f, -0.2f, 1.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(km::look_rotation(f));
    f.x += 0.001f;
  }
}
BENCHMARK(look_rotation);

}  // namespace

BENCHMARK_MAIN();
