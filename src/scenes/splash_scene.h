#pragma once
// The splash scene (build index 0): the title screen with the game's name, a
// loading indicator and the network popup, its controller splPageControl
// with the start-up identifiers from assets/startup/publisher_sdk.json, and,
// the first time it is built in a process, the objects that live for the
// whole process: the ad manager with the game services' and the
// notifications' controllers.
#include "platform/core/ref.h"

namespace vt {
class GameObject;
class splPageControl;
}  // namespace vt

namespace vt::scenes {

struct SplashScene {
  Ref<GameObject> root;  // "Splash"
  Ref<splPageControl> control;
};

// The levels whose win unlocks an achievement, paired in order with the
// achievement table's ten identifiers.
inline constexpr int kAchievementLevels[10] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15};

SplashScene BuildSplashScene();

}  // namespace vt::scenes
