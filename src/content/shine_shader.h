#pragma once
// The shine on the main menu's play buttons: a soft diagonal band of light
// across an interface image, drawn over its picture where it is opaque.
// Its material values: "_Width", the band's width in image widths (0: no
// band), and "_TimeController", the sweep's progress from 0 (the band just
// left of the image) to 1 (just past its right edge).
#include "platform/render/material.h"

namespace vt::content {

// One shader object for every shining image.
ShaderPtr ShineShader();

}  // namespace vt::content
