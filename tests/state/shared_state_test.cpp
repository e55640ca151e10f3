/*
 * Guards the start values of the shared static fields and the reset that other tests rely on. One
 * snapshot is taken during static initialization and another after every field has been changed
 * and reset; both must equal the same expected tuple.
 */
#include "support/shared_state.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vt {
namespace {

using Snapshot = std::tuple<bool, int, bool, bool, bool, bool, int, int, bool>;

// Values are matched by position, so this order must agree with Snapshot and kInitial.
Snapshot Take() {
  return {Menu::isSinglePlayer,
          LevelSelectionPage::CurrentLevel,
          LevelCompletePage::IsPlayerFirst,
          LevelCompletePage::IsAiFirst,
          LevelCompletePage::IsFromLevelCom,
          LevelFailPage::isTimeUP,
          SelectMultiLevel::BetAmount,
          UIManager::SteerIndex,
          StaticVAriables::sv_bsound};
}

// Taken while the program loads, before any test has touched the fields.
const Snapshot kAtStart = Take();

const Snapshot kInitial = {true, 2, false, false, false, false, 500, 2, true};

TEST(SharedStateTest, FieldsStartAtTheirInitialValuesAndResetRestoresThem) {
  EXPECT_EQ(kAtStart, kInitial);
  // Each field gets a value unlike its initial one, so one that the reset misses would show.
  Menu::isSinglePlayer = false;
  LevelSelectionPage::CurrentLevel = 9;
  LevelCompletePage::IsPlayerFirst = true;
  LevelCompletePage::IsAiFirst = true;
  LevelCompletePage::IsFromLevelCom = true;
  LevelFailPage::isTimeUP = true;
  SelectMultiLevel::BetAmount = 2500;
  UIManager::SteerIndex = 0;
  StaticVAriables::sv_bsound = false;
  test::ResetSharedState();
  EXPECT_EQ(Take(), kInitial);
}

}  // namespace
}  // namespace vt
