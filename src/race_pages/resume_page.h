#pragma once
// The revive offer, shown over a single-player race when the clock runs out
// or the bus is wrecked. A gauge drains for 8.34 s; a finished rewarded video
// before it empties restores the clock or the bus, anything else loses the race.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Image;
class Text;

class ResumePage : public Component {
 public:
  static inline Ref<ResumePage> Obj;

  // The gauge, shown as fillamount / 100.
  Ref<Image> FillImage;
  // "TIME UP !" or "REPAIR VEHICLE NOW !".
  Ref<Text> Tittle;

  // Shows the page and starts the gauge (a step at once, then every 0.01 s of game time).
  void Open();
  // One step of the gauge: -0.12; at 0 or below the offer is given up.
  void StartCountDown();
  // The video button: a rewarded video under "rewardedVideo" when the network is
  // reachable and a video is ready. The gauge holds while the video plays.
  void WatchVideo();
  // Restores what ran out (the clock to resumeTimer, the damage to 100) and closes.
  void ResumeNow();
  // Gives up: closes the page and routes the race to its loss.
  void CloseBtn();
  // Hides the page, stops the gauge, time scale 1, clears the router's paused flag.
  void Close();

  float fillamount() const { return fillamount_; }
  float resumeTimer() const { return resumeTimer_; }
  // A rewarded video of this offer is playing.
  bool videoPlaying() const { return videoPlaying_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  float resumeTimer_ = 60;
  float fillamount_ = 100;
  bool videoPlaying_ = false;
};

}  // namespace vt
