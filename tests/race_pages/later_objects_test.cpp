// The pages call the ad manager, the sound manager and the menu controller
// only when each exists; the race runs complete without them.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "menu/level_selection_page.h"
#include "menu/menu_demo_control.h"
#include "menu/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "race_fixture.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

using LaterObjectsTest = test::RaceFixture;

// Opens each of three pages in a fresh race, first with no ad manager and then with one. The first
// round only has to run through without a report; the second must give one report, with the page's
// own type, level and score.
TEST_F(LaterObjectsTest, PagesReportTheirTypeLevelAndScoreWhenTheAdManagerExists) {
  struct Case {
    const char* name;
    void (*open)(UIManager&, IngameManager&);
    std::string report;
  };
  // The revive and fail reports are matched whole, since no score has been earned by then. The
  // level-complete text stops after "score " because the amount varies from win to win, so it is
  // matched as the start of the report.
  const Case cases[] = {
      {"revive",
       [](UIManager&, IngameManager& race) {
         // Zero strength followed by a damage check is what wrecks the vehicle and brings up the
         // revive page.
         race.DamageAmount = 0;
         race.CheckDamag(0);
       },
       "----- RunActions pageType=PreLF level 6 score 0"},
      {"fail", [](UIManager& ui, IngameManager&) { ui.ShowLevelFail(); },
       "----- RunActions pageType=LF level 6 score 0"},
      {"complete", [](UIManager& ui, IngameManager&) { ui.ShowLevelComplete(); },
       "----- RunActions pageType=LC level 6 score "},
  };
  for (bool withAds : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withAds ? " with" : " without") + " the ad manager");
      LevelSelectionPage::CurrentLevel = 6;
      // With a count of 10 the win opens the level-complete page and not the rate popup.
      PlayerPrefs::SetInt(pref_key::count_level, 10);
      StartRace();
      if (withAds) GameObject::Create("AdManager")->AddComponent<AdManager>();
      LogCapture log;
      // The capture is made just before this call, so the counts cover this one page opening and
      // not the race's start.
      c.open(*ui(), *race());
      EXPECT_EQ(log.Count("RunActions"), withAds ? 1 : 0);
      if (withAds) {
        EXPECT_EQ(log.Count(c.report), 1);
      }
    }
  }
}

// The reported score must be the stored total with this win already added, not the total from
// before the race. The test picks no level, so level 2 in the report is the one the fixture's
// reset leaves selected.
TEST_F(LaterObjectsTest, LevelCompleteReportCarriesTheLifetimeScoreAfterThisRace) {
  PlayerPrefs::SetInt(pref_key::TotalScore, 1000);
  PlayerPrefs::SetInt(pref_key::count_level, 10);
  StartRace();
  GameObject::Create("AdManager")->AddComponent<AdManager>();
  LogCapture log;
  ui()->ShowLevelComplete();
  const int total = PlayerPrefs::GetInt(pref_key::TotalScore);
  // The least a win can add is a level score of 400 and a race reward of 500, so the total is at
  // least 1900.
  EXPECT_GE(total, 1000 + 400 + 500);
  EXPECT_EQ(log.Count("pageType=LC level 2 score " + std::to_string(total)), 1);
}

TEST_F(LaterObjectsTest, SoundAndMenuControllerAreCalledWhenTheyExist) {
  PlayerPrefs::SetInt(pref_key::count_level, 10);
  // The absent round goes first, so nothing created for the present round can be around yet. It
  // has no expectations of its own: it passes if the three page calls run without the objects.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "present" : "absent");
    StartRace();
    GameObject* moreGames = nullptr;
    SoundManager* sound = nullptr;
    if (present) {
      sound = SoundManager::Create(nullptr);
      auto* menu = GameObject::Create("MenuDemoControl")->AddComponent<MenuDemoControl>();
      moreGames = GameObject::Create("pn_moregame");
      menu->pn_moregame = moreGames;
    }
    LogCapture log;
    ui()->ShowLevelComplete();
    pages_.levelFail->Open();
    pages_.levelComplete->Retry();
    if (sound) {
      EXPECT_TRUE(sound->audio_levelWin->isPlaying());
      EXPECT_TRUE(sound->audio_levelFail->isPlaying());
    }
    // The retry hides the menu controller's more-games panel.
    if (moreGames) {
      EXPECT_FALSE(moreGames->activeSelf());
    }
    // The retry's scene load happens on the next frame, so it is let through here, before the next
    // round loads its own race.
    Frames(1);
  }
}

}  // namespace
}  // namespace vt
