#pragma once
// A random generator of its own for a component (a pool's lane draw, a traffic car's speed),
// seeded from the engine's one random source so a seeded run replays exactly.
#include <cstdint>
#include <random>

#include "platform/engine/Engine.h"

class SeededRandom {
 public:
  SeededRandom() : rng_(NextSeed()) {}
  explicit SeededRandom(std::uint32_t seed) : rng_(seed) {}

  // An integer in [lo, hiExclusive); `lo` when the range is empty or reversed.
  int Next(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(rng_() % span));
  }
  // A float in [0, 1).
  float NextFloat() { return static_cast<float>(rng_() >> 8) / static_cast<float>(1u << 24); }
  // A float in [lo, hi); `lo` when the range is empty or reversed.
  float Range(float lo, float hi) { return hi > lo ? lo + (hi - lo) * NextFloat() : lo; }

 private:
  static std::uint32_t NextSeed() {
    auto* e = eng::Engine::currentOrNull();
    return e ? e->NextRandom() : 0u;
  }
  std::mt19937 rng_;
};
