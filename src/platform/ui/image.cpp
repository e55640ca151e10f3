/*
 * Bounds the fill fraction, turning NaN into 0 because std::clamp would let it through.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace vt {

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

}  // namespace vt
