#pragma once
// The menu scene's controller: the scene's banner and its interstitial
// control for "back", the more-games panel and its three slots, the back key
// (the exit ad, else the exit popup, else quitting), and the "rate" and
// "play" actions. Other menu pages reach the interstitial control and the
// loading overlay through Instance, and skip their step when it is null.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class BannerAdControl;
class Image;
class InterstitialAdControl;
class LoadingScenesControll;

class MenuDemoControl : public Component {
 public:
  static inline Ref<MenuDemoControl> Instance;

  // What one press of the back key did, for the log and the tests.
  enum class BackKeyAnswer { ExitAd, ExitPopUp, Panel, Quit };

  std::string NextScenes;
  Ref<LoadingScenesControll> _loading;
  std::unique_ptr<BannerAdControl> bannerAd;
  // Shown on the back key when no exit ad is ready. When it carries an
  // ExitPopUp, that popup answers the press instead (its own exit flow).
  Ref<GameObject> MoreGameQuit;
  Ref<Image> btn_mg1, btn_mg2, btn_mg3;
  // Optional mirrors of slots 1-3.
  Ref<Image> btn_mg4, btn_mg5, btn_mg6;
  // Store packages the slots open when there is no more-apps list.
  std::string package1, package2, package3;
  Ref<GameObject> pn_moregame;
  Ref<GameObject> loading;  // the loading overlay level selection shows before the race loads
  std::unique_ptr<InterstitialAdControl> interAdControl;

  MenuDemoControl();
  ~MenuDemoControl() override;

  void set_moregame(bool shown);
  // Shows exactly one of slots 1-3, chosen uniformly.
  void random_moregame();
  // Requests the "back" interstitial again after 1 s of game time.
  void time_load();
  void OnClickMoregame(const std::string& url);
  // The store's page of this game.
  void Rate();
  // Hides the banner and loads NextScenes (through the timed loader, with the game's time stopped, when set).
  void Play();
  void QQQQQ();
  // One press of the back key.
  BackKeyAnswer OnBackKey();
  // The store's web details page of `package`, on the store host of the network settings.
  static std::string StoreDetailsUrl(const std::string& package);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BindSlots();
  // More-games slot 1-6 at index 0-5, or null.
  Image* slots_at(size_t index) const;
};

const char* BackKeyAnswerName(MenuDemoControl::BackKeyAnswer answer);

}  // namespace vt
