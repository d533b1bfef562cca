// The engine's one random generator. Draws are computed here from the raw 32-bit output of
// std::mt19937, not through the standard distributions, so a seed replays identically with
// any standard library.
#pragma once

#include <cstdint>
#include <random>

namespace km {

class random_source {
 public:
  explicit random_source(std::uint32_t seed = 5489u) : gen_(seed) {}
  void seed(std::uint32_t s) { gen_.seed(s); }

  // Whole number in [a, b): b excluded; returns a when b <= a.
  int range(int a, int b);
  // Real number in [a, b]: both ends included.
  float range(float a, float b);
  // Real number in [0, 1].
  float value();
  std::uint32_t next_u32() { return static_cast<std::uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

}  // namespace km
