#pragma once
// The look of the garage, profile and settings pages: rounded cards and
// buttons with an icon and a label, lighter under the pointer or the focus
// and darker while pressed, each press heard as the sound player's click,
// and popups that spring in when shown. Rectangles are canvas rectangles
// (1280x720, origin top-left).
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/picture.h"
#include "platform/ui/color.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vt {
class Button;
class Image;
}  // namespace vt

namespace vt::scenes::garage_widgets {

inline constexpr Color kInk = {0.10f, 0.11f, 0.16f, 1};       // text on light faces
inline constexpr Color kCard = {0.12f, 0.16f, 0.26f, 0.94f};  // panels
inline constexpr Color kYellow = {1.00f, 0.78f, 0.18f, 1};
inline constexpr Color kGreen = {0.26f, 0.72f, 0.36f, 1};
inline constexpr Color kBlue = {0.22f, 0.52f, 0.90f, 1};
inline constexpr Color kRed = {0.86f, 0.26f, 0.22f, 1};
inline constexpr Color kOrange = {0.96f, 0.55f, 0.14f, 1};
inline constexpr Color kSlate = {0.32f, 0.37f, 0.48f, 1};

// A rounded card of `color` that takes presses (so it blocks what is behind it).
Image* Card(const std::string& name, GameObject* parent, const Rect& rect, Color color);
// A rounded button in `color`, with an optional icon on its left and a bold
// label (object "Text"); the click plays the sound player's button sound, then `onClick`.
Button* FaceButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label, Color color,
                   std::function<void()> onClick, PicturePtr icon = nullptr, int fontSize = 0);
// A picture that does not take presses.
Image* Picture(const std::string& name, GameObject* parent, const Rect& rect, PicturePtr picture);
Text* Label(const std::string& name, GameObject* parent, const Rect& rect, const std::string& text, int fontSize,
            Color color = Color::White(), TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = true);
// A dimmed full-canvas popup that blocks the page behind, with a card
// (returned) that springs in each time the popup is shown.
GameObject* Popup(const std::string& name, GameObject* parent, const Rect& card, GameObject** cardOut = nullptr);

// Scales its object in from 60 % with a spring each time it is enabled (in real time).
class SpringIn : public Component {
 public:
  void OnEnable() override;
};

}  // namespace vt::scenes::garage_widgets
