#pragma once
// What a renderer draws a mesh or an interface image with: a shader of the
// game's own, named values the shader reads (floats, vectors, colours,
// textures) and a set of keywords that switch variants of it on and off.
// A material is plain data, read by the renderer at draw time, so headless
// runs and tests can set and read it with no GPU.
//
//   auto shine = std::make_shared<Material>(ShineShader());
//   shine->SetFloat("_Width", 0.2f);
//   shine->EnableKeyword("SOFT_EDGE");
//   image->material = shine;
//
// The renderer compiles one program per shader and set of enabled keywords,
// each keyword given to the sources as `#define KEYWORD 1`, and binds every
// value as the uniform of the same name (a texture as a sampler on a unit of
// its own). Values the shader does not declare are ignored.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/math.h"
#include "platform/core/picture.h"
#include "platform/ui/color.h"

namespace vt {

class RenderTexture;

// What a shader is drawn for, and so which inputs the renderer gives it.
//  Mesh: attributes aPos (vec3), aNormal (vec3), aColor (vec4); uniforms
//    uViewProj, uModel, uNormalMat, uTint, uUnlit, uSunDir, uSunColor,
//    uAmbient, uCameraPos, uFogColor, uFogRange, uFogOn (as the built-in
//    mesh shader has them).
//  Ui: attributes aPos (vec2, window pixels), aUv (vec2), aColor (vec4);
//    uniforms uWindow (the window's size) and the image's picture as the
//    sampler "_MainTex" on unit 0.
enum class ShaderKind { Mesh, Ui };

// The built-in interface shader's vertex stage (passes vUv and vColor on),
// for interface shaders that change only the pixels.
extern const char* const kUiVertexShader;

// GLSL 3.30 sources; each starts with its "#version" line, after which the
// renderer puts the keyword defines.
struct Shader {
  std::string name;
  ShaderKind kind = ShaderKind::Mesh;
  std::string vertexSource;
  std::string fragmentSource;
};
using ShaderPtr = std::shared_ptr<const Shader>;

// A picture a material samples: pixels from the CPU, or an image a renderer
// draws into (a render target), named by the RenderTexture a camera draws
// into or by the renderer's own texture handle.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  PicturePtr picture;                                  // CPU pixels; null for a render target
  std::shared_ptr<const RenderTexture> renderTexture;  // a camera's target (a mirror's image)
  unsigned nativeHandle = 0;                           // the renderer's texture, when there is neither
  bool bilinear = true;                                // else nearest
  bool clampToEdge = true;                             // else repeat
};
using TexturePtr = std::shared_ptr<const Texture>;

class Material {
 public:
  Material() = default;
  explicit Material(ShaderPtr shader) : shader_(std::move(shader)) {}
  // Copies share the shader and copy every value and keyword: a copy can
  // be changed on its own (one mirror's texture, one button's shine).

  const ShaderPtr& shader() const { return shader_; }
  void setShader(ShaderPtr shader) { shader_ = std::move(shader); }

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetVector(const std::string& name, const Vec4& v) { vectors_[name] = v; }
  void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
  void SetTexture(const std::string& name, TexturePtr t) { textures_[name] = std::move(t); }
  // The value, or `fallback` when the material has none of that name.
  float GetFloat(const std::string& name, float fallback = 0) const;
  Vec4 GetVector(const std::string& name, const Vec4& fallback = Vec4(0)) const;
  Color GetColor(const std::string& name, const Color& fallback = Color::White()) const;
  TexturePtr GetTexture(const std::string& name) const;
  bool HasProperty(const std::string& name) const;

  // The texture named "_MainTex".
  TexturePtr mainTexture() const { return GetTexture(kMainTex); }
  void setMainTexture(TexturePtr t) { SetTexture(kMainTex, std::move(t)); }

  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  void SetKeyword(const std::string& keyword, bool on);
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  // Sorted, so one set of keywords always names the same shader variant.
  const std::set<std::string>& keywords() const { return keywords_; }

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Vec4>& vectors() const { return vectors_; }
  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, TexturePtr>& textures() const { return textures_; }

  static constexpr const char* kMainTex = "_MainTex";

 private:
  ShaderPtr shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vec4> vectors_;
  std::map<std::string, Color> colors_;
  std::map<std::string, TexturePtr> textures_;
  std::set<std::string> keywords_;
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace vt
