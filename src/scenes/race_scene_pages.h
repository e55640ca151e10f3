#pragma once
// The race pages' layouts on the 1280x720 canvas: every page of the race
// scene with its widgets, buttons bound to the pages' operations. The race
// scene's builder calls BuildRacePages once and hands the references to the
// outcome router.
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class IngamQuitPage;
class LevelCompletePage;
class LevelFailPage;
class LoadingPage;
class PausePage;
class Pn_rateIG;
class ResumePage;
class UI_Control;

struct RacePages {
  Ref<GameObject> canvas;  // the pages' own canvas, drawn over the race screen
  Ref<ResumePage> resume;
  Ref<LevelCompletePage> levelComplete;
  Ref<LevelFailPage> levelFail;
  Ref<PausePage> pause;
  Ref<IngamQuitPage> quit;
  Ref<LoadingPage> loading;
  Ref<GameObject> pn_rate;  // the in-race rate popup's object (Pn_rateIG on it), hidden
  Ref<Pn_rateIG> rate;
  Ref<UI_Control> controls;
};

// Creates the pages, hidden, on a canvas of their own above the race screen,
// the race controls' controller with its coins-for-video panel, and the
// on-screen steering wheel and pedal images inside `drivingControls` (the
// race screen's on-screen controls container; none: they go on the pages' canvas).
RacePages BuildRacePages(GameObject* drivingControls);

}  // namespace vt
