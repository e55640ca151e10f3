#pragma once
// Text set in the DejaVu fonts with SDL2_ttf: lines wrapped at a width, the
// largest size that fits a box, and a coverage bitmap of the lines aligned
// as a Text asks. No window or OpenGL needed (the interface pass uploads the
// bitmaps).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/text.h"

typedef struct _TTF_Font TTF_Font;

namespace vt {

class TextRasterizer {
 public:
  struct Layout {
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    int width = 0;
    int height = 0;
    int lineSkip = 0;
  };
  // Coverage 0..255, rows top to bottom.
  struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
  };

  // Opens the regular and bold fonts from the folder in VANTORRA_FONT_DIR,
  // else the system's DejaVu folder. Null, with `error` set, when they cannot
  // be opened.
  static std::unique_ptr<TextRasterizer> Open(std::string* error);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Lines of `text` at `pixelSize`: broken at "\n", and at spaces so that no
  // line passes `wrapWidth` pixels when it is above 0 (a single word wider
  // than that keeps its own line).
  Layout LayOut(const std::string& text, int pixelSize, bool bold, int wrapWidth);
  // The largest size in [minSize, maxSize] (in box units; `scale` pixels per
  // unit) at which the text fits a box of boxWidth × boxHeight units;
  // minSize when none does.
  int BestFit(const std::string& text, int minSize, int maxSize, bool bold, bool wrap, float boxWidth, float boxHeight,
              float scale);
  // The lines drawn one under another, each placed left, centred or right
  // by the anchor's horizontal part.
  Bitmap Render(const Layout& layout, int pixelSize, bool bold, TextAnchor alignment);

 private:
  TextRasterizer(std::string regular, std::string bold);
  TTF_Font* Font(int pixelSize, bool bold);
  int Width(TTF_Font* font, const std::string& s);

  std::string regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

// 0 left, 1 centre, 2 right; and 0 top, 1 middle, 2 bottom.
int HorizontalPart(TextAnchor a);
int VerticalPart(TextAnchor a);

}  // namespace vt
