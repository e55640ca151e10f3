#pragma once
// Points the AIDriver on its object at a track's waypoint line found by
// name ("Waypoints_TRACK" unless told otherwise) when the driver has none:
// opponent buses carry it, so that a copy created on any track finds that
// track's racing line.
#include <string>

#include "platform/core/component.h"

namespace vt::content {

inline constexpr const char* kRacingLineName = "Waypoints_TRACK";

class RacingLine final : public Component {
 public:
  std::string containerName = kRacingLineName;

  // Sets the driver's line now if it has none and the line exists; true
  // when the driver then has a line.
  bool Attach();

  void Awake() override { Attach(); }
  void Start() override { Attach(); }
};

}  // namespace vt::content
