/*
 * Finds the parts of a tiled layer that changed since the last frame. Begin sets the last hashes
 * aside, Add folds each item into the tiles its box touches, and End compares the two sets and
 * turns the marked tiles into rectangles. The calls must come in that order each frame, with items
 * added in draw order.
 */
#include "platform/render/ui_layer_tiles.h"

#include <algorithm>
#include <cmath>

namespace vt {

// Passing one call's result as the next call's `hash` hashes several pieces as if they were one
// run of bytes.
uint64_t HashBytes(const void* data, size_t bytes, uint64_t hash) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < bytes; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

void UiLayerTiles::Begin(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    // Rounds up so that a partial tile counts: 100 pixels make 2 columns.
    cols_ = (width + kTile - 1) / kTile;
    rows_ = (height + kTile - 1) / kTile;
    all_ = true;
  }
  const size_t n = static_cast<size_t>(cols_) * rows_;
  // After a size change the old hashes belong to other tile positions, but all_ is set then, so
  // their comparison does not matter.
  previous_.swap(hashes_);
  previous_.resize(n, 0);
  hashes_.assign(n, 0);
  always_.assign(n, 0);
  coveredMask_.assign(n, 0);
}

void UiLayerTiles::Add(float x0, float y0, float x1, float y1, uint64_t hash, bool changesEveryFrame) {
  // Also drops boxes with a coordinate that is not a number.
  x0 = std::max(x0, 0.f);
  y0 = std::max(y0, 0.f);
  x1 = std::min(x1, static_cast<float>(width_));
  y1 = std::min(y1, static_cast<float>(height_));
  if (!(x1 > x0 && y1 > y0)) return;
  const int c0 = static_cast<int>(x0) / kTile, r0 = static_cast<int>(y0) / kTile;
  // The far edges are exclusive: x1 = 128 ends in column 1, while 128.5 reaches into column 2.
  const int c1 = (static_cast<int>(std::ceil(x1)) - 1) / kTile, r1 = (static_cast<int>(std::ceil(y1)) - 1) / kTile;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const size_t i = static_cast<size_t>(r) * cols_ + c;
      // Order matters: the same items in another order draw another picture.
      hashes_[i] = (hashes_[i] ^ hash) * 0x9E3779B97F4A7C15ull + 1;
      coveredMask_[i] = 1;
      if (changesEveryFrame) always_[i] = 1;
    }
}

void UiLayerTiles::End() {
  const size_t n = hashes_.size();
  dirtyMask_.assign(n, 0);
  dirtyTiles_ = coveredTiles_ = 0;
  for (size_t i = 0; i < n; ++i) {
    // A tile whose items have all gone is back at hash 0 and differs from its old hash, so it is
    // dirty without being covered.
    dirtyMask_[i] = all_ || always_[i] || hashes_[i] != previous_[i];
    dirtyTiles_ += dirtyMask_[i];
    coveredTiles_ += coveredMask_[i];
  }
  // Cleared only once used, so an Invalidate before End still counts for this frame.
  all_ = false;
  Rects(dirtyMask_, dirty_);
  Rects(coveredMask_, covered_);
}

void UiLayerTiles::Rects(const std::vector<uint8_t>& marked, std::vector<PixelRect>& out) const {
  out.clear();
  // Rectangles still growing downwards: those whose last row is the row above.
  std::vector<size_t> open, next;
  for (int r = 0; r < rows_; ++r) {
    next.clear();
    for (int c = 0; c < cols_;) {
      if (!marked[static_cast<size_t>(r) * cols_ + c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < cols_ && marked[static_cast<size_t>(r) * cols_ + end]) ++end;
      const PixelRect run{c * kTile, r * kTile, std::min(end * kTile, width_), std::min((r + 1) * kTile, height_)};
      // Joins only a run with the same left and right edges as a rectangle ending on the row
      // above; a wider or narrower run starts a new one.
      auto same =
          std::find_if(open.begin(), open.end(), [&](size_t k) { return out[k].x0 == run.x0 && out[k].x1 == run.x1; });
      if (same != open.end()) {
        out[*same].y1 = run.y1;
        next.push_back(*same);
      } else {
        out.push_back(run);
        next.push_back(out.size() - 1);
      }
      c = end;
    }
    // Rectangles not extended in this row drop out here, so a gap of one row splits a column in
    // two.
    open.swap(next);
  }
}

}  // namespace vt
