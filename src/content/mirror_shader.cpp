/*
 * Samples a mirror's image either by screen position within the region it was drawn for or, with
 * the keyword, by position on the glass itself.
 */
#include "content/mirror_shader.h"

namespace vt::content {

namespace {

const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec4 _MirrorRect;
out vec4 vClip;
out vec2 vSurface;
void main() {
  vClip = uViewProj * (uModel * vec4(aPos, 1.0));
  vSurface = (aPos.xy - _MirrorRect.xy) / max(_MirrorRect.zw, vec2(1e-4));
  gl_Position = vClip;
}
)";

// Dividing by w in each fragment keeps the lookup exact across a slanted surface. With a region
// from -0.5 to 0.5 in x, an ndc x of 0 reads the image at 0.5.
const char* kFs = R"(#version 330 core
in vec4 vClip;
in vec2 vSurface;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _MirrorRegion;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
#ifdef MIRROR_RECURSION
  vec2 uv = vSurface;
#else
  // Drawn for this very view, of the part of the screen the glass covers.
  vec2 ndc = vClip.xy / vClip.w;
  vec2 uv = (ndc - _MirrorRegion.xy) / max(_MirrorRegion.zw - _MirrorRegion.xy, vec2(1e-4));
#endif
  vec3 c = texture(_MainTex, uv).rgb * _Color.rgb * uTint.rgb;
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace

ShaderPtr MirrorShader() {
  static const ShaderPtr kShader = std::make_shared<Shader>(Shader{"Mirror", ShaderKind::Mesh, kVs, kFs});
  return kShader;
}

}  // namespace vt::content
