#include "platform/core/random.h"

#include <algorithm>

namespace km {

int random_source::range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely (plain modulo favours small ones).
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t x;
  do {
    x = next_u32();
  } while (x >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(x % span));
}

float random_source::value() {
  // 24 bits spread over [0, 1] inclusive: 0 and 1 are both reachable.
  const std::uint32_t bits = next_u32() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float random_source::range(float a, float b) {
  // a + (b - a) * 1 can round one step past b; the draw must stay inside the range it names.
  const float x = a + (b - a) * value();
  return a <= b ? std::clamp(x, a, b) : std::clamp(x, b, a);
}

}  // namespace km
