#include "state/shared_state.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vt {
namespace {

using Snapshot = std::tuple<bool, int, bool, bool, bool, bool, int, int, bool>;

Snapshot Take() {
  return {shared::Menu::isSinglePlayer,
          shared::LevelSelectionPage::CurrentLevel,
          shared::LevelCompletePage::IsPlayerFirst,
          shared::LevelCompletePage::IsAiFirst,
          shared::LevelCompletePage::IsFromLevelCom,
          shared::LevelFailPage::isTimeUP,
          shared::SelectMultiLevel::BetAmount,
          shared::UIManager::SteerIndex,
          shared::StaticVAriables::sv_bsound};
}

// Taken while the program loads, before any test has touched the fields.
const Snapshot kAtStart = Take();

const Snapshot kInitial = {true, 2, false, false, false, false, 500, 2, true};

TEST(SharedStateTest, FieldsStartAtTheirInitialValuesAndResetRestoresThem) {
  EXPECT_EQ(kAtStart, kInitial);
  shared::Menu::isSinglePlayer = false;
  shared::LevelSelectionPage::CurrentLevel = 9;
  shared::LevelCompletePage::IsPlayerFirst = true;
  shared::LevelCompletePage::IsAiFirst = true;
  shared::LevelCompletePage::IsFromLevelCom = true;
  shared::LevelFailPage::isTimeUP = true;
  shared::SelectMultiLevel::BetAmount = 2500;
  shared::UIManager::SteerIndex = 0;
  shared::StaticVAriables::sv_bsound = false;
  ResetSharedState();
  EXPECT_EQ(Take(), kInitial);
}

}  // namespace
}  // namespace vt
