#pragma once
// Small builders for the race pages' widgets, placed by canvas rectangles
// (1280x720, origin top-left). Each returns what its caller binds or fills.
#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/color.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vt {

class Button;
class Image;

namespace page_widgets {

// The pages' palette.
inline constexpr Color kDim = {0, 0, 0, 0.65f};
inline constexpr Color kBox = {0.11f, 0.16f, 0.27f, 0.97f};
inline constexpr Color kStrip = {0.18f, 0.25f, 0.40f, 1};
inline constexpr Color kTitle = {1, 0.84f, 0.25f, 1};
inline constexpr Color kLight = {0.95f, 0.96f, 1, 1};
inline constexpr Color kGreen = {0.20f, 0.66f, 0.33f, 1};
inline constexpr Color kBlue = {0.18f, 0.48f, 0.85f, 1};
inline constexpr Color kRed = {0.80f, 0.22f, 0.20f, 1};
inline constexpr Color kOrange = {0.93f, 0.55f, 0.13f, 1};
inline constexpr Color kGrey = {0.40f, 0.44f, 0.52f, 1};

// A plain coloured rectangle that takes pointer presses (it blocks what lies behind).
GameObject* Panel(const std::string& name, GameObject* parent, const Rect& rect, Color color);
// A text label, white and centred unless told otherwise.
Text* Label(const std::string& name, GameObject* parent, const Rect& rect, const std::string& text, int fontSize,
            Color color = kLight, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
// A coloured button with a centred label (the label object is named "Text").
Button* LabelButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label,
                    Color color, std::function<void()> onClick);
// A horizontal gauge: a dark track with a filled image over it; returns the fill.
Image* Gauge(const std::string& name, GameObject* parent, const Rect& rect, Color fill);

// Binds a button to an operation of a component, skipped once the component is gone.
template <class T>
std::function<void()> Bind(T* target, void (T::*op)()) {
  return [ref = Ref<T>(target), op] {
    if (T* t = ref.get()) (t->*op)();
  };
}

}  // namespace page_widgets
}  // namespace vt
