#include "platform/render/material.h"

namespace vt {

namespace {

template <typename Map, typename V>
V Find(const Map& map, const std::string& name, const V& fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

float Material::GetFloat(const std::string& name, float fallback) const { return Find(floats_, name, fallback); }
Vec4 Material::GetVector(const std::string& name, const Vec4& fallback) const { return Find(vectors_, name, fallback); }
Color Material::GetColor(const std::string& name, const Color& fallback) const { return Find(colors_, name, fallback); }
TexturePtr Material::GetTexture(const std::string& name) const { return Find(textures_, name, TexturePtr{}); }

bool Material::HasProperty(const std::string& name) const {
  return floats_.count(name) || vectors_.count(name) || colors_.count(name) || textures_.count(name);
}

void Material::SetKeyword(const std::string& keyword, bool on) {
  if (on)
    EnableKeyword(keyword);
  else
    DisableKeyword(keyword);
}

}  // namespace vt
