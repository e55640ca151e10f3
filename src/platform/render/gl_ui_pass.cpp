/*
 * Draws the interface into a texture layer and repaints only what changed. Update walks the UI
 * objects in draw order, and Emit turns each image or text into window-pixel vertices, a batch and
 * a hash given to the tile tracker between its Begin and End. Redraw then replays the batches that
 * touch each dirty rectangle, so the batch list holds the whole interface even when little is
 * painted. Textures for pictures and texts are cached, stamped with the frame number and later
 * dropped by Evict. Init must succeed before the first Update.
 */
#include "platform/render/gl_ui_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/gl_compose_pass.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"

namespace vt {

namespace {

// The result keeps straight alpha, because the blend function set in Redraw does the multiplying.
// With the white texture bound it is just the vertex colour.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// The tint each widget gives its graphic this frame.
std::unordered_map<const Image*, Color> WidgetTints() {
  // Built afresh for each Update, so the raw image pointers are not kept between frames. When
  // several widgets name the same image, the last one visited wins; on one object the order is
  // button, toggle, slider.
  std::unordered_map<const Image*, Color> tints;
  UI::VisitInDrawOrder([&](GameObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled())
      if (Image* g = b->graphic()) tints[g] = b->tint();
    if (auto* t = o.GetComponent<Toggle>(); t && t->enabled()) {
      Image* g = t->targetGraphic ? t->targetGraphic.get() : o.GetComponent<Image>();
      if (g) tints[g] = t->tint();
    }
    if (auto* s = o.GetComponent<Slider>(); s && s->enabled()) {
      Image* g = s->targetGraphic ? s->targetGraphic.get() : o.GetComponent<Image>();
      if (g) tints[g] = s->tint();
    }
  });
  return tints;
}

}  // namespace

// Deletes GL objects, so the context must still be current here.
GlUiPass::~GlUiPass() {
  for (auto& [k, p] : pictures_) glDeleteTextures(1, &p.tex);
  for (auto& [k, t] : texts_) glDeleteTextures(1, &t.tex);
  if (white_) glDeleteTextures(1, &white_);
  FreeLayer();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlUiPass::Init(std::string* error) {
  // Only a failed shader build makes Init fail; missing fonts leave fonts_ null, which AddText
  // checks.
  if (!program_.Build(kUiVertexShader, kUiFs, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Eight floats a vertex, 32 bytes: position at 0, texture coordinates at 8, colour at 16. This
  // must match both the order in which Emit writes vertices_ and the attribute locations in
  // kUiVertexShader.
  constexpr GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white);
  std::string fontError;
  fonts_ = TextRasterizer::Open(&fontError);
  if (!fonts_) Debug::LogWarning("renderer: texts are not drawn: " + fontError);
  return true;
}

GLuint GlUiPass::MakeTexture(int w, int h, const uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The count only rises, so two uploads never share a number even if they get the same texture
  // name. Emit mixes it into the item's hash.
  uploads_[t] = ++uploadCount_;
  return t;
}

void GlUiPass::FreeTexture(GLuint& tex) {
  if (!tex) return;
  glDeleteTextures(1, &tex);
  uploads_.erase(tex);
  // Zeroing the caller's name marks the cache entry as empty, which is what TextureFor tests
  // before uploading again.
  tex = 0;
}

bool GlUiPass::LayerTarget(int width, int height) {
  // The layer is kept while the size stays the same; its old pixels are what lets Redraw skip
  // clean tiles.
  if (layerFbo_ && layerWidth_ == width && layerHeight_ == height) return true;
  FreeLayer();
  layerTex_ = MakeFastTexture(width, height);
  glGenFramebuffers(1, &layerFbo_);
  GLint outer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
  glBindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTex_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
  if (!complete) {
    // Resets the names to 0, so the next Update tries again, while the warning is logged only
    // once.
    FreeLayer();
    if (!loggedNoLayer_) Debug::LogWarning("renderer: the interface layer cannot be made; the interface is not drawn");
    loggedNoLayer_ = true;
    return false;
  }
  layerWidth_ = width;
  layerHeight_ = height;
  // New pixels: every tile is drawn again.
  tiles_.Invalidate();
  return true;
}

void GlUiPass::FreeLayer() {
  if (layerFbo_) glDeleteFramebuffers(1, &layerFbo_);
  if (layerTex_) glDeleteTextures(1, &layerTex_);
  layerFbo_ = layerTex_ = 0;
  layerWidth_ = layerHeight_ = 0;
}

GLuint GlUiPass::TextureFor(const PicturePtr& picture) {
  // A missing picture, or one with too few bytes for its size at 4 per pixel, falls back to the
  // white texel, so the image is drawn as a flat colour and the upload never reads past the
  // buffer.
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->Pixels().size() < static_cast<size_t>(picture->width) * picture->height * 4)
    return white_;
  PictureTexture& t = pictures_[picture.get()];
  // The map is keyed by address, and a new picture may be allocated where a dead one was.
  // Comparing the weak pointer catches that; the version catches changed pixels in the same
  // picture.
  if (t.tex && (t.source.lock() != picture || t.version != picture->version)) FreeTexture(t.tex);
  if (!t.tex) {
    t.tex = MakeTexture(picture->width, picture->height, picture->rgba.data());
    t.source = picture;
    t.version = picture->version;
  }
  t.lastUsed = frame_;
  return t.tex;
}

void GlUiPass::Emit(const std::vector<UiVertex>& vs, GLuint tex, const Material* material) {
  if (vs.empty()) return;
  // Index of this item's first vertex, counted in vertices and not floats, as glDrawArrays
  // expects.
  size_t first = vertices_.size() / 8;
  Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const UiVertex& v : vs) {
    Vec2 p = v.position * viewport_.scale + viewport_.offset;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    vertices_.insert(vertices_.end(), {p.x, p.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
  }
  // What this item draws: its corners, colours and texture coordinates, and
  // which pixels it samples.
  uint64_t hash = HashBytes(vertices_.data() + first * 8, vs.size() * 8 * sizeof(float));
  // With the upload number in the hash, a text or picture uploaded anew changes it even when the
  // quad stays in place.
  const uint64_t upload = uploads_[tex];
  hash = HashBytes(&upload, sizeof upload, HashBytes(&tex, sizeof tex, hash));
  // The pointer tells which material is used, not what values it holds; the flag passed to Add
  // says that there is one.
  hash = HashBytes(&material, sizeof material, hash);
  tiles_.Add(lo.x, lo.y, hi.x, hi.y, hash, material != nullptr);
  // Every pixel its triangles touch, with one to spare.
  const PixelRect box{static_cast<int>(std::floor(lo.x)) - 1, static_cast<int>(std::floor(lo.y)) - 1,
                      static_cast<int>(std::ceil(hi.x)) + 1, static_cast<int>(std::ceil(hi.y)) + 1};
  // Joins only with the last batch, since merging with an earlier one would change the draw order
  // and so what covers what. The joined box is the union of both.
  if (!batches_.empty() && batches_.back().tex == tex && batches_.back().material == material) {
    Batch& b = batches_.back();
    b.count += vs.size();
    b.box = {std::min(b.box.x0, box.x0), std::min(b.box.y0, box.y0), std::max(b.box.x1, box.x1),
             std::max(b.box.y1, box.y1)};
  } else {
    batches_.push_back({tex, first, vs.size(), material, box});
  }
  quads_ += static_cast<int>(vs.size() / 6);
}

void GlUiPass::AddText(const Text& text, const RectFrame& frame, Vec2 rectSize) {
  if (!fonts_) {
    if (!loggedNoFonts_) Debug::LogWarning("renderer: no fonts, texts are skipped");
    loggedNoFonts_ = true;
    return;
  }
  if (rectSize.x <= 0 || rectSize.y <= 0) return;
  // Canvas pixels per rectangle unit: a rectangle 200 wide drawn 300 long gives 1.5, and with a
  // viewport scale of 2 the text is set at 3 window pixels per unit.
  float objectScale = glm::length(frame.across) / rectSize.x;
  float pixelScale = viewport_.scale * objectScale;
  if (pixelScale <= 0.01f) return;

  int size = text.fontSize;
  if (text.bestFit) {
    // The key holds everything BestFit is given, so a change in any of it is measured anew.
    std::string key = text.text + '\x1f' + std::to_string(text.minFontSize) + ',' + std::to_string(text.maxFontSize) +
                      ',' + std::to_string(text.bold) + std::to_string(text.wrap) + ',' + std::to_string(rectSize.x) +
                      'x' + std::to_string(rectSize.y) + '@' + std::to_string(pixelScale);
    auto it = bestFits_.find(key);
    if (it == bestFits_.end()) {
      // Emptying the whole map bounds its size; the cost is measuring the texts in use once more.
      // The iterator is assigned again just below, so the cleared one is not used.
      if (bestFits_.size() > 2000) bestFits_.clear();
      it = bestFits_
               .emplace(key, fonts_->BestFit(text.text, text.minFontSize, text.maxFontSize, text.bold, text.wrap,
                                             rectSize.x, rectSize.y, pixelScale))
               .first;
    }
    size = it->second;
  }
  // Text is rasterized at its final window size rather than stretched: size 20 at 1.5 pixels per
  // unit is set at 30. The floor of 1 keeps tiny text from asking for size 0.
  int px = std::max(1, static_cast<int>(std::lround(size * pixelScale)));
  int wrapPx = text.wrap ? static_cast<int>(rectSize.x * pixelScale) : 0;
  int h = HorizontalPart(text.alignment);
  // Colour and vertical alignment are left out because they do not alter the bitmap: colour comes
  // from the vertices, and the vertical part only moves the quad.
  std::string key = text.text + '\x1f' + std::to_string(px) + (text.bold ? "b" : "r") + std::to_string(wrapPx) + ':' +
                    std::to_string(h);
  TextTexture& tt = texts_[key];
  if (!tt.tex) {
    auto layout = fonts_->LayOut(text.text, px, text.bold, wrapPx);
    auto bmp = fonts_->Render(layout, px, text.bold, text.alignment);
    if (bmp.width <= 0 || bmp.height <= 0) {
      // The lookup above has already inserted an entry, so it is removed when there is nothing to
      // show. tt refers to that entry and must not be used afterwards.
      texts_.erase(key);
      return;
    }
    // White pixels with the coverage as alpha, so that one cached texture serves any text colour.
    std::vector<uint8_t> rgba(bmp.alpha.size() * 4, 255);
    for (size_t i = 0; i < bmp.alpha.size(); ++i) rgba[i * 4 + 3] = bmp.alpha[i];
    tt.tex = MakeTexture(bmp.width, bmp.height, rgba.data());
    tt.width = bmp.width;
    tt.height = bmp.height;
  }
  tt.lastUsed = frame_;

  // The text block's place in the rectangle, in the rectangle's 0..1 units.
  float uw = tt.width / (rectSize.x * pixelScale), vh = tt.height / (rectSize.y * pixelScale);
  int v = VerticalPart(text.alignment);
  // A centred block half as wide as the rectangle starts at 0.25. One 1.2 times as wide starts at
  // -0.1 and spills equally on both sides.
  float u0 = h == 0 ? 0 : h == 1 ? (1 - uw) / 2 : 1 - uw;
  float v0 = v == 0 ? 0 : v == 1 ? (1 - vh) / 2 : 1 - vh;
  RectFrame f = frame.Sub(u0, v0, u0 + uw, v0 + vh);
  // Unturned text sits on whole window pixels, so glyphs stay sharp.
  if (std::abs(f.across.y) < 1e-4f && std::abs(f.down.x) < 1e-4f) {
    Vec2 win = f.origin * viewport_.scale + viewport_.offset;
    Vec2 snapped = glm::round(win);
    f.origin = (snapped - viewport_.offset) / viewport_.scale;
    // Takes the size from the bitmap itself, so one texel covers exactly one window pixel and
    // linear filtering does not blur it.
    f.across = {tt.width / viewport_.scale, 0};
    f.down = {0, tt.height / viewport_.scale};
  }
  scratch_.clear();
  Color c = text.color;
  UiVertex a{f.At(0, 0), {0, 0}, c}, b{f.At(1, 0), {1, 0}, c}, d{f.At(1, 1), {1, 1}, c}, e{f.At(0, 1), {0, 1}, c};
  scratch_.insert(scratch_.end(), {a, b, d, a, d, e});
  Emit(scratch_, tt.tex);
}

void GlUiPass::Redraw(int width, int height) {
  // Valid only after tiles_.End(), when this frame's items are all known.
  const std::vector<PixelRect>& dirty = tiles_.dirty();
  if (dirty.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glClearColor(0, 0, 0, 0);
  // Straight-alpha sources over the layer leave it premultiplied: colour
  // times coverage, and the coverage of everything drawn so far.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uWindow", Vec2(static_cast<float>(width), static_cast<float>(height)));
  program_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // New data goes into the same buffer object, so the attribute pointers recorded in Init still
  // hold.
  if (!vertices_.empty())
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
  const Vec2 window(static_cast<float>(width), static_cast<float>(height));
  GlProgram* inUse = &program_;
  for (const PixelRect& r : dirty) {
    // The scissor counts rows from the bottom.
    glScissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Batch& b : batches_) {
      // A batch is skipped only when its box misses the rectangle; one that overlaps is drawn in
      // full and cut by the scissor. Batches go in list order, so overlaps blend as they would in
      // a full redraw.
      if (b.box.x1 <= r.x0 || b.box.x0 >= r.x1 || b.box.y1 <= r.y0 || b.box.y0 >= r.y1) continue;
      // An image with a material of its own: its program and values, the picture as "_MainTex".
      GlProgram* p = b.material ? materials_.ProgramFor(*b.material, ShaderKind::Ui) : nullptr;
      if (p) {
        p->Use();
        p->Set("uWindow", window);
        p->Set(Material::kMainTex, 0);
        materials_.Bind(*p, *b.material, 1);
      } else if (inUse != &program_) {
        // Its uniforms were set before the loop and stay with the program, so switching back needs
        // nothing more.
        program_.Use();
      }
      inUse = p ? p : &program_;
      glBindTexture(GL_TEXTURE_2D, b.tex);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

void GlUiPass::Evict() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Update calls this on every 60th frame, so while the layer is being drawn an unused text goes
    // 121 to 180 frames after its last use. It runs after Redraw, when the batches naming these
    // textures have been drawn.
    if (frame_ - it->second.lastUsed > 120) {
      FreeTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // A picture that no longer exists is dropped at once, whatever its age.
    if (it->second.source.expired() || frame_ - it->second.lastUsed > 600) {
      FreeTexture(it->second.tex);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlUiPass::Update(const Engine& /*engine*/, int width, int height) {
  ++frame_;
  quads_ = 0;
  vertices_.clear();
  batches_.clear();
  if (width <= 0 || height <= 0 || !LayerTarget(width, height)) {
    // Begin and End are still called as a pair, with no size and no items between them.
    tiles_.Begin(0, 0);
    tiles_.End();
    return;
  }
  viewport_ = CanvasViewport::For({static_cast<float>(width), static_cast<float>(height)});
  tiles_.Begin(width, height);

  // Gathered before the main walk, because a widget may tint an image visited earlier than itself.
  auto tints = WidgetTints();
  UI::VisitInDrawOrder([&](GameObject& o) {
    auto* rect = o.GetComponent<UIRect>();
    if (!rect) return;
    RectFrame frame = RectFrame::Of(*rect);
    if (auto* img = o.GetComponent<Image>(); img && img->enabled()) {
      Color c = img->color;
      if (auto it = tints.find(img); it != tints.end()) c = c * it->second;
      if (c.a > 0.001f) {
        RectFrame f = frame;
        // Only the image's copy is fitted; text on the same object still uses the whole frame.
        if (img->preserveAspect && img->picture)
          f = FitAspect(frame, Vec2(static_cast<float>(img->picture->width), static_cast<float>(img->picture->height)));
        scratch_.clear();
        AppendImage(scratch_, f, *img, c);
        Emit(scratch_, TextureFor(img->picture), img->material.get());
      }
    }
    if (auto* txt = o.GetComponent<Text>(); txt && txt->enabled() && !txt->text.empty() && txt->color.a > 0.001f)
      AddText(*txt, frame, rect->size);
  });
  tiles_.End();

  // Saved here because Redraw binds the layer and does not restore the previous target.
  GLint outer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &outer);
  Redraw(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
  if (frame_ % 60 == 0) {
    Evict();
    materials_.Evict();
  }
}

}  // namespace vt
