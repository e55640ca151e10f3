#pragma once
// A picture, or a plain colour, filling its object's UIRect. A filled image
// shows only the part `fillAmount` of itself (a gauge, a countdown ring).
#include <memory>

#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/ui/color.h"

namespace vt {

class Material;  // platform/render/material.h

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  // None: the rectangle is filled with `color` alone; else the picture is tinted by it.
  PicturePtr picture;
  Color color = Color::White();
  // Takes pointer presses, so it hits and blocks what lies behind it.
  bool raycastTarget = true;
  // The picture keeps its proportions inside the rectangle.
  bool preserveAspect = false;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
  // 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  // Drawn with this material's interface shader and values (the picture as
  // its "_MainTex"); none draws the picture plainly.
  std::shared_ptr<Material> material;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace vt
