#pragma once
// Moves its object along a path at a speed once started: for scripted
// vehicles that a trigger zone sets going. The path is the children of a path
// object, in order (or a list of world points). The object faces where it
// goes. A kinematic Rigidbody on the object is moved with MovePosition in the
// physics step, so that it pushes what it meets; otherwise the transform moves
// each frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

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

  // Starts moving: from where the object stands to the first point, then on.
  // Starting again while moving does nothing.
  void StartMoving();
  void Stop();
  bool IsMoving() const { return moving_; }
  // Index of the point it heads for.
  int nextPoint() const { return next_; }

  void Update() override;
  void FixedUpdate() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  std::vector<Vec3> ResolvePoints() const;
  void Advance(float dt, bool physics);

  Ref<GameObject> path_;
  std::vector<Vec3> points_;
  float speed_ = 10;
  float turnSpeed_ = 180;
  bool loop_ = false;
  bool moving_ = false;
  int next_ = 0;
  std::vector<Vec3> route_;
};

}  // namespace vt
