#pragma once
// The race scene's outcome router and clock. It keeps the race-state flags
// that every moving thing in the race obeys, counts the single-player clock
// down from the level's limit, and turns each way a race ends into its page.
// Other race components reach it through Obj (Instance is the same object).
#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class Image;
class IngamQuitPage;
class LevelCompletePage;
class LevelFailPage;
class LoadingPage;
class PausePage;
class ResumePage;
class Text;

class UIManager : public Component {
 public:
  // Seconds of each level's clock, levels 1 to 15.
  static constexpr std::array<float, 15> kLevelTimer{120, 100, 100, 150, 130, 120, 130, 130,
                                                     130, 180, 180, 180, 180, 180, 180};

  static inline Ref<UIManager> Obj;
  static inline Ref<UIManager> Instance;
  // The single-player race clock, seconds; set again at each race start.
  static inline float GameTimer = 0;
  // Steering input mode of the on-screen driving controls (2 steering wheel, 0 touch buttons), kept from race to race.
  static inline int SteerIndex = 2;

  // Race-state flags: lost, won, held still, the opponent reached the finish.
  bool IsLevelFail = false;
  bool IsLevelComplete = false;
  bool isGamePaused = false;
  bool isAiReached = false;
  // Seconds the clock has counted this race, revivals included: the race's
  // time at the finish, and the time base of the best run's ghost.
  double ClockSpent = 0;
  // The clock figures last shown.
  int min = 0;
  int sec = 0;
  std::array<float, 15> LevelTimer = kLevelTimer;

  // The clock label; its parent object is the clock panel.
  Ref<Text> GameplayTimer;
  // The in-race rate popup, shown at the third won race instead of the page.
  Ref<GameObject> pn_rate;
  // The steering toggle's picture, and the two pictures it switches between.
  Ref<Image> Steer;
  PicturePtr SteerImg;
  PicturePtr ArrowIMg;

  Ref<LevelCompletePage> levelCompletePage;
  Ref<LevelFailPage> levelFailPage;
  Ref<PausePage> pausePage;
  Ref<LoadingPage> loadingPage;
  Ref<ResumePage> resumePage;
  Ref<IngamQuitPage> quitPage;

  // Routes a win: ignored after a loss; "win_game" interstitial, won flag,
  // "count_level" + 1, then the level-complete page (or at exactly the third
  // win the rate popup, whose five stars call this again).
  void ShowLevelComplete();
  // Routes a loss: ignored after a win; "win_game" interstitial, lost flag,
  // the level-fail page.
  void ShowLevelFail();
  // Holds the race (paused flag, time scale 0), opens the revive offer and
  // hides the on-screen driving controls.
  void ShowResumePage();
  // Clears the paused flag unless the shield offer, the revive offer or the
  // pause page still holds the race.
  void Unpause();
  // The pause page, the "win_game" interstitial and its delayed reload.
  void ShowPausePage();
  void ShowQuitPage();
  void ShowLoadingPage();
  // Switches steering between the wheel (2) and touch buttons (0) and hands
  // the mode to the on-screen driving controls.
  void ChangeSteer();

  // The clock label's text for a number of seconds left: "mm:ss", the
  // seconds rounded up.
  static std::string ClockText(float secondsLeft);

  // Start runs before the race manager's, whose shield offer pauses the race.
  int ExecutionOrder() const override { return -100; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The application going to the background pauses a running single-player race.
  void OnApplicationPause(bool paused) override;

 private:
  void ShowWinGameInterstitial();
  // The whole seconds the clock label last got, and its text then: the label
  // is written again only when either changes.
  int labelSeconds_ = -1;
  std::string labelText_;
};

}  // namespace vt
