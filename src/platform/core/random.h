#pragma once
// The engine's seeded random generator. Every integer draw says whether its
// range includes the upper end.
#include <cstdint>
#include <random>
#include <string>

namespace vt {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { rng_.seed(seed); }
  // The generator's whole state as text, and back (a replay starts its race
  // from the recorded state). A text that is not a state changes nothing and
  // gives false.
  std::string SaveState() const;
  bool LoadState(const std::string& state);
  // [min, max): max excluded; returns min when max <= min.
  int RangeExclusive(int min, int max);
  // [min, max]: max included.
  int RangeInclusive(int min, int max);
  // [min, max] for floats.
  float Range(float min, float max);
  // [0, 1]
  float Value();

 private:
  uint64_t Next() { return rng_(); }
  std::mt19937_64 rng_;
};

// The engine's random facade.
struct Random {
  static void InitState(uint64_t seed);
  static int RangeExclusive(int min, int max);
  static int RangeInclusive(int min, int max);
  static float Range(float min, float max);
  static float value();
};

}  // namespace vt
