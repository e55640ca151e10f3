#pragma once
// The opponent page of a multiplayer race: the player's card, then after a
// 3 s shuffle of the opponent pictures an opponent with a random picture,
// name and rank, and 1.5 s later the race scene.
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"

namespace vt {

class Image;
class Text;

// Moves a picture strip's vertical local position round and round while enabled.
class ShuffleStrip : public Component {
 public:
  float speed = 2400;   // canvas pixels a second
  float length = 1000;  // the strip wraps after this distance
  bool shuffling = true;
  void Update() override;
};

class MultiPlayerPage : public Component {
 public:
  static inline Ref<MultiPlayerPage> Obj;
  static inline int PlayerRankNo = 0;

  static constexpr std::array<const char*, 10> AiNames = {"Brasko", "Velmont", "Torvi",  "Quillan", "Marrek",
                                                          "Zoltev", "Fennick", "Orsino", "Dravin",  "Kessly"};
  // The strip stops with opponent picture r (0-4) in view at this vertical position.
  static constexpr float kStripStep = 200;

  Ref<Text> PlayerName, PlayerRank, PlayerAmount;
  Ref<Image> PlayerPic;
  std::vector<PicturePtr> AllPics;  // the profile pictures, as the profile page offers them
  Ref<Text> AiName, AiRank, AiAmount;
  Ref<GameObject> AllAiPics;  // the opponent picture strip (a ShuffleStrip on it)
  Ref<Text> TotalBetAmount;
  Ref<GameObject> LoadingPage;

  // Fills the player's card and starts the reveal.
  void Open();
  // Stops the shuffle on one opponent and names it.
  void ActivaterPlayer2();
  void StartRace();
  void Close();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
