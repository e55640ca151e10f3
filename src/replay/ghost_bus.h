#pragma once
// The ghost: a see-through copy of the bus of a level's best run that drives
// that run's recorded poses by the race clock, beside the player's bus. It is
// a look only (no body, no collider, no trigger), so nothing in the race can
// meet it. Poses rather than a second simulation: a second bus in the same
// world would meet the traffic and change the race, and one in a world of its
// own would cost a second physics world every frame for what a few hundred
// recorded poses show as well.
//
// The preference "GhostOn" ("true"/"false"; absent: on) turns it off.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/color.h"
#include "replay/replay_format.h"

namespace vt::replay {

class GhostBus final : public Component {
 public:
  static constexpr const char* kPrefKey = "GhostOn";
  static constexpr Color kTint = {0.55f, 0.85f, 1.0f, 0.4f};

  static bool Enabled();
  static void SetEnabled(bool on);

  // The ghost of `run` under `parent`, starting its clock now; null when the
  // run has fewer than two poses.
  static GhostBus* Create(const Replay& run, GameObject* parent);
  // The ghost of the level's best kept run, in a single-player race with the
  // ghost on and a recorder that keeps runs; else null.
  static GhostBus* SpawnForRace(Engine& engine, GameObject* sceneRoot);

  // The recorded pose at `t` seconds of the race clock, between the two
  // nearest (held at either end).
  Pose PoseAt(double t) const;

  void LateUpdate() override;

 private:
  std::vector<Pose> poses_;
  double start_ = 0;
};

}  // namespace vt::replay
