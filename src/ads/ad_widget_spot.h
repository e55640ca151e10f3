#pragma once
// Marks a page where one of the ad manager's widgets kept across scene loads
// belongs: the widget shows while the object this sits on is shown, and hides
// when it is hidden or destroyed. The game calls neither widget's show by
// itself, so the scenes place them: the social buttons on the main menu, the
// more-games box on the level complete page.
#include "platform/core/component.h"

namespace vt {

class AdWidgetSpot : public Component {
 public:
  enum class Widget { SocialBtns, LCMoreGames };

  explicit AdWidgetSpot(Widget w) : widget(w) {}

  const Widget widget;

  // From its first frame on: a page built shown and hidden at once (to
  // register itself) does not count as a showing.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show();
  bool started_ = false;
};

}  // namespace vt
