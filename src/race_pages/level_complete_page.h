#pragma once
// The level-complete page. Its static flags record who finished first and where the menu opens.
#include "platform/core/component.h"

namespace vt {

class LevelCompletePage : public Component {
 public:
  // The player crossed the finish before the opponent.
  static inline bool IsPlayerFirst = false;
  // The opponent crossed the finish before the player.
  static inline bool IsAiFirst = false;
  // The menu opens on level selection or the stake page instead of the main menu.
  static inline bool IsFromLevelCom = false;
};

}  // namespace vt
