#pragma once
// A texture that a camera draws into (a mirror's image). This is the
// description a renderer works from: the OpenGL renderer makes its GPU side
// on first use and frees it once the last holder lets the texture go, so a
// new size means a new RenderTexture.
#include <string>

namespace vt {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };

class RenderTexture {
 public:
  RenderTexture(std::string name, int width, int height, int depthBits = 16);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0 (no depth buffer), 16 or 24.
  int depthBits() const { return depthBits_; }

  TextureFilter filterMode = TextureFilter::Bilinear;
  TextureWrap wrapMode = TextureWrap::Clamp;
  bool useMipMap = false;
  int antiAliasing = 1;  // samples a pixel
  // Made at run time and never written to a save or a scene.
  bool hideAndDontSave = true;

  // Times a camera has drawn into it.
  long long renderCount() const { return renderCount_; }
  void MarkRendered() { ++renderCount_; }

 private:
  std::string name_;
  int width_;
  int height_;
  int depthBits_;
  long long renderCount_ = 0;
};

}  // namespace vt
