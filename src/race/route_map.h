#pragma once
// The multiplayer race's progress strip: a start mark, a finish mark and a
// marker each for the player's bus and the opponent. A marker sits at the
// fraction of its vehicle's starting straight-line distance to the finish
// that it has covered, unclamped: behind its start point it shows before
// the start mark. In single-player races the strip removes itself.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

class RouteMap : public Component {
 public:
  static constexpr float kInitDelay = 0.2f;

  Ref<GameObject> Bar_Start;
  Ref<GameObject> Bar_Finish;
  // Found by the names "AI_Car_Map_1" and "Player_Car_Map" when unset.
  Ref<GameObject> Bar_AI_car_1;
  Ref<GameObject> Bar_Player_Car;
  // Found by the tag "Finish" when unset.
  Ref<GameObject> GameFinish;
  // Each vehicle's distance to the finish when the map started (0: not taken).
  float Aicar_1_TotalDis = 0;
  float Player_TotalDis = 0;

  // Fills unset references and takes the two starting distances.
  void init();
  static float CheckDistance(const GameObject& start, const GameObject& finish);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;
};

// Builds the strip on `canvas` (top centre of the 1280x720 canvas): a
// "RouteMap" object with the RouteMap, its bar, the two marks and the two
// markers. In single-player races the object deactivates itself at once.
RouteMap* BuildRouteMap(GameObject* canvas);

}  // namespace vt
