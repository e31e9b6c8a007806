#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Seedable random numbers, the same sequence on every compiler and library for one seed.
class Random {
public:
  explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
  void Seed(std::uint32_t seed) { engine_.seed(seed); }

  // An integer in [min, max): the top is excluded. Returns min when the range is empty.
  int Range(int min, int max);
  // A float in [min, max]: both ends included.
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }

private:
  std::mt19937 engine_;
};

}  // namespace engine
