#pragma once
// A value between minValue and maxValue, set from code or by pressing and
// dragging along the slider's rectangle from left (min) to right (max).
#include <functional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace vt {

class Image;

class Slider : public Component {
 public:
  UIEvent<float> onValueChanged;
  bool interactable = true;
  ColorBlock colors;
  Ref<Image> targetGraphic;  // none: the Image on this object
  // Shown filled horizontally to the value's fraction, when set.
  Ref<Image> fillImage;
  // A direct child moved along the slider's width to the value's fraction, when set.
  Ref<GameObject> handle;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;

  // Range changes keep the value inside the range (and notify if it moves).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool whole);
  // Clamped to the range and rounded when wholeNumbers; notifies when it changes.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  void setNormalizedValue(float t);
  // The value at a canvas point over the slider (its x across the rectangle).
  void SetValueFromCanvasPoint(Vec2 canvasPoint);

  SelectionState state() const { return SelectionStateOf(*gameObject(), interactable); }
  Color tint() const { return colors.For(state()); }

  void Awake() override { UpdateVisuals(); }
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace vt
