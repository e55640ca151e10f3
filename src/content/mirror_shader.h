#pragma once
// The mirror surface: shows its mirror's image ("_MainTex", drawn by the
// mirror's camera for the view being drawn, of the part of the screen
// "_MirrorRegion" says: xmin, ymin, xmax, ymax in normalised device
// coordinates) where the surface lies on the screen, slightly tinted by
// "_Color". With the keyword "MIRROR_RECURSION"
// the image (then the viewer's own view, flipped) is laid over the surface
// itself, by its local x and y within "_MirrorRect" (x, y, width, height).
#include "platform/render/material.h"

namespace vt::content {

// One shader object for every mirror.
ShaderPtr MirrorShader();

}  // namespace vt::content
