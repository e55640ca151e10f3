/*
 * Builds a tinted, unlit bus model from a recorded run and moves it along the run's poses.
 * SpawnForRace finds the best run for the level and hands it to Create, which restores the stored
 * poses and starts the clock. From then on LateUpdate reads the race clock and places the model
 * where PoseAt says.
 */
#include "replay/ghost_bus.h"

#include <algorithm>

#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "menu/menu.h"
#include "platform/core/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/mesh_renderer.h"
#include "replay/race_pose.h"
#include "replay/replay_recorder.h"
#include "state/pref_keys.h"

namespace vt::replay {

bool GhostBus::Enabled() { return PlayerPrefs::GetString(kPrefKey, "true") != "false"; }
void GhostBus::SetEnabled(bool on) { PlayerPrefs::SetString(kPrefKey, on ? "true" : "false"); }

GhostBus* GhostBus::Create(const Replay& run, GameObject* parent) {
  if (run.poses.size() < 2) return nullptr;
  // Bus 1 stands in when the run's preferences hold no bus number.
  int bus = 1;
  for (const PrefValue& p : run.prefs)
    if (p.key == pref_key::bus_curent && p.kind == PrefValue::Kind::Int) bus = p.number;
  const std::vector<content::BusSpec> specs = content::LoadPlayerBuses();
  if (specs.empty()) return nullptr;
  // A number outside the table takes the nearest bus: with 5 buses, 9 becomes 5 and 0 becomes 1.
  bus = std::clamp(bus, 1, static_cast<int>(specs.size()));
  GameObject* model = content::MakeBusModel(specs[static_cast<size_t>(bus - 1)], "GhostBus", parent);
  for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true)) {
    r->setColor(kTint);
    r->setUnlit(true);
  }
  auto* ghost = model->AddComponent<GhostBus>();
  for (const StoredPose& p : run.poses) ghost->poses_.push_back(Restore(p));
  ghost->start_ = Time::time();
  // Places the ghost at once instead of leaving it where the model was made until the next update;
  // the poses and start_ must be set before this.
  ghost->LateUpdate();
  return ghost;
}

GhostBus* GhostBus::SpawnForRace(Engine& engine, GameObject* sceneRoot) {
  auto* recorder = engine.Get<ReplayRecorder>();
  if (!recorder || !Menu::isSinglePlayer || !Enabled()) return nullptr;
  std::optional<Replay> best = recorder->library().Best(recorder->current().level);
  return best ? Create(*best, sceneRoot) : nullptr;
}

Pose GhostBus::PoseAt(double t) const {
  if (poses_.empty()) return {};
  // Finds the first pose later than t, which needs the poses in time order.
  auto after = std::upper_bound(poses_.begin(), poses_.end(), t, [](double v, const Pose& p) { return v < p.t; });
  if (after == poses_.begin()) return poses_.front();
  if (after == poses_.end()) return poses_.back();
  const Pose& a = *(after - 1);
  const Pose& b = *after;
  // The share of the way from a to b: between poses at 2.0 s and 2.1 s, t = 2.025 gives 0.25.
  const float k = b.t > a.t ? static_cast<float>((t - a.t) / (b.t - a.t)) : 0.f;
  return {t, glm::mix(a.position, b.position, k), glm::slerp(a.rotation, b.rotation, k)};
}

void GhostBus::LateUpdate() {
  Pose p = PoseAt(RaceClock(start_));
  transform().setPosition(p.position);
  transform().setRotation(p.rotation);
}

}  // namespace vt::replay
