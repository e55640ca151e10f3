/*
 * Holds the built-in interface vertex stage and the by-name lookups behind a material's values,
 * which share one helper.
 */
#include "platform/render/material.h"

namespace vt {

// Window pixels with y down become clip space with y up: in a 1280 x 720 window, (0, 0) maps to
// (-1, 1) and (1280, 720) to (1, -1).
const char* const kUiVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uWindow;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uWindow.x * 2.0 - 1.0, 1.0 - aPos.y / uWindow.y * 2.0, 0.0, 1.0);
}
)";

namespace {

template <typename Map, typename V>
V Find(const Map& map, const std::string& name, const V& fallback) {
  auto it = map.find(name);
  // Returns a copy and inserts nothing, so reading an absent name leaves the material unchanged.
  return it == map.end() ? fallback : it->second;
}

}  // namespace

float Material::GetFloat(const std::string& name, float fallback) const { return Find(floats_, name, fallback); }
Vec4 Material::GetVector(const std::string& name, const Vec4& fallback) const { return Find(vectors_, name, fallback); }
Color Material::GetColor(const std::string& name, const Color& fallback) const { return Find(colors_, name, fallback); }
TexturePtr Material::GetTexture(const std::string& name) const { return Find(textures_, name, TexturePtr{}); }

bool Material::HasProperty(const std::string& name) const {
  // Unlike GetTexture, this tells a texture stored as null from one never set.
  return floats_.count(name) || vectors_.count(name) || colors_.count(name) || textures_.count(name);
}

void Material::SetKeyword(const std::string& keyword, bool on) {
  if (on)
    EnableKeyword(keyword);
  else
    DisableKeyword(keyword);
}

}  // namespace vt
