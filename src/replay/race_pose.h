#pragma once
// The poses of the player's bus that a recording keeps and a replay checks:
// one every kPoseInterval of the race clock (the seconds the single-player
// clock counted; game time since the race began in multiplayer), and the one
// where the race ends, while the bus is in the race.
#include <optional>

#include "replay/replay_format.h"

namespace vt::replay {

// The race clock that poses and the ghost run on.
double RaceClock(double raceStartTime);

class PoseSampler {
 public:
  explicit PoseSampler(double raceStartTime) : start_(raceStartTime) {}
  // The bus's pose when one is due now.
  std::optional<StoredPose> Sample();

 private:
  double start_;
  std::optional<int64_t> last_;
  bool ended_ = false;
};

}  // namespace vt::replay
