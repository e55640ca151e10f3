#include "content/shine_shader.h"

namespace vt::content {

namespace {

// The band leans by kSlant image widths from the top to the bottom, and
// travels from fully left of the image to fully right of it.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform float _Width;
uniform float _TimeController;
out vec4 fragColor;
const float kSlant = 0.35;
void main() {
  vec4 c = texture(_MainTex, vUv) * vColor;
  if (_Width > 0.0) {
    float across = vUv.x + (1.0 - vUv.y) * kSlant;
    float centre = mix(-_Width, 1.0 + kSlant + _Width, clamp(_TimeController, 0.0, 1.0));
    float light = 1.0 - smoothstep(0.0, _Width * 0.5, abs(across - centre));
    c.rgb = mix(c.rgb, vec3(1.0), light * 0.65);
  }
  fragColor = c;
}
)";

}  // namespace

ShaderPtr ShineShader() {
  static const ShaderPtr shader =
      std::make_shared<Shader>(Shader{"Vantorra/Shine", ShaderKind::Ui, kUiVertexShader, kFs});
  return shader;
}

}  // namespace vt::content
