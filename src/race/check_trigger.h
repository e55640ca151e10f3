#pragma once
// Track rules by tag. On a track object (finish, booster pad, fail zone,
// scripted-vehicle zone) it applies the rule for the vehicle that enters its
// trigger; on the player's bus it turns collisions into damage (single-player
// play) and carries the shield effect.
//
//   own "Finish"         + "Player": multiplayer first flag, then the win
//   own "Finish"         + "AI":     multiplayer first flag, then isAiReached
//   own "Booster"        + "Player": the bus's boost input to 1
//   own "FailCube"       + "Player": the loss
//   own "AI_CAR_TRIGGER" + "Player": starts AICar once (the zone's collider goes off)
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/physics.h"

namespace vt {

class GameObject;
class PathMover;

class CheckTrigger : public Component {
 public:
  // Strength a collision costs: 10 on levels 1 and 2, 20 on the others.
  static float CollisionDamage(int level) { return level <= 2 ? 10.f : 20.f; }
  // What the race's physics counts as a collision: a contact that changes the
  // speed of the lighter moving body by 1.5 m/s (about 5 km/h) or more, so
  // that the tyres on the road, a brush along a rail or a resting touch cost
  // nothing; a pair that touches again within 1.5 s is the same collision, so
  // that one crash costs once however often the bodies bounce. The race
  // manager installs it when the race scene loads.
  static constexpr Physics::CollisionRule kCollisionRule{1.5f, 1.5f};

  // The scripted vehicle a zone starts; may be unset.
  Ref<PathMover> AICar;
  // The shield visual on the player's bus; may be unset.
  Ref<GameObject> ShieldEffect;

  void ShowShieldEffect();
  void HideShieldEffect();

  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;
};

}  // namespace vt
