#pragma once
// The engine's tweens (see tween.h for their rules), advanced after LateUpdate.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace vt {

class TweenSystem final : public Subsystem {
 public:
  enum class Kind { Move, Scale, Value };

  // The engine's tween subsystem, added when missing.
  static TweenSystem& Of(Engine& engine);

  // `from`: start at args' values (applied now) and end at the current ones.
  void Start(Kind kind, bool from, GameObject& obj, TweenArgs args);
  void Stop(const GameObject* obj);
  int Count(const GameObject* obj) const;
  // Every tween not yet ended.
  int count() const;

  void AfterLateUpdate() override;
  void ObjectDestroyed(GameObject& obj) override;
  void Shutdown() override { tweens_.clear(); }

 private:
  struct Running {
    Kind kind;
    bool from;
    Ref<GameObject> target;
    TweenArgs args;
    long long bornFrame = 0;
    double elapsed = 0;  // on the tween's clock, delay included
    bool started = false;
    bool done = false;
    Vec3 start{0};
    Vec3 end{0};
  };

  void Begin(Running& t, GameObject& obj);
  bool Apply(Running& t, GameObject& obj, float eased);

  std::vector<std::shared_ptr<Running>> tweens_;
};

}  // namespace vt
