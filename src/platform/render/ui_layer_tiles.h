#pragma once
// Which parts of the interface layer a frame redraws. The layer is cut into
// tiles of kTile window pixels; each frame the interface's draw items, in
// draw order, each with the window box it covers and a hash of what it
// draws, fold into one hash per tile. A tile whose hash differs from the
// last frame's is redrawn (its items, in order, over a cleared tile), the
// others keep their pixels; only tiles some item covers are put on the
// frame. Pure logic, no OpenGL.
//
//   tiles.Begin(w, h);
//   for (item : items) tiles.Add(item.box, item.hash, item.hasShader);
//   tiles.End();
//   for (PixelRect r : tiles.dirty()) ...;   // clear r, draw the items over it
//   for (PixelRect r : tiles.covered()) ...; // put r of the layer on the frame
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

// Window pixels, origin top-left, +y down; x1 and y1 exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const PixelRect&) const = default;
};

class UiLayerTiles {
 public:
  static constexpr int kTile = 64;

  // Starts a frame of a layer of width x height pixels. A new size (or the
  // first frame) redraws every tile.
  void Begin(int width, int height);
  // One draw item over the box from (x0, y0) to (x1, y1). An item that
  // `changesEveryFrame` (a shader of its own, whose look the hash cannot
  // tell) redraws its tiles every frame.
  void Add(float x0, float y0, float x1, float y1, uint64_t hash, bool changesEveryFrame = false);
  // Ends the frame: works out dirty() and covered().
  void End();
  // The next frame redraws every tile (the layer's pixels were lost).
  void Invalidate() { all_ = true; }

  // Tiles to redraw this frame, and tiles that hold something, each as a
  // few rectangles (runs of tiles along a row, joined down while equal),
  // clipped to the layer.
  const std::vector<PixelRect>& dirty() const { return dirty_; }
  const std::vector<PixelRect>& covered() const { return covered_; }
  int dirtyTiles() const { return dirtyTiles_; }
  int coveredTiles() const { return coveredTiles_; }

 private:
  void Rects(const std::vector<uint8_t>& marked, std::vector<PixelRect>& out) const;

  int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
  std::vector<uint64_t> hashes_, previous_;
  std::vector<uint8_t> always_, dirtyMask_, coveredMask_;
  std::vector<PixelRect> dirty_, covered_;
  int dirtyTiles_ = 0, coveredTiles_ = 0;
  bool all_ = true;
};

// FNV-1a over `bytes` bytes, continuing from `hash`.
uint64_t HashBytes(const void* data, size_t bytes, uint64_t hash = 14695981039346656037ull);

}  // namespace vt
