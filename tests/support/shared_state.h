#pragma once
// The static fields that carry a race from the menu scene to the race scene
// and back, put back to their start-of-process values between tests.
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "menu/select_profile.h"
#include "menu/setting_page.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "startup/constant_sdk.h"
#include "state/static_variables.h"

namespace vt::test {

inline void ResetSharedState() {
  Menu::isSinglePlayer = true;
  LevelSelectionPage::CurrentLevel = 2;
  LevelCompletePage::IsPlayerFirst = false;
  LevelCompletePage::IsAiFirst = false;
  LevelCompletePage::IsFromLevelCom = false;
  LevelFailPage::isTimeUP = false;
  SelectMultiLevel::BetAmount = 500;
  UIManager::SteerIndex = 2;
  StaticVAriables::sv_bsound = true;
  SelectProfile::SelectPicNum = 0;
  AudioControl::enbaleSound = true;
  ConstantSdk::listMoreApp.reset();
}

}  // namespace vt::test
