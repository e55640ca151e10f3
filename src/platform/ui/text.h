#pragma once
// A text drawn inside its object's UIRect.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/color.h"

namespace vt {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 24;  // canvas pixels
  Color color = Color::Black();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  // Long lines wrap at the rectangle's width; otherwise they run past it.
  bool wrap = true;
  // The renderer picks the largest size in [minFontSize, maxFontSize] at
  // which the text fits the rectangle, instead of fontSize.
  bool bestFit = false;
  int minFontSize = 10;
  int maxFontSize = 40;
  // Texts do not take pointer presses unless asked to.
  bool raycastTarget = false;
};

}  // namespace vt
