#pragma once
// What the race pages reach of the race: the outcome router and the race
// manager (each null when missing), and the steps several pages share.
#include "race/ingame_manager.h"
#include "race/ui_manager.h"

namespace vt::race_links {

inline UIManager* Router() { return UIManager::Obj.get(); }
inline IngameManager* Race() { return IngameManager::Obj.get(); }

// Hides the race's player bus and first opponent bus, those that exist.
void HideRaceBuses();
// The router's loading page, when there is a router.
void ShowLoadingPage();
// Reloads the scene now loaded (the race scene), which rebuilds the race from
// the static race parameters.
void ReloadCurrentScene();
// The end pages' video button: a rewarded video through the ad manager, when
// it exists, paying 1000 coins when watched.
void WatchCoinsVideo();
// Shows the "win_game" interstitial through the race controls' control, when they exist.
void ShowWinGameAd();

}  // namespace vt::race_links
