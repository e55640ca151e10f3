#pragma once
// The race manager: builds the race from the static race parameters (mode,
// level, equipped bus), runs the pre-race flow (the shield offer and the
// first-race help in single-player play, the five-second countdown in
// multiplayer), and owns the bus's damage and the shield. Other race
// components reach it through Obj.
//
// The scene sets every reference below before the manager's object is first
// activated: the manager builds the track then (the scene-load step), and
// the buses at its start step.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Button;
class GameObject;
class Image;
class Text;
struct SkyMaterial;

class IngameManager : public Component {
 public:
  static constexpr float kShieldForce = 100000;  // newtons along the bus's forward direction
  static constexpr float kShieldSeconds = 5;
  static constexpr float kHelpSeconds = 5;
  static constexpr float kCountDownSeconds = 5;

  static inline Ref<IngameManager> Obj;
  // The shield thrust is on (the player's vehicle controller adds kShieldForce).
  static inline bool isShieldActivated = false;
  // Index into AllAiTraffic of the next traffic vehicle a spawn point creates.
  static inline int StartTrafficIndex = 0;

  // Templates: the player's buses (by equipped bus number - 1), opponent
  // buses, traffic vehicles, the 15 tracks (by level - 1).
  std::vector<Ref<GameObject>> ALLBUSES;
  std::vector<Ref<GameObject>> ALLAIBUSES;
  std::vector<Ref<GameObject>> AllAiTraffic;
  std::vector<Ref<GameObject>> AllLevels;
  // Skies of level groups 1, 2 and 3.
  std::vector<std::shared_ptr<const SkyMaterial>> SkyBox;

  Ref<GameObject> CountDown;
  Ref<GameObject> Help;
  Ref<Button> pauseBtn;
  Ref<Button> BackBtn;
  Ref<GameObject> ShieldPopup;
  Ref<Button> BoosterBtn;
  Ref<GameObject> BoosterEffect;
  // The on-screen driving controls' container.
  Ref<GameObject> Controlls;
  // The bus's remaining strength, 0 to 1; its parent object is the whole gauge.
  Ref<Image> DamageBar;
  // The shield offer's draining gauge and its seconds-left figure.
  Ref<Image> FullNitroImage;
  Ref<Text> NitroCountDownTxt;

  Ref<GameObject> _player;
  // Slot 0: the multiplayer opponent; slots 1 and 2 stay empty.
  std::array<Ref<GameObject>, 3> _ai;
  Ref<GameObject> _level;
  float PlayerSpeed = 0;
  float DamageAmount = 100;
  float fillamount = 100;
  bool isOnce = false;
  Ref<GameObject> GameFinish;

  // Opens the shield offer: pauses the race and starts the gauge.
  void ShowShieldPage();
  // One step of the shield offer's gauge (every 0.01 s).
  void StartCountDown();
  // Closes the shield offer; on the first level-1 race shows the help.
  void HideShiedPoup();
  // The shield offer's video button: a rewarded video; a finished one shows BoosterBtn.
  void StartWithShield();
  // BoosterBtn: the shield for 5 s, once per video.
  void ActivatedShield();
  void DeActivateShield();
  // Hides the help; in multiplayer shows the countdown for 5 s.
  void HideHelp();
  // Ends the countdown, shows the controls and releases the opponent.
  void HideCountDown();
  // Shows `Amount` (0 to 1) on the damage bar; a wrecked bus asks for a
  // revive unless the race is already won or lost.
  void CheckDamag(float Amount);
  // Loads "Theme_1" again.
  void Retry();
  // Loads "Menu".
  void Home();

  // A rewarded video of the shield offer is playing (the offer's gauge holds meanwhile).
  bool shieldVideoPlaying() const { return shieldVideoPlaying_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool shieldVideoPlaying_ = false;
};

}  // namespace vt
