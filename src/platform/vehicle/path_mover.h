#pragma once
// Moves its object along a path at a speed once started: for scripted
// vehicles that a trigger zone sets going. The path is the children of a path
// object, in order (or a list of world points). The object faces where it
// goes.
//   - A kinematic Rigidbody is moved with MovePosition in the physics step: it
//     pushes what it meets and nothing stops it.
//   - A dynamic Rigidbody is driven like a vehicle: its velocity is steered
//     towards the path with at most `grip` m/s^2, floating on its path
//     (gravity off) while it moves, so that what it meets can push it. A
//     collision stops it and gives it back to gravity: a vehicle that is hit
//     is left where physics puts it.
//   - Without a body the transform moves each frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class Rigidbody;

class PathMover final : public Component {
 public:
  GameObject* path() const { return path_.get(); }
  void setPath(GameObject* pathRoot) { path_ = pathRoot; }
  // World points, used when no path object is set.
  const std::vector<Vec3>& points() const { return points_; }
  void setPoints(std::vector<Vec3> pts) { points_ = std::move(pts); }
  // m/s.
  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  // Degrees per second the heading turns towards the path.
  float turnSpeed() const { return turnSpeed_; }
  void setTurnSpeed(float d) { turnSpeed_ = d; }
  bool loop() const { return loop_; }
  void setLoop(bool l) { loop_ = l; }
  // A dynamic body's most acceleration towards its path, m/s^2.
  float grip() const { return grip_; }
  void setGrip(float g) { grip_ = g; }

  // Starts moving: from where the object stands to the first point, then on.
  // Starting again while moving does nothing.
  void StartMoving();
  void Stop();
  bool IsMoving() const { return moving_; }
  // Index of the point it heads for.
  int nextPoint() const { return next_; }

  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  std::vector<Vec3> ResolvePoints() const;
  void Advance(float dt, bool physics);
  void Drive(Rigidbody& body, float dt);

  Ref<GameObject> path_;
  std::vector<Vec3> points_;
  float speed_ = 10;
  float turnSpeed_ = 180;
  float grip_ = 8;
  bool loop_ = false;
  bool moving_ = false;
  int next_ = 0;
  std::vector<Vec3> route_;
};

}  // namespace vt
