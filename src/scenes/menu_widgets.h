#pragma once
// The menu's look, shared by every menu page: rounded cards and buttons
// tinted from one palette, icon buttons, page titles, and the click sound.
// Rectangles are canvas rectangles (1280x720, origin top-left).
#include <functional>
#include <string>

#include "content/menu_icons.h"
#include "platform/core/game_object.h"
#include "platform/ui/color.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vt {

class Button;
class Image;

namespace menu_widgets {

using menu_icons::Icon;

// The menu's palette.
inline constexpr Color kInk = {0.07f, 0.09f, 0.16f, 1};
inline constexpr Color kCard = {0.12f, 0.17f, 0.30f, 0.94f};
// Popups are opaque, so they stand out from the page behind them.
inline constexpr Color kPopup = {0.13f, 0.18f, 0.32f, 1};
inline constexpr Color kCardLight = {0.20f, 0.28f, 0.46f, 1};
inline constexpr Color kDim = {0.02f, 0.03f, 0.06f, 0.72f};
inline constexpr Color kGold = {1, 0.80f, 0.22f, 1};
inline constexpr Color kWhite = {0.97f, 0.98f, 1, 1};
inline constexpr Color kMuted = {0.72f, 0.77f, 0.88f, 1};
inline constexpr Color kGreen = {0.22f, 0.72f, 0.36f, 1};
inline constexpr Color kBlue = {0.20f, 0.52f, 0.92f, 1};
inline constexpr Color kOrange = {0.96f, 0.56f, 0.14f, 1};
inline constexpr Color kRed = {0.86f, 0.25f, 0.22f, 1};
inline constexpr Color kPurple = {0.56f, 0.34f, 0.86f, 1};
inline constexpr Color kSteel = {0.42f, 0.47f, 0.58f, 1};
inline constexpr Color kBronze = {0.80f, 0.50f, 0.26f, 1};
inline constexpr Color kSilver = {0.78f, 0.80f, 0.86f, 1};

// A rounded card in `color`; it takes presses, so what lies behind is not reached.
GameObject* Card(const std::string& name, GameObject* parent, const Rect& rect, Color color, int radius = 22);
// A plain rectangle in `color` that takes presses (a dimmed backdrop, a full-screen overlay).
GameObject* Fill(const std::string& name, GameObject* parent, const Rect& rect, Color color);
// A text label, centred unless told otherwise.
Text* Label(const std::string& name, GameObject* parent, const Rect& rect, const std::string& text, int fontSize,
            Color color = kWhite, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = true);
// A picture that does not take presses.
Image* PictureImage(const std::string& name, GameObject* parent, const Rect& rect, PicturePtr picture,
                    Color color = kWhite);
// A large rounded button: an icon on the left (or none), the label beside it
// (the label object is named "Text"); hovering brightens it, pressing darkens it.
Button* BigButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label,
                  std::optional<Icon> icon, Color color, std::function<void()> onClick, int fontSize = 34);
// A rounded square button with an icon only.
Button* IconButton(const std::string& name, GameObject* parent, const Rect& rect, Icon icon, Color color,
                   std::function<void()> onClick);
// A page's title ribbon at the top of the canvas, under the coin bar.
Text* Title(GameObject* page, const std::string& text);
// A full-screen object for a page (drawn over the live view behind the menu).
GameObject* PageRoot(const std::string& name, GameObject* parent);
// The pressed and hover looks of a button on a tinted graphic.
void DressButton(Button& button, Color color);
// Wraps a button's action with the click sound.
std::function<void()> WithClick(std::function<void()> action);

// Binds a button to an operation of a component, skipped once the component is gone.
template <class T>
std::function<void()> Bind(T* target, void (T::*op)()) {
  return WithClick([ref = Ref<T>(target), op] {
    if (T* t = ref.get()) (t->*op)();
  });
}

}  // namespace menu_widgets
}  // namespace vt
