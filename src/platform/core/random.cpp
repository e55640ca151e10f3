/*
 * Every draw comes from a generator's single 64-bit Mersenne Twister, whose state can be saved and
 * restored as text. The Random functions use the current engine's generator, so they need an
 * engine and share one sequence: an added or dropped draw shifts the results of those after it.
 */
#include "platform/core/random.h"

#include <sstream>

#include "platform/core/engine.h"

namespace vt {

std::string RandomGenerator::SaveState() const {
  std::ostringstream out;
  out << rng_;
  return out.str();
}

bool RandomGenerator::LoadState(const std::string& state) {
  std::istringstream in(state);
  // Read into a separate generator, so a bad text leaves rng_ untouched.
  std::mt19937_64 loaded;
  in >> loaded;
  if (in.fail()) return false;
  in >> std::ws;
  // Only white space may follow the state; other trailing text is refused.
  if (!in.eof()) return false;
  rng_ = loaded;
  return true;
}

// Uniform draws written out here rather than with the standard distributions,
// whose output differs between standard libraries: a seed gives the same run everywhere.
int RandomGenerator::RangeExclusive(int min, int max) {
  // An empty range takes no draw, so the sequence does not advance.
  if (max <= min) return min;
  // Widened to 64 bits first, since max - min can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // The limit is a multiple of span, and draws at or above it are repeated, so each remainder is
  // equally likely. For span 10, UINT64_MAX % 10 is 5, and the top six values are redrawn.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

int RandomGenerator::RangeInclusive(int min, int max) {
  if (max <= min) return min;
  // The extra one counts max itself: 1 to 6 gives a span of 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

// The top 53 bits fit a double exactly, and the divisor is 2^53 - 1, so all ones give exactly 1.
float RandomGenerator::Value() { return static_cast<float>(static_cast<double>(Next() >> 11) / 9007199254740991.0); }

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

static RandomGenerator& R() { return Engine::Current()->random(); }

void Random::InitState(uint64_t seed) { R().Seed(seed); }
int Random::RangeExclusive(int min, int max) { return R().RangeExclusive(min, max); }
int Random::RangeInclusive(int min, int max) { return R().RangeInclusive(min, max); }
float Random::Range(float min, float max) { return R().Range(min, max); }
float Random::value() { return R().Value(); }

}  // namespace vt
