#pragma once
// What the garage, profile and settings pages add to the menu's look
// (scenes/menu_widgets.h): buttons with a picture of their own beside the
// label, and popups whose card springs in each time they are shown.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/picture.h"
#include "platform/ui/color.h"
#include "platform/ui/ui_rect.h"

namespace vt {
class Button;
}

namespace vt::scenes::garage_widgets {

// A menu button (hover and pressed looks, the click sound) with `picture`
// on its left, or centred when there is no label.
Button* PictureButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label,
                      PicturePtr picture, Color color, std::function<void()> onClick, int fontSize = 30);
// A hidden full-canvas popup: a dimmed backdrop that blocks the page behind
// and an opaque card that springs in when the popup is shown. Returns the
// popup; `card` receives the card.
GameObject* Popup(const std::string& name, GameObject* parent, const Rect& rect, GameObject*& card);

// Scales its object in from 60 % with a spring each time it is enabled (in
// real time). Add it once the object's content is placed (content placed on
// a scaled object would sit scaled apart).
class SpringIn : public Component {
 public:
  void OnEnable() override;
};

}  // namespace vt::scenes::garage_widgets
