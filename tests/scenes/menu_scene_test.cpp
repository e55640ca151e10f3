#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ads/ad_manager.h"
#include "menu/ascii_case.h"
#include "menu/exit_popup.h"
#include "menu/level_selection_page.h"
#include "menu/loading_page.h"
#include "menu/menu.h"
#include "menu/menu_demo_control.h"
#include "menu/menu_manager.h"
#include "menu/multi_player_page.h"
#include "menu/select_multi_level.h"
#include "menu/select_profile.h"
#include "menu/web_view_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/web_view_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race_pages/level_complete_page.h"
#include "startup/constant_sdk.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::scenes {
namespace {

class MenuSceneTest : public test::EngineFixture {
 protected:
  MenuSceneTest() {
    engine().AddSubsystem<PrefStore>();
    PublisherSdk::Install(engine());
    WebViewDesktop::Install(engine());
    test::ResetSharedState();
    // The race scene stands in as an empty one: these tests only see that it loads.
    SceneManager::AddToBuildList("Splash", [] {});
    // Assigned anew at each load, so a test may load the menu several times and still reach the
    // current objects through scene_.
    SceneManager::AddToBuildList("Menu", [this] { scene_ = BuildMenuScene(); });
    SceneManager::AddToBuildList("Theme_1", [this] { ++races_; });
  }
  // A later visit: the first-visit key is there.
  void LoadMenu(bool firstVisit = false) {
    // firstVisit only leaves the key alone and does not delete it. A second call with true
    // therefore finds the key that the first visit wrote.
    if (!firstVisit) PlayerPrefs::SetString("isFirstTime", "true");
    SceneManager::LoadSceneImmediately("Menu");
    Frames(1);
  }
  static bool Shown(const std::string& path) {
    // A missing object counts as not shown, just like a hidden one. activeInHierarchy also takes
    // hidden parents into account, so a page under a closed page is not shown.
    GameObject* g = GameObject::FindIncludingInactive(path);
    return g && g->activeInHierarchy();
  }
  static std::string Click(const std::string& path) { return UI::ClickButton("Menu/MenuCanvas/" + path, true); }
  void BackKey() {
    auto& in = InputSystem::Install(engine());
    // Press and release fall into separate frames, so that two calls in a row are seen as two
    // presses.
    in.KeyDown(KeyCode::Escape);
    Frames(1);
    in.KeyUp(KeyCode::Escape);
    Frames(1);
  }
  GameObject* LevelButton(int level) {
    // Levels count from 1, children from 0.
    return scene_.levels->LevelsParent->transform().GetChild(level - 1)->gameObject();
  }
  static bool ChildShown(GameObject* button, const char* name) {
    // Looks at the child's own switch, so the answer does not depend on whether the level page is
    // open. The named child must exist.
    return button->transform().Find(name)->gameObject()->activeSelf();
  }

  MenuScene scene_;
  int races_ = 0;
};

TEST_F(MenuSceneTest, FirstVisitWritesTheKeyAndSkipsTheMainMenuOnce) {
  LoadMenu(/*firstVisit=*/true);
  EXPECT_EQ(PlayerPrefs::GetString("isFirstTime"), "true");
  EXPECT_FALSE(Shown("MainMenu"));
  EXPECT_TRUE(Shown("SelectProfile"));
  EXPECT_EQ(Menu::Instance.get(), scene_.menu.get());
  EXPECT_EQ(MenuManager::Obj.get(), scene_.manager.get());
  EXPECT_EQ(MenuDemoControl::Instance.get(), scene_.control.get());
  // The key written by the first load is there now, so the same call counts as a later visit and
  // opens the main menu.
  LoadMenu(/*firstVisit=*/true);
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(Shown("LevelSelection"));
}

TEST_F(MenuSceneTest, NextFromAWonRaceOpensLevelSelectionOrTheStakePage) {
  struct Case {
    bool fromLevelComplete, singlePlayer;
    const char* page;
  } cases[] = {{false, true, "MainMenu"},
               {false, false, "MainMenu"},
               {true, true, "LevelSelection"},
               {true, false, "SelectMultiLevel"}};
  for (const Case& c : cases) {
    // Both flags are static and outlive the scene. They are set before each load, because the
    // starting page is chosen while the menu starts.
    LevelCompletePage::IsFromLevelCom = c.fromLevelComplete;
    Menu::isSinglePlayer = c.singlePlayer;
    LoadMenu();
    // All three pages are looked at, so opening the right one without closing another would fail
    // as well.
    for (const char* page : {"MainMenu", "LevelSelection", "SelectMultiLevel"})
      EXPECT_EQ(Shown(page), std::string(page) == c.page) << page << " after " << c.page;
  }
}

TEST_F(MenuSceneTest, ModeButtonsSetTheModeAndOpenTheirPages) {
  LoadMenu();
  // Set to the opposite of what the button must set, so that its effect can be seen.
  Menu::isSinglePlayer = false;
  ASSERT_EQ(Click("MainMenu/pn_menu/TimeTrail"), "");
  EXPECT_TRUE(Menu::isSinglePlayer);
  EXPECT_TRUE(Shown("LevelSelection"));
  EXPECT_TRUE(Shown("pn_moregame") == false);  // hidden with the main menu page
  ASSERT_EQ(Click("LevelSelection/Back"), "");
  EXPECT_TRUE(Shown("MainMenu"));

  ASSERT_EQ(Click("MainMenu/pn_menu/MultiPlayer"), "");
  EXPECT_FALSE(Menu::isSinglePlayer);
  EXPECT_TRUE(Shown("SelectMultiLevel"));
  EXPECT_FALSE(Shown("pn_menu"));
  ASSERT_EQ(Click("SelectMultiLevel/Back"), "");
  EXPECT_TRUE(Shown("pn_menu"));
  EXPECT_FALSE(Shown("SelectMultiLevel"));
}

TEST_F(MenuSceneTest, LocksAndScrollFollowTheOpenLevels) {
  // The width of one screen of five levels. Level 6 is the first on the second screen, so the list
  // moves to -1200; level 11 begins the third, at -2400.
  const float w = 1200;
  // A stored 16 means that all 15 levels are open, and the list then starts at the first screen.
  // Values outside the range are pulled in: -3 opens one level, 0x7fffffff opens 15.
  struct Case {
    int stored;  // 0: absent
    int open;
    float x;
  } cases[] = {{0, 1, 0},        {5, 5, 0},        {6, 6, -w},  {7, 7, -w}, {10, 10, -w},
               {11, 11, -2 * w}, {15, 15, -2 * w}, {16, 15, 0}, {-3, 1, 0}, {0x7fffffff, 15, 0}};
  for (const Case& c : cases) {
    if (c.stored)
      PlayerPrefs::SetInt("LEVELSUNLOCK", c.stored);
    else
      PlayerPrefs::DeleteKey("LEVELSUNLOCK");
    LogCapture log;
    LoadMenu();
    if (!c.stored) {
      // Loading the menu writes the missing key, so later readers find 1.
      EXPECT_EQ(PlayerPrefs::GetInt("LEVELSUNLOCK"), 1);
    }
    scene_.levels->Open();
    // 16 is still a valid value although there are 15 levels, so it must not be reported.
    EXPECT_EQ(log.Contains("outside 1-16"), c.stored < 0 || c.stored > 16) << c.stored;
    for (int level = 1; level <= 15; ++level) {
      GameObject* b = LevelButton(level);
      EXPECT_EQ(ChildShown(b, "Level_Lock"), level > c.open) << "stored " << c.stored << ", level " << level;
      // Single player: the open look stays under the lock.
      EXPECT_TRUE(ChildShown(b, "Level_Unlock"));
      EXPECT_EQ(b->transform().Find("Text")->gameObject()->GetComponent<Text>()->text,
                "LEVEL  " + std::to_string(level));
    }
    EXPECT_FLOAT_EQ(scene_.levels->LevelsParent->transform().localPosition().x, c.x) << "stored " << c.stored;
  }
}

TEST_F(MenuSceneTest, MultiplayerLocksHideTheOpenLook) {
  PlayerPrefs::SetInt("LEVELS_UNLOCK_MULTIPLAYER", 2);
  LoadMenu();
  // Open picks the multiplayer locks by the mode, so the mode is set before it. Multiplayer has
  // its own key: with 2 stored, level 2 is open and level 3 is locked.
  Menu::isSinglePlayer = false;
  scene_.levels->Open();
  EXPECT_TRUE(ChildShown(LevelButton(2), "Level_Unlock"));
  EXPECT_FALSE(ChildShown(LevelButton(3), "Level_Unlock"));
  EXPECT_TRUE(ChildShown(LevelButton(3), "Level_Lock"));
}

TEST_F(MenuSceneTest, OnlyAnOpenLevelStartsTheRace) {
  PlayerPrefs::SetInt("LEVELSUNLOCK", 8);
  LoadMenu();
  ASSERT_EQ(Click("MainMenu/pn_menu/SinglePlayer"), "");
  scene_.levels->NextScreen();
  Seconds(0.5f);
  // Level 9 is the first locked one when 8 are open. The call goes straight to the page, so the
  // refusal has to come from SelectLevel itself.
  scene_.levels->SelectLevel(9);
  Frames(1);
  EXPECT_EQ(races_, 0);
  // The refused choice must not become the current level.
  EXPECT_EQ(LevelSelectionPage::CurrentLevel, 2);
  // A press on the shown level button, on the second screen.
  ASSERT_EQ(Click("LevelSelection/LevelsWindow/LevelsParent/Level8"), "");
  EXPECT_EQ(LevelSelectionPage::CurrentLevel, 8);
  // The loading page is up right after the press; the race is counted after the next frame.
  EXPECT_TRUE(Shown("Loading"));
  Frames(1);
  EXPECT_EQ(races_, 1);
}

TEST_F(MenuSceneTest, ArrowsBrowseTheScreensWithinTheList) {
  LoadMenu();
  scene_.levels->Open();
  Frames(1);
  EXPECT_TRUE(Shown("Level1"));
  EXPECT_FALSE(Shown("Level6"));
  // Already at the first screen, so the call must leave the number at 0.
  scene_.levels->PreviousScreen();
  EXPECT_EQ(scene_.levels->screen(), 0);
  // Fifteen levels make three screens, numbered 0 to 2. Four presses go past the end, and the last
  // screen has to hold. Half a second lets each scroll finish before the next press.
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(Click("LevelSelection/NextScreen"), "");
    Seconds(0.5f);
  }
  EXPECT_EQ(scene_.levels->screen(), 2);
  EXPECT_EQ(scene_.levels->screenLabel->text, "LEVELS 11 - 15");
  EXPECT_FLOAT_EQ(scene_.levels->LevelsParent->transform().localPosition().x, -2400);
  EXPECT_TRUE(Shown("Level15"));
  EXPECT_FALSE(Shown("Level1"));
}

TEST_F(MenuSceneTest, StakeIsTakenOnlyWhenTheWalletHoldsIt) {
  // The rows sit on the edges: 2499 is one short of the GOLD stake, and exactly 2500 is enough and
  // leaves 0. For BRONZE the stake equals the value set beforehand, so there the payment shows in
  // the wallet and in the page closing.
  struct Case {
    const char* button;
    int wallet, left, bet;
    bool paid;
  } cases[] = {{"GOLD", 2499, 2499, 500, false},
               {"GOLD", 2500, 0, 2500, true},
               {"SILVER", 999, 999, 500, false},
               {"BRONZE", 500, 0, 500, true}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("money", c.wallet);
    // Static, so the 2500 of the paid GOLD row would otherwise still be there when SILVER is
    // refused and 500 is expected.
    SelectMultiLevel::BetAmount = 500;
    LoadMenu();
    ASSERT_EQ(Click("MainMenu/pn_menu/MultiPlayer"), "");
    ASSERT_EQ(Click(std::string("SelectMultiLevel/") + c.button), "");
    EXPECT_EQ(PlayerPrefs::GetInt("money"), c.left) << c.button << " with " << c.wallet;
    EXPECT_EQ(SelectMultiLevel::BetAmount, c.bet);
    EXPECT_EQ(Shown("SelectMultiLevel"), !c.paid);
  }
}

TEST_F(MenuSceneTest, OpponentPageRevealsAnOpponentAndStartsTheRace) {
  PlayerPrefs::SetInt("LEVELSUNLOCK", 16);
  // The name has a two-byte letter. Only its ASCII letters are raised, which is why the expected
  // text keeps the small accented one.
  PlayerPrefs::SetString("PlayerName", "ann \xC3\xA9mile");
  SelectMultiLevel::BetAmount = 1000;
  Menu::isSinglePlayer = false;
  LoadMenu();
  scene_.manager->Levelselection();
  MultiPlayerPage& page = *scene_.opponent;
  EXPECT_TRUE(Shown("MultiPlayerPage"));
  EXPECT_EQ(page.PlayerName->text, "ANN \xC3\xA9MILE");
  EXPECT_EQ(page.PlayerRank->text, "-1");
  EXPECT_EQ(page.PlayerPic->picture, page.AllPics[static_cast<size_t>(SelectProfile::SelectPicNum)]);
  EXPECT_EQ(page.PlayerAmount->text, "$ 1000");
  EXPECT_EQ(page.AiAmount->text, "$ 1000");
  // Both players put in the same stake: 2 x 1000.
  EXPECT_EQ(page.TotalBetAmount->text, "$ 2000");
  EXPECT_EQ(page.AiName->text, "");
  // The name is still empty at 2.9 s and filled in at 3.1 s, which places the reveal at about
  // three seconds.
  Seconds(2.9f);
  EXPECT_EQ(page.AiName->text, "");
  Seconds(0.2f);
  const std::string name = page.AiName->text;
  // The opponent is picked at random, so the test asks for membership in the list, in upper case,
  // and not for a fixed name.
  EXPECT_TRUE(std::any_of(MultiPlayerPage::AiNames.begin(), MultiPlayerPage::AiNames.end(), [&](const char* n) {
    return AsciiUpper(n) == name;
  })) << name;
  // std::stoi throws when the text does not start with a number, which also fails the test.
  const int rank = std::stoi(page.AiRank->text);
  EXPECT_GE(rank, 1);
  EXPECT_LE(rank, 14);
  const float y = page.AllAiPics->transform().localPosition().y;
  // The strip of pictures must stop on a whole step of 200 and not between two pictures.
  EXPECT_EQ(std::fmod(y, 200.f), 0) << y;
  EXPECT_LE(y, 800);
  EXPECT_EQ(races_, 0);
  Seconds(1.5f);
  EXPECT_EQ(races_, 1);
}

TEST_F(MenuSceneTest, PlayWithTheLoaderStopsTimeAndLoadsAfterFiveRealSeconds) {
  LoadMenu();
  scene_.control->Play();
  // With the time scale at 0 game time stands still, so the five-second wait has to run on real
  // time, or the race would never load.
  EXPECT_EQ(Time::timeScale(), 0);
  Seconds(4.9f);
  EXPECT_EQ(races_, 0);
  Seconds(0.2f);
  EXPECT_EQ(races_, 1);
}

TEST_F(MenuSceneTest, BackKeyShowsTheExitAdAloneWhenOneIsLoaded) {
  PublisherSdk::Of(engine())->settings().exitAdLoaded = true;
  LoadMenu();
  BackKey();
  EXPECT_EQ(PublisherSdk::Of(engine())->exitAdsShown(), 1);
  // The ad has used up the press, so the popup must not open behind it.
  EXPECT_FALSE(scene_.exit->isNativeExtiOpened);
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(MenuSceneTest, BackKeyWithoutAnExitAdTogglesTheExitPopup) {
  // Offline, the exit web view is no choice, which leads the press on to the popup.
  Network::Of(engine()).settings().reachable = false;
  LoadMenu();
  LogCapture log;
  BackKey();
  EXPECT_TRUE(log.Contains("Khong load dc exit ads"));
  EXPECT_TRUE(Shown("ExitInNoNet"));
  EXPECT_TRUE(scene_.exit->isNativeExtiOpened);
  // The box springs in from below.
  EXPECT_GT(scene_.exit->PopUp->transform().localPosition().y, 10);
  // Gives the spring time to settle: the box ends at 0 and the button at full size.
  Seconds(1.2f);
  EXPECT_NEAR(scene_.exit->PopUp->transform().localPosition().y, 0, 0.01);
  EXPECT_NEAR(scene_.exit->YesBtn->transform().localScale().x, 1, 0.01);
  BackKey();
  EXPECT_FALSE(Shown("ExitInNoNet"));
  EXPECT_EQ(PublisherSdk::Of(engine())->exitAdsShown(), 0);
  EXPECT_FALSE(engine().quitRequested());

  // Yes quits, once.
  BackKey();
  Seconds(1);
  // The popup lives on ExitCanvas, so the full path is given; the Click helper adds the menu
  // canvas to its path.
  ASSERT_EQ(UI::ClickButton("Menu/ExitCanvas/ExitPopUp/ExitInNoNet/PopUp/YesBtn", true), "");
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuSceneTest, ExitAdThePlayerLeavesThroughQuitsTheGame) {
  PublisherSdk::Of(engine())->settings().exitAdLoaded = true;
  PublisherSdk::Of(engine())->settings().exitAdQuits = true;
  LoadMenu();
  BackKey();
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuSceneTest, BackKeyWithANetworkAndAnExitAddressUsesTheExitWebView) {
  Network::Of(engine()).settings().reachable = true;
  LoadMenu();
  // Created after the menu was loaded, so the address has to be looked up when the key is pressed.
  GameObject::Create("AdManager")->AddComponent<AdManager>()->ExitLink = "https://exit.example/bye";
  WebViewDesktop& web = *WebViewDesktop::Of(engine());
  EXPECT_TRUE(web.toastObjectSet());
  BackKey();
  EXPECT_EQ(web.view(), WebViewDesktop::View::Exit);
  EXPECT_EQ(web.address(), "https://exit.example/bye");
  EXPECT_TRUE(scene_.webView->showExitView);
  // The same key closes the open exit view, and that press must not go on to the popup or quit.
  BackKey();
  EXPECT_EQ(web.view(), WebViewDesktop::View::None);
  EXPECT_FALSE(scene_.exit->isNativeExtiOpened);

  // The more-games view open: the press closes it and opens nothing else.
  scene_.webView->ShowMoreGames();
  BackKey();
  EXPECT_EQ(web.view(), WebViewDesktop::View::None);
  EXPECT_FALSE(scene_.webView->showWebView);

  // The player closes the exit view; its message clears the flag; confirming exit quits.
  BackKey();
  web.Close();
  // The view's closing reaches the game as a message, handled in a later frame; the flag is
  // checked only after that.
  Frames(1);
  EXPECT_FALSE(scene_.webView->showExitView);
  BackKey();
  web.ConfirmExit();
  // Confirming only sends the message. The quit request appears once the next frame has handled
  // it.
  EXPECT_FALSE(engine().quitRequested());
  Frames(1);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuSceneTest, WebViewLinksOpenOnlyPackageNames) {
  LoadMenu();
  scene_.webView->OpenLink("com.vantorra.citycars");
  // Holds characters that would change the query of the store address. The name is refused as a
  // whole, so only the first link is in the list.
  scene_.webView->OpenLink("x&y=1 z");
  const auto& opened = Network::Of(engine()).openedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.vantorra.citycars");
}

TEST_F(MenuSceneTest, BackKeyWithNeitherAdNorPopupQuits) {
  LoadMenu();
  // Takes the popup away, so that no step is left before quitting.
  scene_.control->MoreGameQuit = nullptr;
  EXPECT_EQ(scene_.control->OnBackKey(), MenuDemoControl::BackKeyAnswer::Quit);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MenuSceneTest, MoreGamesShowOneSlotThatOpensItsStorePage) {
  LoadMenu();
  int counts[3] = {};
  for (int i = 0; i < 300; ++i) {
    scene_.control->random_moregame();
    int shown = 0;
    for (int k = 1; k <= 3; ++k)
      if (GameObject::FindIncludingInactive("btn_mg" + std::to_string(k))->activeSelf()) ++counts[k - 1], ++shown;
    ASSERT_EQ(shown, 1);
  }
  // 300 draws over three slots give about 100 each. A bound of 60 leaves wide room for chance but
  // still catches a slot that is rarely or never drawn.
  for (int c : counts) EXPECT_GT(c, 60);
  for (int k = 1; k <= 3; ++k) {
    // The last draw left only one slot active, so each is switched on before its press.
    GameObject::FindIncludingInactive("btn_mg" + std::to_string(k))->SetActive(true);
    ASSERT_EQ(UI::ClickButton("Menu/MenuCanvas/MainMenu/pn_moregame/btn_mg" + std::to_string(k)), "");
  }
  const auto& opened = Network::Of(engine()).openedUrls();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.vantorra.citycars");
}

TEST_F(MenuSceneTest, MoreGamesSlotsShowTheMoreAppsListAndKeepFixedPackagesPastItsEnd) {
  // Two games listed: slots 1 and 2 (and their mirrors) open them and take
  // their downloaded icons; slot 3 keeps its fixed package.
  MoreAppObject one, two;
  // The icon addresses point at the local machine, so the test needs no outside server.
  one.icon = "https://127.0.0.1:9/one.png";
  one.url = "https://games.example/one";
  two.icon = "https://127.0.0.1:9/two.png";
  two.url = "https://games.example/two";
  // Set before the load, so that the menu finds the list when it fills its slots.
  ConstantSdk::listMoreApp = std::vector<MoreAppObject>{one, two};
  LogCapture log;
  LoadMenu();
  Image* slot1 = scene_.control->btn_mg1.get();
  // The tile as built, kept to show that a failed download does not replace it.
  const PicturePtr drawn = slot1->picture;
  // The downloads end on worker threads: give them real time, a frame at a time.
  for (int i = 0; i < 5000 && log.Count("Lay dc data anh") < 2; ++i) {
    // Runs the main thread's side while the sleep gives the workers real time. With 5000 turns of
    // at least 1 ms it waits five seconds or more, but ends as soon as both downloads are logged.
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(log.Count("Lay dc data anh"), 2);
  EXPECT_EQ(slot1->picture, drawn);  // the address does not answer: the built tile stays
  for (int k = 1; k <= 3; ++k) {
    GameObject::FindIncludingInactive("btn_mg" + std::to_string(k))->SetActive(true);
    ASSERT_EQ(UI::ClickButton("Menu/MenuCanvas/MainMenu/pn_moregame/btn_mg" + std::to_string(k)), "");
  }
  const auto& opened = Network::Of(engine()).openedUrls();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://games.example/one");
  EXPECT_EQ(opened[1], "https://games.example/two");
  // The list has two entries, so the third slot lies past its end and falls back to its fixed
  // package.
  EXPECT_EQ(opened[2], "https://play.google.com/store/apps/details?id=com.vantorra.goalrush");
}

TEST(AsciiUpper, ChangesAsciiLettersOnly) {
  EXPECT_EQ(AsciiUpper("Ann-3x"), "ANN-3X");
  // Multi-byte characters keep every byte: é (C3 A9), я (D1 8F), 字 (E5 AD 97).
  EXPECT_EQ(AsciiUpper("\xC3\xA9z\xD1\x8F\xE5\xAD\x97"), "\xC3\xA9Z\xD1\x8F\xE5\xAD\x97");
}

}  // namespace
}  // namespace vt::scenes
