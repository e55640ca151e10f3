/*
 * Lays out text with SDL_ttf and draws it into an alpha-only bitmap on the CPU. Open finds the
 * font files, LayOut breaks text into measured lines, and Render paints those lines. BestFit runs
 * LayOut repeatedly to pick a size. They all share the fonts cached by Font, so Render needs the
 * same pixel size and weight that its layout was measured with.
 */
#include "platform/render/gl_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace vt {

namespace {

// Where Debian's fonts-dejavu-core puts the fonts.
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

// Empty text gives one empty line, and a trailing newline adds one. "a\r\n\nb" becomes "a", "",
// "b", so blank lines keep their height.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (auto& l : out)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  return out;
}

}  // namespace

// Both parts rely on anchors numbered row by row, three to a row: value 5 is column 2, row 1.
int HorizontalPart(TextAnchor a) { return static_cast<int>(a) % 3; }
int VerticalPart(TextAnchor a) { return static_cast<int>(a) / 3; }

std::unique_ptr<TextRasterizer> TextRasterizer::Open(std::string* error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
    return nullptr;
  }
  const char* env = std::getenv("VANTORRA_FONT_DIR");
  // An empty variable counts as unset.
  std::filesystem::path dir = env && *env ? env : kSystemFontDir;
  auto regular = dir / "DejaVuSans.ttf", bold = dir / "DejaVuSans-Bold.ttf";
  if (!std::filesystem::exists(regular)) {
    if (error) *error = "font not found: " + regular.string() + " (install fonts-dejavu-core)";
    return nullptr;
  }
  // Without a bold file, bold text uses the regular face rather than failing.
  if (!std::filesystem::exists(bold)) bold = regular;
  std::unique_ptr<TextRasterizer> r(new TextRasterizer(regular.string(), bold.string()));
  // A trial load, so that an unreadable font is reported here and not at the first text drawn.
  if (!r->Font(24, false)) {
    if (error) *error = "font could not be opened: " + regular.string() + ": " + TTF_GetError();
    return nullptr;
  }
  return r;
}

TextRasterizer::TextRasterizer(std::string regular, std::string bold)
    : regularPath_(std::move(regular)), boldPath_(std::move(bold)) {}

TextRasterizer::~TextRasterizer() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* TextRasterizer::Font(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
  // A failed open is cached as null as well, so later calls return null without trying the disk
  // again.
  fonts_[key] = f;
  return f;
}

int TextRasterizer::Width(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Wraps greedily at spaces, in pixels; a wrapWidth of 0 or less keeps each paragraph on one line.
// A single word wider than the limit is not broken, so the resulting width can exceed wrapWidth.
TextRasterizer::Layout TextRasterizer::LayOut(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
  Layout out;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return out;
  out.lineSkip = TTF_FontLineSkip(font);
  for (const std::string& para : SplitLines(text)) {
    if (wrapWidth <= 0 || Width(font, para) <= wrapWidth) {
      out.lines.push_back(para);
      continue;
    }
    std::string line;
    size_t i = 0;
    // The <= lets a trailing space yield one last empty word, which keeps that space in the line.
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && Width(font, candidate) > wrapWidth) {
        out.lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    out.lines.push_back(line);
  }
  for (const auto& l : out.lines) {
    int w = Width(font, l);
    out.lineWidths.push_back(w);
    out.width = std::max(out.width, w);
  }
  out.height = out.lineSkip * static_cast<int>(out.lines.size());
  return out;
}

// Tries sizes from the largest down and returns the first that fits, in unscaled units. Measuring
// happens in scaled pixels: size 20 at scale 1.5 is laid out at 30 px, against a box 100 wide
// taken as 150. minSize is returned without being measured, so text may still overflow at that
// size.
int TextRasterizer::BestFit(const std::string& text, int minSize, int maxSize, bool bold, bool wrap, float boxWidth,
                            float boxHeight, float scale) {
  minSize = std::max(1, minSize);
  maxSize = std::max(minSize, maxSize);
  float w = boxWidth * scale, h = boxHeight * scale;
  for (int s = maxSize; s > minSize; --s) {
    int px = std::max(1, static_cast<int>(std::lround(s * scale)));
    Layout l = LayOut(text, px, bold, wrap ? static_cast<int>(w) : 0);
    // Half a pixel of slack absorbs rounding in the scaled box.
    if (l.width <= w + 0.5f && l.height <= h + 0.5f) return s;
  }
  return minSize;
}

TextRasterizer::Bitmap TextRasterizer::Render(const Layout& layout, int pixelSize, bool bold, TextAnchor alignment) {
  Bitmap bmp;
  TTF_Font* font = Font(pixelSize, bold);
  // A layout of only empty lines has width 0 and gives an empty bitmap.
  if (!font || layout.width <= 0 || layout.height <= 0) return bmp;
  bmp.width = layout.width;
  bmp.height = layout.height;
  bmp.alpha.assign(static_cast<size_t>(bmp.width) * bmp.height, 0);
  int h = HorizontalPart(alignment);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    if (layout.lines[i].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    // A known 32-bit format puts alpha in the top byte of each pixel, where the loop below reads
    // it.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) continue;
    int lw = layout.lineWidths[i];
    // In a layout 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre or right.
    int x0 = h == 0 ? 0 : h == 1 ? (layout.width - lw) / 2 : layout.width - lw;
    int y0 = static_cast<int>(i) * layout.lineSkip;
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h && y0 + y < bmp.height; ++y) {
      // Rows are stepped by pitch, in bytes, since a surface may pad them.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
      for (int x = 0; x < conv->w && x0 + x < bmp.width; ++x) {
        if (x0 + x < 0) continue;
        uint8_t a = static_cast<uint8_t>(row[x] >> 24);
        uint8_t& dst = bmp.alpha[static_cast<size_t>(y0 + y) * bmp.width + (x0 + x)];
        // A line's surface can be taller than lineSkip and overlap the next one; taking the
        // maximum stops its transparent pixels from erasing glyphs already drawn.
        dst = std::max(dst, a);
      }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
  }
  return bmp;
}

}  // namespace vt
