/*
 * Keeps a value within a range and mirrors it in the fill image and handle. Changes from code,
 * range edits and the pointer all pass through Set, which constrains the value, stops if nothing
 * changed, then updates the visuals before notifying.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace vt {

// An empty range reads as 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ == min_ ? 0.f : (value_ - min_) / (max_ - min_); }

float Slider::Constrain(float v) const {
  if (std::isnan(v)) v = min_;
  // The bounds are sorted because std::clamp needs lo <= hi, while min_ may lie above max_.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float next = Constrain(v);
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::setMinValue(float v) {
  min_ = v;
  Set(value_, true);
  // Set returns early when the value stands, yet its fraction may have moved: 5 in 0..10 is 0.5,
  // but in 4..10 about 0.17.
  UpdateVisuals();
}
void Slider::setMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::setWholeNumbers(bool whole) {
  whole_ = whole;
  Set(value_, true);
}
void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::setNormalizedValue(float t) { setValue(min_ + std::clamp(t, 0.f, 1.f) * (max_ - min_)); }

void Slider::SetValueFromCanvasPoint(Vec2 p) {
  auto* rect = gameObject()->GetComponent<UIRect>();
  if (!rect) return;
  auto local = rect->CanvasToLocal(p);
  if (!local || rect->size.x <= 0) return;
  Rect r = rect->LocalRect();
  setNormalizedValue((local->x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (Image* fill = fillImage.get()) {
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->setFillAmount(t);
  }
  GameObject* h = handle.get();
  auto* rect = gameObject() ? gameObject()->GetComponent<UIRect>() : nullptr;
  // The position set below is relative to the parent, so it fits the slider's rectangle only for a
  // direct child. With r.x = -100, width 200 and t = 0.25, x becomes -50.
  if (h && rect && h->transform().parent() == &transform()) {
    Rect r = rect->LocalRect();
    Vec3 p = h->transform().localPosition();
    h->transform().setLocalPosition({r.x + t * r.width, p.y, p.z});
  }
}

void Slider::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  RemapRef(targetGraphic, map);
  RemapRef(fillImage, map);
  RemapRef(handle, map);
}

}  // namespace vt
