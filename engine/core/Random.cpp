#include "engine/core/Random.h"

namespace engine {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Two draws make the modulo bias negligible for any 32-bit span.
  const std::uint64_t draw = (static_cast<std::uint64_t>(engine_()) << 32) | engine_();
  return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float min, float max) {
  const double unit = static_cast<double>(engine_()) / 4294967295.0;  // 0 and 1 both reachable
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace engine
