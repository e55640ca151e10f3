/*
 * Projects the player's bus onto the racing line each frame, runs three timers from its tilt,
 * speed and ground, and shows the reset button while at least one has reached its limit. ResetBus
 * relies on the progress and the offer that Update stored last, and does nothing without an offer.
 */
#include "race/bus_recovery.h"

#include <algorithm>

#include "menu/menu.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/waypoint_container.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/resume_page.h"

namespace vt {

namespace {

constexpr const char* kRacingLine = "Waypoints_TRACK";
// The racing line's waypoints stand this far above the road; a bus is placed
// 0.2 m above it, as on the start.
constexpr float kLineHeight = 0.3f;
// Up below this (the cosine of about 70 degrees) counts as lying on its side or roof.
constexpr float kUprightCos = 0.35f;

}  // namespace

void BusRecovery::Awake() { Obj = this; }

void BusRecovery::OnDestroy() {
  // A newer instance may have taken Obj over in its Awake; that one stays registered.
  if (Obj.get() == this) Obj.reset();
}

bool BusRecovery::FindLine() {
  // The line is read once and kept. Until it has at least two waypoints it counts as empty, and
  // each call tries again.
  if (!line_.empty()) return true;
  GameObject* g = GameObject::Find(kRacingLine);
  auto* c = g ? g->GetComponent<WaypointContainer>() : nullptr;
  if (c) line_ = WaypointLine(c->positions());
  return !line_.empty();
}

void BusRecovery::Offer(bool on) {
  offered_ = on;
  if (Button* b = ResetBtn.get()) b->gameObject()->SetActive(on);
}

void BusRecovery::Freeze(GameObject& bus, bool frozen) {
  // Only a change gets past here, so the velocities are cleared once, on release, and the bus
  // starts again from rest.
  if (frozen == frozen_) return;
  frozen_ = frozen;
  auto* body = bus.GetComponent<Rigidbody>();
  if (!body) return;
  body->setIsKinematic(frozen);
  if (!frozen) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
}

void BusRecovery::Update() {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  if (!bus || !FindLine()) return;
  auto* vc = bus->GetComponent<VehicleController>();

  ResumePage* revive = ResumePage::Obj.get();
  Freeze(*bus, revive && revive->gameObject()->activeInHierarchy());

  const Vec3 pos = bus->transform().position();
  // The first projection searches the whole line; later ones start from the last progress, so at
  // 200 m only 140 to 260 m is tried first.
  WaypointLine::Point at = tracked_ ? line_.Nearest(pos, progress_, kTrackingWindow) : line_.Nearest(pos);
  tracked_ = true;
  progress_ = at.s;

  // The clocks count only while the player could drive.
  UIManager* router = UIManager::Obj.get();
  GameObject* controls = race->Controlls.get();
  const bool racing = router && !router->isGamePaused && !router->IsLevelComplete && !router->IsLevelFail &&
                      (!controls || controls->activeInHierarchy());
  const float dt = racing ? Time::deltaTime() : 0.f;
  // Outside racing this return leaves the timers and the offer as they stand instead of clearing
  // them.
  if (dt <= 0) return;

  // A condition must hold without a break: one frame without it puts its timer back to 0, even
  // after 2.9 s.
  auto count = [dt](float& timer, bool now) { timer = now ? timer + dt : 0.f; };
  count(flipped_, glm::dot(bus->transform().up(), kUp) < kUprightCos);
  const bool pressing = vc && (vc->throttle() > 0.1f || vc->brake() > 0.1f);
  count(stuck_, vc && pressing && vc->speed() < kStuckSpeed);
  const bool offRoad = vc && vc->isGrounded() && vc->groundResistance() > 0;
  count(offRoad_, offRoad || at.distance > kFarFromRoad);

  const bool due = flipped_ >= kFlippedSeconds || stuck_ >= kStuckSeconds || offRoad_ >= kOffRoadSeconds;
  // A bus back on its wheels and on the road needs no reset any more.
  if (due != offered_) Offer(due);
}

void BusRecovery::ResetBus() {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  if (!offered_ || !bus || !FindLine()) return;
  // Near the start the distance is held at 0: a progress of 2.5 m would otherwise give -1.5 m.
  WaypointLine::Point p = line_.At(std::max(0.f, progress_ - kBehind));
  bus->transform().setPosition(p.position - Vec3(0, kLineHeight, 0));
  bus->transform().setRotation(LookRotation(p.direction));
  if (auto* body = bus->GetComponent<Rigidbody>()) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
  // The next Update searches around the new place, and the cleared timers keep it from offering a
  // reset again at once.
  progress_ = p.s;
  flipped_ = stuck_ = offRoad_ = 0;
  Offer(false);
  // The cost never takes the clock below 1 s, nor adds to a clock already lower: 10 becomes 7, 3.5
  // becomes 1, and 0.6 stays 0.6.
  if (Menu::isSinglePlayer)
    UIManager::GameTimer = std::max(UIManager::GameTimer - kTimeCost, std::min(UIManager::GameTimer, 1.f));
  Debug::Log("BusRecovery: the bus is back on the road at " + std::to_string(static_cast<int>(p.s)) + " m");
}

}  // namespace vt
