// Which tiles of the interface layer a frame redraws and shows.
#include "platform/render/ui_layer_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace vt::test {
namespace {

struct Item {
  float x0, y0, x1, y1;
  uint64_t hash;
  bool everyFrame = false;
};

// The tiles (column, row) that `rects` cover; fails on rectangles that
// overlap or do not sit on the tile grid within the layer.
std::set<std::pair<int, int>> TilesOf(const std::vector<PixelRect>& rects, int width, int height) {
  constexpr int t = UiLayerTiles::kTile;
  std::set<std::pair<int, int>> tiles;
  for (const PixelRect& r : rects) {
    EXPECT_EQ(r.x0 % t, 0);
    EXPECT_EQ(r.y0 % t, 0);
    EXPECT_TRUE(r.x1 % t == 0 || r.x1 == width) << r.x1;
    EXPECT_TRUE(r.y1 % t == 0 || r.y1 == height) << r.y1;
    EXPECT_LT(r.x0, r.x1);
    EXPECT_LT(r.y0, r.y1);
    for (int y = r.y0; y < r.y1; y += t)
      for (int x = r.x0; x < r.x1; x += t) EXPECT_TRUE(tiles.insert({x / t, y / t}).second) << "overlap";
  }
  return tiles;
}

class UiLayerTilesTest : public ::testing::Test {
 protected:
  // One frame of `items` on a 1280x720 layer; the tiles it redraws.
  std::set<std::pair<int, int>> Frame(const std::vector<Item>& items) {
    tiles.Begin(1280, 720);
    for (const Item& i : items) tiles.Add(i.x0, i.y0, i.x1, i.y1, i.hash, i.everyFrame);
    tiles.End();
    EXPECT_EQ(static_cast<int>(TilesOf(tiles.covered(), 1280, 720).size()), tiles.coveredTiles());
    auto dirty = TilesOf(tiles.dirty(), 1280, 720);
    EXPECT_EQ(static_cast<int>(dirty.size()), tiles.dirtyTiles());
    return dirty;
  }
  UiLayerTiles tiles;
};

using Tiles = std::set<std::pair<int, int>>;

TEST_F(UiLayerTilesTest, OnlyTilesWhoseItemsChangedAreRedrawn) {
  // A panel over tiles (0..1, 0), a label on it in tile (1, 0), a gauge in tile (10, 5).
  Item panel{0, 0, 128, 64, 1}, label{70, 10, 120, 50, 2}, gauge{650, 330, 700, 370, 3};
  EXPECT_EQ(Frame({panel, label, gauge}).size(), 20u * 12u) << "the first frame draws everything";
  EXPECT_EQ(TilesOf(tiles.covered(), 1280, 720), (Tiles{{0, 0}, {1, 0}, {10, 5}}));
  EXPECT_TRUE(Frame({panel, label, gauge}).empty()) << "nothing changed";

  label.hash = 20;  // new text, same place
  EXPECT_EQ(Frame({panel, label, gauge}), (Tiles{{1, 0}}));
  // The label moves by one tile: where it was and where it is now.
  label.x0 += 64;
  label.x1 += 64;
  EXPECT_EQ(Frame({panel, label, gauge}), (Tiles{{1, 0}, {2, 0}}));
  label.x0 -= 64;
  label.x1 -= 64;
  EXPECT_EQ(Frame({panel, label, gauge}), (Tiles{{1, 0}, {2, 0}}));
  // Something drawn before the others, away from them, redraws only its own tiles.
  Item badge{1200, 700, 1210, 710, 4};
  EXPECT_EQ(Frame({badge, panel, label, gauge}), (Tiles{{18, 10}, {18, 11}}));
  // The same items in another order make another picture where they overlap.
  EXPECT_EQ(Frame({badge, label, panel, gauge}), (Tiles{{1, 0}}));
  // A removed item's tiles are redrawn, and no longer shown.
  EXPECT_EQ(Frame({badge, label, panel}), (Tiles{{10, 5}}));
  EXPECT_EQ(TilesOf(tiles.covered(), 1280, 720), (Tiles{{0, 0}, {1, 0}, {18, 10}, {18, 11}}));
}

TEST_F(UiLayerTilesTest, ShadersRedrawEveryFrameAndANewSizeRedrawsAll) {
  Item shine{0, 0, 10, 10, 7, true}, still{300, 300, 310, 310, 8};
  Frame({shine, still});
  EXPECT_EQ(Frame({shine, still}), (Tiles{{0, 0}}));
  EXPECT_EQ(Frame({shine, still}), (Tiles{{0, 0}}));
  tiles.Invalidate();
  EXPECT_EQ(Frame({shine, still}).size(), 240u) << "the layer's pixels were lost";
  tiles.Begin(100, 100);
  tiles.Add(0, 0, 10, 10, 8);
  tiles.End();
  EXPECT_EQ(tiles.dirtyTiles(), 4) << "a new size: all of its four tiles";
  EXPECT_EQ(TilesOf(tiles.dirty(), 100, 100).size(), 4u);
  EXPECT_EQ(tiles.dirty(), (std::vector<PixelRect>{{0, 0, 100, 100}})) << "clipped to the layer, in one rectangle";
}

TEST_F(UiLayerTilesTest, BoxesOutsideTheLayerOrNotNumbersCoverNothing) {
  const float nan = std::nanf("");
  Frame({{-50, -50, -1, -1, 1}, {1281, 0, 1400, 10, 2}, {nan, 0, 10, 10, 3}, {0, 0, nan, 10, 4}, {5, 5, 5, 9, 5}});
  EXPECT_EQ(tiles.coveredTiles(), 0);
  // Half outside: clipped to the tiles it reaches.
  Frame({{-30, 700, 70, 800, 6}});
  EXPECT_EQ(TilesOf(tiles.covered(), 1280, 720), (Tiles{{0, 10}, {0, 11}, {1, 10}, {1, 11}}));
  EXPECT_EQ(tiles.covered(), (std::vector<PixelRect>{{0, 640, 128, 720}}));
}

TEST_F(UiLayerTilesTest, MarkedTilesBecomeFewRectanglesThatCoverExactlyThem) {
  // An L: a column of three tiles and a row of four along its foot, and a lone tile.
  Frame({{0, 0, 60, 190, 1}, {0, 130, 250, 190, 2}, {900, 500, 901, 501, 3}});
  EXPECT_EQ(TilesOf(tiles.covered(), 1280, 720), (Tiles{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {14, 7}}));
  EXPECT_EQ(tiles.covered(), (std::vector<PixelRect>{{0, 0, 64, 128}, {0, 128, 256, 192}, {896, 448, 960, 512}}));
}

}  // namespace
}  // namespace vt::test
