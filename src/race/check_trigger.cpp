/*
 * Turns physics callbacks into race outcomes by comparing tags. A trigger entry reaches the UI
 * router, a bus's vehicle controller or a scripted vehicle, while a collision of the player's bus
 * in single-player play lowers the strength kept by the race manager, which then redraws its bar.
 * The multiplayer first-place flags are statics on the level-complete page, and each is set only
 * while the other is clear, so the first vehicle through the finish keeps the place.
 */
#include "race/check_trigger.h"

#include <cstdio>

#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/path_mover.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/ingame_manager.h"
#include "race/spawn_ai_traffic.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"

namespace vt {

namespace {

// The vehicle controller of the bus that `part` (its root or one of its children) belongs to.
VehicleController* ControllerOf(GameObject& part) {
  // The walk starts at the part itself and climbs parent by parent, so a child's collider still
  // leads to a controller on the root.
  for (Transform* t = &part.transform(); t; t = t->parent())
    if (auto* vc = t->gameObject()->GetComponent<VehicleController>()) return vc;
  return nullptr;
}

}  // namespace

void CheckTrigger::ShowShieldEffect() {
  if (GameObject* fx = ShieldEffect.get()) fx->SetActive(true);
}

void CheckTrigger::HideShieldEffect() {
  if (GameObject* fx = ShieldEffect.get()) fx->SetActive(false);
}

void CheckTrigger::Start() {
  HideShieldEffect();
  // Only the zone's mesh is hidden; its collider stays enabled and can still fire.
  if (gameObject()->CompareTag("AI_CAR_TRIGGER"))
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->setEnabled(false);
}

void CheckTrigger::OnTriggerEnter(GameObject& other) {
  const std::string& own = gameObject()->tag();
  const std::string& with = other.tag();
  Debug::Log(own + "..." + with);
  UIManager* router = UIManager::Obj.get();

  if (own == "Finish" && with == "Player") {
    if (!Menu::isSinglePlayer && !LevelCompletePage::IsAiFirst) LevelCompletePage::IsPlayerFirst = true;
    if (router) router->ShowLevelComplete();
  } else if (own == "Finish" && with == "AI") {
    if (!Menu::isSinglePlayer && !LevelCompletePage::IsPlayerFirst) LevelCompletePage::IsAiFirst = true;
    if (router) router->isAiReached = true;
  } else if (own == "Booster" && with == "Player") {
    if (auto* vc = ControllerOf(other)) vc->setBoost(1);
  } else if (own == "FailCube" && with == "Player") {
    if (router) router->ShowLevelFail();
  } else if (own == "AI_CAR_TRIGGER" && with == "Player" && AICar) {
    // The zone fires once.
    if (Component* collider = Physics::GetCollider(*gameObject())) collider->setEnabled(false);
    AICar->StartMoving();
  }
}

void CheckTrigger::OnCollisionEnter(const Collision& collision) {
  // Every collision of the player's bus counts for the race's report, in both modes.
  if (!gameObject()->CompareTag("Player")) return;
  ++TrafficStats::Of(gameObject()->engine()).playerCollisions;
  if (collision.gameObject) {
    char buf[128];
    const Vec3& v = collision.relativeVelocity;
    std::snprintf(buf, sizeof buf, " (impulse %.0f, closing %.1f %.1f %.1f m/s, at %.0f %.0f %.0f)", collision.impulse,
                  v.x, v.y, v.z, collision.point.x, collision.point.y, collision.point.z);
    Debug::Log("collision with " + collision.gameObject->name() + buf);
  }
  if (!Menu::isSinglePlayer) return;
  IngameManager* race = IngameManager::Obj.get();
  // Once strength is used up, later hits cost nothing and do not reach CheckDamag again.
  if (!race || race->DamageAmount <= 0) return;
  // Subtract before calling CheckDamag, which reads DamageAmount itself. On level 3 each hit costs
  // 20, so the fifth takes 100 to 0.
  race->DamageAmount -= CollisionDamage(LevelSelectionPage::CurrentLevel);
  ++TrafficStats::Of(gameObject()->engine()).damageEvents;
  race->CheckDamag(race->DamageAmount / 100);
}

void CheckTrigger::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  // References into the cloned hierarchy move to the copy's own objects; where map gives null, the
  // old target stays.
  if (GameObject* fx = ShieldEffect.get())
    if (GameObject* copy = map(fx)) ShieldEffect = copy;
  if (PathMover* car = AICar.get())
    if (GameObject* copy = map(car->gameObject())) AICar = copy->GetComponent<PathMover>();
}

}  // namespace vt
