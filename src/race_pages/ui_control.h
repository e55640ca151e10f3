#pragma once
// The race controls' controller: dresses the on-screen steering wheel and
// pedals in the equipped items, owns the race scene's "win_game" interstitial
// control, and runs the coins-for-video panel.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;
class Image;
class InterstitialAdControl;

class UI_Control : public Component {
 public:
  static inline Ref<UI_Control> Instance;

  Ref<Image> steeringwhell;
  Ref<Image> gas;
  Ref<Image> brake;
  // One picture per garage item, in item order: 10 wheels, 5 pedal sets.
  std::vector<PicturePtr> sp_steeringwhell;
  std::vector<PicturePtr> sp_gas;
  std::vector<PicturePtr> sp_brake;
  // The coins-for-video panel.
  Ref<GameObject> pn_viewads;
  // Created with the controller: listener set and "win_game" requested.
  std::unique_ptr<InterstitialAdControl> interAdControl;

  UI_Control();
  ~UI_Control() override;

  // Pictures of the equipped steering wheel ("steeringWheel_curent") and
  // pedal set ("pedal_curent", both pedals).
  void load_UI();
  // Requests "win_game" again after 1 s of game time.
  void time_load();
  // The panel's video button: 1000 coins for a finished video.
  void View_ads();
  // Hides the coins-for-video panel.
  void back_viewads();
  // Opens `url` in the browser.
  void click_moregame(const std::string& url);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace vt
