#pragma once
// What the windowed run makes heard beside the game's own sound player
// (SoundManager): the race's music loop, an engine loop on every bus
// ("Player" and "AI" tags) that follows its speed, a listener on the main
// camera, and a click for each press on a race button. In a scene without a
// sound player it also plays the menu music, the win and fail jingles and
// every click.
#include <set>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {
class AudioSource;
}

namespace vt::app {

class RaceSounds final : public Component {
 public:
  static constexpr float kMusicVolume = 0.35f;

  // Keeps itself across scene loads.
  static RaceSounds* Create();

  void Awake() override;
  void Update() override;

 private:
  void DressVehicles();
  Ref<AudioSource> music_;
  Ref<AudioSource> effects_;
  std::string musicFor_;
  const void* endedRace_ = nullptr;  // the router whose ending was played, compared only
  std::set<int> pressedPointers_;
  int frame_ = 0;
};

}  // namespace vt::app
