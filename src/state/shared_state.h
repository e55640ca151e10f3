#pragma once
// State shared between scenes: static fields that carry the race parameters
// from the menu scene to the race scene and back. They live for the process,
// start at the values below and are never saved.
//
// Each field sits in a struct named after the game class that owns it, inside
// vt::shared, so that every folder spells it the same way
// (`shared::Menu::isSinglePlayer`) without including the owner's component:
// the menu, the race and the race pages all read fields that the others own.
// The component classes of the same names (vt::Menu, vt::UIManager, ...) keep
// their scene-scoped statics (`Obj`, ...) themselves.
namespace vt::shared {

struct Menu {
  // True: a race against the clock (single player and time trial); false: against one computer-driven bus.
  static inline bool isSinglePlayer = true;
};

struct LevelSelectionPage {
  // The level being raced, 1-15.
  static inline int CurrentLevel = 2;
};

struct LevelCompletePage {
  // The player crossed the finish before the opponent.
  static inline bool IsPlayerFirst = false;
  // The opponent crossed the finish before the player.
  static inline bool IsAiFirst = false;
  // The menu opens on level selection or the stake page instead of the main menu.
  static inline bool IsFromLevelCom = false;
};

struct LevelFailPage {
  // The current revive offer is for an expired clock, not a wrecked bus.
  static inline bool isTimeUP = false;
};

struct SelectMultiLevel {
  // The multiplayer stake in coins.
  static inline int BetAmount = 500;
};

struct UIManager {
  // Steering input mode of the on-screen driving controls (2 or 0), kept from race to race.
  static inline int SteerIndex = 2;
};

struct StaticVAriables {
  // Game-wide sound-on flag.
  static inline bool sv_bsound = true;
};

}  // namespace vt::shared

namespace vt {

// Puts every shared field back to its start-of-process value (test fixtures).
void ResetSharedState();

}  // namespace vt
