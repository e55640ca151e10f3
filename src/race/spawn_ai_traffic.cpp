/*
 * Creates traffic vehicles from the race's templates as the player's bus comes near.
 * ArmTrafficSpawns puts a SpawnAiTraffic on a track's markers; each polls the distance on a
 * repeating timer until GenarateStartTraffic uses the point up and cancels the timer. The points
 * share one template list and one running index, so the template a point gets depends on the order
 * in which points are reached.
 */
#include "race/spawn_ai_traffic.h"

#include <vector>

#include "content/track_markers.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "race/ingame_manager.h"
#include "race/moving_ai_car.h"

namespace vt {

namespace {
// Starting and cancelling the check must use the same name, or the timer would run on.
constexpr const char* kCheckTimer = "CheckPlayer";
}

TrafficStats& TrafficStats::Of(Engine& engine) {
  if (auto* s = engine.Get<TrafficStats>()) return *s;
  return engine.AddSubsystem<TrafficStats>();
}

float SpawnAiTraffic::CheckDistance(const GameObject& a, const GameObject& b) {
  return glm::distance(a.transform().position(), b.transform().position());
}

void SpawnAiTraffic::Start() {
  InvokeRepeating([this] { CheckPlayer(); }, kCheckSeconds, kCheckSeconds, kCheckTimer);
  if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->setEnabled(false);
}

void SpawnAiTraffic::CheckPlayer() {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* player = race ? race->_player.get() : nullptr;
  if (player && CheckDistance(*player, *gameObject()) < kSpawnDistance) GenarateStartTraffic();
}

void SpawnAiTraffic::GenarateStartTraffic() {
  if (isOnce) return;
  IngameManager* race = IngameManager::Obj.get();
  if (!race) return;
  const std::vector<Ref<GameObject>>& templates = race->AllAiTraffic;
  // With no templates there is nothing to create; the point stays armed
  // rather than indexing an empty list.
  if (templates.empty()) return;
  // Set before the template is looked up, so a point whose template is gone is used up too.
  isOnce = true;
  CancelInvoke(kCheckTimer);
  int& index = IngameManager::StartTrafficIndex;
  // Wrapped when read, so the index may rest at the list's size between calls. With three
  // templates, successive points get 0, 1, 2, 0.
  if (index < 0 || index >= static_cast<int>(templates.size())) index = 0;
  GameObject* source = templates[static_cast<size_t>(index)].get();
  // Advanced before the null test, so the next point moves past a missing template; the warning
  // subtracts 1 to name the right one.
  ++index;
  if (!source) {
    Debug::LogWarning("SpawnAiTraffic: traffic template " + std::to_string(index - 1) + " is gone");
    return;
  }
  // The driver sits on the template's first child; a setting made on the
  // template reaches the copy from its creation step on.
  if (source->transform().childCount() > 0)
    if (auto* driver = source->transform().GetChild(0)->gameObject()->GetComponent<MovingAICar>()) {
      // Written even when false, since the shared template still holds what an earlier point set.
      driver->EndWay = EndTraffic;
      driver->Istwoway = EndTraffic;
    }
  const Transform& at = gameObject()->transform();
  GameObject* car = GameObject::Instantiate(*source, at.position(), at.rotation());
  car->SetActive(true);
  spawned_ = car;
  ++TrafficStats::Of(gameObject()->engine()).spawned;
}

int ArmTrafficSpawns(GameObject& track) {
  int armed = 0;
  std::vector<Transform*> stack{&track.transform()};
  while (!stack.empty()) {
    GameObject* g = stack.back()->gameObject();
    stack.pop_back();
    for (Transform* c : g->transform().children()) stack.push_back(c);
    auto* marker = g->GetComponent<content::TrafficSpawnPoint>();
    // Skipping objects already armed lets this run again on the same track, counting only new
    // ones.
    if (!marker || g->GetComponent<SpawnAiTraffic>()) continue;
    g->AddComponent<SpawnAiTraffic>()->EndTraffic = marker->EndTraffic;
    ++armed;
  }
  return armed;
}

}  // namespace vt
