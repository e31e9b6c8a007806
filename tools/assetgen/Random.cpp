/*
 * Produces repeatable pseudo-random numbers in two ways. The generator keeps a state that moves on
 * with every Next, and Uniform, Range and a positive Below take one draw each, so call order
 * decides the values. Noise needs no generator: it blends four hashed lattice corners, and Fractal
 * averages several layers of it.
 */
#include "tools/assetgen/Random.h"

#include <cmath>

namespace assetgen {

std::uint32_t Rng::Next() {
  // splitmix64: small, fast and the same everywhere.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, just under 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
float Rng::Range(float low, float high) { return low + (high - low) * Uniform(); }
int Rng::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float Noise(float x, float y, int period, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  auto at = [&](int dx, int dy) {
    // Adding period mends the negative remainder of C++: -1 with period 4 gives -1, then 3.
    const int px = ((ix + dx) % period + period) % period, py = ((iy + dy) % period + period) % period;
    return Hash(px, py, seed);
  };
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
  return top + (bottom - top) * ty;
}

float Fractal(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0, amplitude = 1, scale = 1;
  for (int i = 0; i < octaves; ++i) {
    // The period doubles with the scale, so each octave still repeats over the first period.
    sum +=
        amplitude * Noise(x * scale, y * scale, period * static_cast<int>(scale), seed + static_cast<std::uint32_t>(i));
    weight += amplitude;
    amplitude *= 0.5f;
    scale *= 2;
  }
  return sum / weight;
}

}  // namespace assetgen
