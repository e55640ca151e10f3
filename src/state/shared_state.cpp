/*
 * Puts the fields shared between scenes back to the initial values given in the header, so a
 * changed default has to be changed in both.
 */
#include "state/shared_state.h"

namespace vt {

void ResetSharedState() {
  shared::Menu::isSinglePlayer = true;
  shared::LevelSelectionPage::CurrentLevel = 2;
  shared::LevelCompletePage::IsPlayerFirst = false;
  shared::LevelCompletePage::IsAiFirst = false;
  shared::LevelCompletePage::IsFromLevelCom = false;
  shared::LevelFailPage::isTimeUP = false;
  shared::SelectMultiLevel::BetAmount = 500;
  shared::UIManager::SteerIndex = 2;
  shared::StaticVAriables::sv_bsound = true;
}

}  // namespace vt
