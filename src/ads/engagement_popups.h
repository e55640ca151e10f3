#pragma once
// The popups the ad manager opens around the races: the welcome gift of the
// first launch, the rate popup with its five stars and the share popup, and
// RateGameCallColtrol, which makes copies of a rate popup. Each popup lives
// for the process (its object is kept across scene loads), registers itself
// in `instance`, and hides its page when created. A popup on screen takes
// the back key.
#include <array>
#include <functional>
#include <map>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Button;
class Text;

class WelcomeGiftPage : public Component {
 public:
  static inline Ref<WelcomeGiftPage> instance;

  Ref<GameObject> Page;  // the full-screen panel shown while the gift is open
  Ref<GameObject> PopUp;
  Ref<Button> ClaimBtn;
  Ref<Text> Desc;  // set on the scene object, not changed by code

  // Shows the gift with its entrance.
  void Open();
  // The claim button: no second claim, then Close.
  void claimBtnClick();
  // Hides the gift and hands the start-up back to the ad manager.
  void Close();
  bool IsShowing() const;

  int ExecutionOrder() const override;
  void Awake() override;
  // The back key claims, as the one way on.
  void Update() override;
  void OnDestroy() override;
};

class RatePage : public Component {
 public:
  using RateSuccessCheck = std::function<void()>;

  static inline Ref<RatePage> instance;

  Ref<GameObject> Page;
  Ref<GameObject> PopUp;
  // The lit star pictures, first to fifth.
  std::array<Ref<GameObject>, 5> FillStars;
  Ref<GameObject> RateBtn;
  Ref<GameObject> ThankYouBtn;
  Ref<Text> Desc;

  // The static event RateSuccessCallBack: its subscribers run when the player
  // has rated, by either button. Subscribe returns the id Unsubscribe takes.
  static int SubscribeRateSuccess(RateSuccessCheck callback);
  static void UnsubscribeRateSuccess(int id);

  void Open();
  void Close();
  // A star touched: stars 1 to StarCount lit (those beyond stay as they
  // were); the rate button above three stars, else the thank-you button.
  void StarClick(int StarCount);
  // Both mark the game as rated for good; neither opens a store page.
  void RateClick();
  void ThankYouClick();
  bool IsShowing() const;

  int ExecutionOrder() const override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Rated();
  static inline std::map<int, RateSuccessCheck> rateSuccess_;
  static inline int nextId_ = 0;
};

class SharePage : public Component {
 public:
  static inline Ref<SharePage> instance;

  Ref<GameObject> Page;
  Ref<GameObject> PopUp;
  // Grows in 2.5 s after the popup opens.
  Ref<GameObject> CloseBtn;
  Ref<Text> Desc;

  void Open();
  void Close();
  // Marks the game as shared and hands the share link to the share flow.
  void ShareClick();
  bool IsShowing() const;

  int ExecutionOrder() const override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

// Makes a copy of one of two rate popup templates and shows it. No
// operation of the game calls it.
class RateGameCallColtrol : public Component {
 public:
  // A template: builds a rate popup under `parent` (a layer kept across scene
  // loads) and returns its RatePage.
  using Template = std::function<RatePage*(GameObject* parent)>;

  static inline Ref<RateGameCallColtrol> Instance;

  Template hc;  // the landscape rate popup
  Template vc;  // the portrait rate popup

  // A copy of `hc` when `index` is 1, else of `vc`, opened.
  RatePage* CallRate(int index);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
