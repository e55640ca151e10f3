#pragma once
// The game's ad policy. Every page reports to it at a fixed moment
// (`RunActions` with its `PageType`); it decides from the page ad switches,
// the per-page delays and the spacing between interstitials when an
// interstitial is due, rotates interstitials over the network codes 1, 2 and
// 3 (0 is an empty slot), schedules the rate and share popups, counts
// launches and hands the start of the game over to the menu scene. The
// networks themselves are outside the game: a show writes a log line naming
// the network of its code. Callers reach it through `instance` and skip their
// step when it is null.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_config_settings.h"
#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
struct SceneInfo;

inline constexpr const char* kCommonConfigPath = "/ads2018/allcomman.xml";

class AdManager : public Component {
 public:
  enum class PageType { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };
  enum class RewardType { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };
  enum class RewardDescType { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };
  enum class GameCategory {
    Driving = 0,
    Simulation = 1,
    Action = 2,
    Racing = 3,
    Casual = 4,
    Tapping = 5,
    Match3 = 6,
    Other = 7
  };

  // Completion of a rewarded video asked for with a callback: true when watched to the reward.
  using RewardVideoCallback = std::function<void(bool rewarded)>;

  static inline Ref<AdManager> instance;

  // Settings of the scene object. -------------------------------------------
  Ref<GameObject> Loading;  // overlay shown while the menu scene is being opened
  // The popups it opens are reached through their own `instance`; a missing
  // popup makes its step go on without it.
  //
  // Whether the start-up hand-off loads the menu scene itself (at once with the
  // house-ad image, else after 8 s). Off: the splash's hand-off is the one
  // route to the menu (it waits while the welcome gift is open), and the
  // house ad opens at the first menu load that finds its image ready.
  bool OwnMenuRoute = false;
  GameCategory Game_Category = GameCategory::Racing;
  float menuAdDelay = 1.f;
  std::string AllCommonUrl = std::string(kDefaultConfigHost) + kCommonConfigPath;
  // The category document's address; chosen from `Game_Category` by `SetConfigHost`
  // and by the creation step.
  std::string MenuAdUrl;
  std::vector<int> RatingPopInLevels;
  std::vector<int> SharingPopInLevels;
  // The link handed to the share action; the creation step starts it from the
  // run's share link setting (AdConfigSettings).
  std::string ShareUrl;
  std::string RateDesc, ShareDesc;
  std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
  std::vector<int> RotationAdsList{1, 2, 3};
  std::vector<int> RotationVideoAdsList{1, 2, 3};
  int AdDelay = 90;
  float LcAdDelay = 0, LfAdDelay = 0, PreLfAdDelay = 0, LsAdDelay = 0, UpgradeAdDelay = 0;
  int RateCoins = 0, ShareCoins = 0;
  std::string MenuAdImgLink, MenuAdLinkTo;
  // Addresses of the exit and the more-games web views; an empty exit address
  // means the game's own exit popup.
  std::string ExitLink;
  std::string MgLink;
  // Identifiers for the push service from the configuration, for the notifications.
  std::string PushAppId, PushProjectId;

  // Run-time state. ----------------------------------------------------------
  bool IsMenuLoaded = false;
  bool IsMenuAdOpened = false;
  int SessionCount = 0;
  int AdIndexAtRAdsList = -1;
  int RotationAdCheckCount = 0;
  int AdIndexAtVideoRAdsList = -1;
  int RotationVideoAdCheckCount = 0;
  // Game time of the last interstitial, in seconds.
  double LastAdShownTime = 0;
  PicturePtr menuAdImg;
  // The amount and kind of the last reward asked for with ShowRewardVideo.
  int VideoRewardCoins = 0;
  RewardType VideoRewardType = RewardType::Coins;
  std::vector<PicturePtr> MgImgList;
  std::vector<std::string> MgImgLinkList, MgLinkToList;

  // Told of each interstitial decision and each popup shown (the ad-policy
  // simulation counts them); unset in the game.
  struct PolicyObserver {
    // The page whose report scheduled the show (none for a direct call), and
    // the network code shown (0: none activated), kRefusedBySpacing or kNoSlot.
    std::function<void(std::optional<PageType> page, int code)> interstitial;
    // "welcome gift", "menu house ad", "rate" or "share".
    std::function<void(const char* popup)> popup;
    // A rewarded-video request: the slot's network code (0: none), kNoSlot.
    std::function<void(int code)> rewardedVideo;
  };
  static constexpr int kRefusedBySpacing = -1;
  static constexpr int kNoSlot = -2;
  PolicyObserver observer;

  // Fixed: seconds from the level complete report to the rate or share popup.
  static constexpr float PopUpDelayTime = 1.f;

  // Points both document addresses at `host` ("https://name[:port]").
  void SetConfigHost(const std::string& host);

  // Start-up hand-off.
  void LoadFirstScene();
  // After `waitTime` s of game time, loads the menu scene unless this manager already did.
  void OpenMenuScene(float waitTime, bool IsFromXml);

  // Rotation.
  void SetInitialAdIndex();
  void setNextInterstitialAdIndex();
  void setNextVideoAdIndex();

  // A page's report at its fixed moment.
  void RunActions(PageType CurrentPage, int LvlNo, int score);
  // Interstitial pre-load, held back until half-way to the moment spacing allows the next show.
  void RequestAd();
  void RequestAdWithDelay();
  void RequestRewardVideo();
  // Shows the next interstitial of the rotation if the spacing allows.
  void ShowAd();
  // Schedules the rate or the share popup after a won level; true when one was scheduled.
  bool CheckAndDisplayPopUp(int LvlNo);
  bool isWifi_OR_Data_Availble() const;
  // The game services' entry points (PlayServicesController), skipped without one.
  void SubmitScore(int score);
  void UnlockAchievements(int LvlNo);
  void ShowLeaderBoards();
  void ShowAchievements();

  // Rewarded videos (rewarded_video.cpp). Each request names its network and
  // advances the video rotation; codes 1, 2 and 3 play through the rewarded-
  // video ad network. One request waits at a time: a newer one replaces it.
  // Asks for a video paying `coins` of kind `type` when watched to the end.
  void ShowRewardVideo(int coins, RewardType type);
  // Asks for a video whose end reaches `SuccessCallback` once.
  void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  // The end-of-video entry: hands `isRewarded` to the waiting request once.
  void VideoWatchedSuccessfully(bool isRewarded);
  // After `waitTime` s of game time, pays `coins` into the wallet and shows
  // the coins-added popup thanking for `TypeofDesc`.
  void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);

  // Popups and social links. ------------------------------------------------
  void ShowRatePopUp();
  void ShowSharePopUp();
  // The share action: `ShareUrl` handed to the web-view plug-in's "FBShare",
  // when it is an address the engine's safe opener would take; then
  // `rewardCoins` > 0 starts the delayed reward step.
  void FacebookShare(int rewardCoins);
  // The share action with the reward description `Sharing`.
  void ShareIT();
  // The makers' social pages (AdConfigSettings), opened through the engine's
  // safe opener. Once its page has opened, the network's key ("FacebookUsed",
  // ...) turns "true" and `rewardCoins` > 0 starts the delayed reward step.
  void FBLike(int rewardCoins);
  void YoutubeSubscribe(int rewardCoins);
  void TwitterFollow(int rewardCoins);
  void InstagramFollow(int rewardCoins);
  void ShowSocialBtns();
  void HideSocialBtns();
  void ShowLCMoreGames();
  void HideLCMoreGames();
  // A short system message, through the web-view plug-in.
  void ShowToast(const std::string& msg);
  // The more-games web view.
  void ShowMoreGames();
  // Loads the notification scene "PushController"; nothing calls it.
  void GoToPush();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const SceneInfo& scene);
  void ShowAdLater(float delay, PageType page);
  std::optional<PageType> showFor_;  // the page of the ShowAd now running
  // Plays the current slot's video and advances the rotation; true when a video started.
  bool PlayRewardVideo();
  void DeliverVideoReward();
  RewardVideoCallback RewardSuccessEvent;
  // A ShowRewardVideo request waits for its video's end.
  bool rewardWaiting_ = false;
  int sceneLoadedId_ = 0;
};

// The ad networks behind the rotation codes 1, 2 and 3, as the log names
// them; null for any other code.
const char* AdNetworkName(int code);

// "Menu", "InGame", "LC", ...: the names the reports write to the log.
const char* PageTypeName(AdManager::PageType type);

// The category document's path on the configuration host ("/ads2018/Racing.xml"),
// empty for a value outside the enumeration.
std::string CategoryDocumentPath(AdManager::GameCategory category);

// One step of a rotation advance shared by both rotations: moves `slot` on at
// most three places, skipping empty slots (code 0), counting in `checkCount`.
// An empty list leaves the slot at -1.
void AdvanceRotation(const std::vector<int>& list, int& slot, int& checkCount);

}  // namespace vt
