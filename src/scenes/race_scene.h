#pragma once
// The race scene "Theme_1": the race screen (clock, damage gauge, shield
// offer, booster, pause and back buttons, countdown, help, steering toggle,
// on-screen controls), the race pages, the outcome router and the race
// manager with the vehicle, traffic and track templates and the three skies,
// the follow camera, and the race's vehicle hooks.
#include "platform/core/ref.h"
#include "scenes/race_scene_pages.h"

namespace vt {
class GameObject;
class IngameManager;
class UIManager;
}  // namespace vt

namespace vt::scenes {

struct RaceScene {
  Ref<GameObject> root;    // "Theme_1"
  Ref<GameObject> canvas;  // "RaceCanvas", the race screen under the pages
  Ref<UIManager> router;
  Ref<IngameManager> race;
  RacePages pages;
};

// Builds the scene into the current engine from the static race parameters
// (the race manager creates the track as the builder finishes, and the buses
// at its start step, before the first frame).
RaceScene BuildRaceScene();

// Puts the track rules (a CheckTrigger) on every object of a built track
// tagged "Finish", "Booster", "FailCube" or "AI_CAR_TRIGGER", the zones with
// the scripted vehicle they start. Returns how many it armed.
int ArmTrackTriggers(GameObject& level);

}  // namespace vt::scenes
