#pragma once
// Fixed-seed randomness, so every run of the tool makes the same bytes.
#include <cstdint>

namespace assetgen {

class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint32_t Next();
  float Uniform();                     // 0..1
  float Range(float low, float high);  // low..high
  int Below(int n);                    // 0..n-1

private:
  std::uint64_t state_;
};

// A hash of lattice coordinates to 0..1.
float Hash(int x, int y, std::uint32_t seed);
// Smooth value noise that tiles every `period` units (0..1).
float Noise(float x, float y, int period, std::uint32_t seed);
// Several octaves of tiling noise, the first with the given period (0..1).
float Fractal(float x, float y, int period, int octaves, std::uint32_t seed);

}  // namespace assetgen
