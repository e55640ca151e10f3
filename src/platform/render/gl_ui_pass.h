#pragma once
// The interface part of a frame: every drawn UI object in UI::VisitInDrawOrder
// order, on the 1280x720 canvas letterboxed into the framebuffer. Images
// with their picture, colour and opacity (filled ones by their fill), the
// tint of the button, toggle or slider they belong to, and texts set by
// SDL2_ttf. Picture and text textures are cached and dropped when unused.
//
// The interface is drawn into a layer of its own at the frame's full
// resolution (premultiplied alpha), of which each frame redraws only the
// tiles whose items changed (UiLayerTiles); the compose pass puts the
// layer's covered tiles on the frame. Needs a current OpenGL 3.3 context.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/picture.h"
#include "platform/render/gl_material.h"
#include "platform/render/gl_shader.h"
#include "platform/render/gl_text.h"
#include "platform/render/gl_ui_geometry.h"
#include "platform/render/ui_layer_tiles.h"
#include "platform/ui/canvas.h"

namespace vt {

class Text;

class GlUiPass {
 public:
  GlUiPass() = default;
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  // Without fonts, texts are skipped (logged once); the rest still draws.
  bool Init(std::string* error);
  // Brings the layer up to date for a frame of width x height pixels:
  // redraws the tiles that changed since the last call. Leaves the
  // framebuffer binding as it found it.
  void Update(const Engine& engine, int width, int height);
  // The layer's texture (0 before the first Update or without one) and the
  // parts of it that hold something.
  GLuint layer() const { return layerTex_; }
  const std::vector<PixelRect>& coveredRects() const { return tiles_.covered(); }

  int quads() const { return quads_; }
  int cachedTexts() const { return static_cast<int>(texts_.size()); }
  // Tiles of the layer redrawn by the last Update, and tiles it shows.
  int redrawnTiles() const { return tiles_.dirtyTiles(); }
  int shownTiles() const { return tiles_.coveredTiles(); }

 private:
  struct PictureTexture {
    std::weak_ptr<const Picture> source;
    int version = -1;
    GLuint tex = 0;
    long long lastUsed = 0;
  };
  struct TextTexture {
    GLuint tex = 0;
    int width = 0, height = 0;
    long long lastUsed = 0;
  };
  struct Batch {
    GLuint tex;
    size_t first;
    size_t count;
    const Material* material;  // null: the built-in shader
    PixelRect box;             // window pixels its triangles may touch
  };

  GLuint TextureFor(const PicturePtr& picture);
  void AddText(const Text& text, const RectFrame& frame, Vec2 rectSize);
  void Emit(const std::vector<UiVertex>& canvasVertices, GLuint tex, const Material* material = nullptr);
  GLuint MakeTexture(int w, int h, const uint8_t* rgba);
  void FreeTexture(GLuint& tex);
  bool LayerTarget(int width, int height);
  void FreeLayer();
  void Redraw(int width, int height);
  void Evict();

  GlProgram program_;
  GlMaterials materials_;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint white_ = 0;
  std::unique_ptr<TextRasterizer> fonts_;
  bool loggedNoFonts_ = false, loggedNoLayer_ = false;
  CanvasViewport viewport_;
  std::vector<float> vertices_;  // window pixels: x, y, u, v, r, g, b, a
  std::vector<Batch> batches_;
  std::unordered_map<const Picture*, PictureTexture> pictures_;
  std::unordered_map<std::string, TextTexture> texts_;
  std::unordered_map<std::string, int> bestFits_;
  // Each texture's upload number, so that a name the driver hands out again
  // for new pixels reads as a change.
  std::unordered_map<GLuint, uint64_t> uploads_;
  uint64_t uploadCount_ = 0;
  GLuint layerFbo_ = 0, layerTex_ = 0;
  int layerWidth_ = 0, layerHeight_ = 0;
  UiLayerTiles tiles_;
  std::vector<UiVertex> scratch_;
  long long frame_ = 0;
  int quads_ = 0;
};

}  // namespace vt
