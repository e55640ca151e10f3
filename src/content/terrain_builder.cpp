#include "content/terrain_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "content/layers.h"
#include "content/look_settings.h"
#include "content/mesh_builder.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace vt::content {

namespace {

constexpr int kMaxSamples = 24000;
// The land's grid has a multiple of this many cells a side.
constexpr int kFieldCells = 32;
// Cells along each side of a render tile (a divisor of kFieldCells and a
// multiple of 8: far meshes use every 4th sample, and keep at least two of
// their cells a side).
constexpr int kTileCells = 16;
static_assert(kFieldCells % kTileCells == 0 && kTileCells % 8 == 0);
constexpr float kHillBlend = 35;

float Smoothstep(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

Color Mix(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Smooth hills: a few seeded waves, in [-1, 1].
class Hills {
 public:
  Hills(unsigned seed, float scale) {
    std::mt19937 rng(seed * 7919u + 17u);
    std::uniform_real_distribution<float> u(0, 1);
    const float lambdas[4] = {1.f, 0.53f, 0.29f, 0.17f};
    const float amps[4] = {1.f, 0.5f, 0.25f, 0.12f};
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 2; ++j) {
        float a = u(rng) * 2 * glm::pi<float>();
        Wave w;
        w.dir = Vec2(std::cos(a), std::sin(a)) * (2 * glm::pi<float>() / (scale * lambdas[k]));
        w.phase = u(rng) * 2 * glm::pi<float>();
        w.amp = amps[k] * 0.5f;
        waves_.push_back(w);
        total_ += w.amp;
      }
    }
  }
  float operator()(float x, float z) const {
    float v = 0;
    for (const auto& w : waves_) v += w.amp * std::sin(w.dir.x * x + w.dir.y * z + w.phase);
    return v / total_;
  }

 private:
  struct Wave {
    Vec2 dir;
    float phase, amp;
  };
  std::vector<Wave> waves_;
  float total_ = 0;
};

// Road heights weighted by inverse square distance (softened by 20 m). Every
// point of the land sums over every anchor, so the anchors are kept in
// columns and summed in kLanes interleaved partial sums (lane k takes anchors
// k, k + kLanes, ...) held in one vector register, or two where the machine
// has no eight-lane one: the same terms in the same order either way.
class Anchors {
 public:
  void Add(const Vec3& p) {
    x_.push_back(p.x);
    y_.push_back(p.y);
    z_.push_back(p.z);
  }
  __attribute__((target_clones("avx", "default"))) float HeightAt(float x, float z) const {
    using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));
    const Lanes px = Lanes{} + x, pz = Lanes{} + z;
    Lanes w = {}, h = {};
    const size_t n = x_.size(), whole = n / kLanes * kLanes;
    for (size_t i = 0; i < whole; i += kLanes) {
      Lanes ax, ay, az;
      std::memcpy(&ax, x_.data() + i, sizeof ax);
      std::memcpy(&ay, y_.data() + i, sizeof ay);
      std::memcpy(&az, z_.data() + i, sizeof az);
      const Lanes dx = ax - px, dz = az - pz;
      const Lanes wi = 1.f / (dx * dx + dz * dz + 400.f);
      w += wi;
      h += wi * ay;
    }
    float wsum = 0, hsum = 0;
    for (size_t k = 0; k < kLanes; ++k) {
      wsum += w[k];
      hsum += h[k];
    }
    for (size_t i = whole; i < n; ++i) {
      float dx = x_[i] - x, dz = z_[i] - z;
      float wi = 1.f / (dx * dx + dz * dz + 400.f);
      wsum += wi;
      hsum += wi * y_[i];
    }
    return hsum / wsum;
  }

 private:
  static constexpr size_t kLanes = 8;
  std::vector<float> x_, y_, z_;
};

float SegmentDistance(const Vec3& a, const Vec3& b, float x, float z, float& t) {
  Vec2 ab{b.x - a.x, b.z - a.z}, ap{x - a.x, z - a.z};
  t = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.f, 1.f);
  return glm::length(ap - ab * t);
}

}  // namespace

float TerrainShape::HeightAt(float x, float z) const {
  const Heightfield& f = *field;
  float fx = std::clamp((x - origin.x) / spacing, 0.f, static_cast<float>(f.columns - 1));
  float fz = std::clamp((z - origin.z) / spacing, 0.f, static_cast<float>(f.rows - 1));
  int ix = std::min(static_cast<int>(fx), f.columns - 2), iz = std::min(static_cast<int>(fz), f.rows - 2);
  float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  float h0 = f.At(ix, iz) + (f.At(ix + 1, iz) - f.At(ix, iz)) * tx;
  float h1 = f.At(ix, iz + 1) + (f.At(ix + 1, iz + 1) - f.At(ix, iz + 1)) * tx;
  return origin.y + h0 + (h1 - h0) * tz;
}

Vec3 TerrainShape::NormalAt(float x, float z) const {
  float e = spacing;
  float dx = HeightAt(x + e, z) - HeightAt(x - e, z);
  float dz = HeightAt(x, z + e) - HeightAt(x, z - e);
  return glm::normalize(Vec3(-dx, 2 * e, -dz));
}

bool TerrainShape::Contains(float x, float z) const {
  return x >= origin.x && z >= origin.z && x <= origin.x + field->size.x && z <= origin.z + field->size.y;
}

std::vector<float> DropDepths(const TrackData& track, const RoadPath& path, Side side) {
  constexpr float kEase = 20;
  std::vector<float> out(path.samples().size(), 0.f);
  float segStart = 0;
  std::vector<std::pair<float, float>> spans;  // start, end of each segment
  for (const auto& seg : track.segments) {
    spans.push_back({segStart, segStart + seg.length});
    segStart += seg.length;
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const RoadSample& r = path.samples()[i];
    const RoadSegment& seg = track.segments[static_cast<size_t>(r.segment)];
    if (!HasSide(seg.drop, side)) continue;
    // Ease in over the first and out over the last metres of a drop, unless
    // the neighbouring segment drops on this side too.
    auto [a, b] = spans[static_cast<size_t>(r.segment)];
    bool prevDrops = r.segment > 0 && HasSide(track.segments[static_cast<size_t>(r.segment) - 1].drop, side);
    bool nextDrops = static_cast<size_t>(r.segment) + 1 < track.segments.size() &&
                     HasSide(track.segments[static_cast<size_t>(r.segment) + 1].drop, side);
    float in = prevDrops ? 1.f : Smoothstep(a, a + kEase, r.s);
    float outF = nextDrops ? 1.f : 1.f - Smoothstep(b - kEase, b, r.s);
    out[i] = seg.dropDepth * std::min(in, outF);
  }
  return out;
}

TerrainShape ShapeTerrain(const TrackData& track, const RoadPath& path, const std::vector<FlattenZone>& zones) {
  TerrainShape shape;
  const float margin = std::max(track.terrain.margin, 90.f);
  Vec2 lo = path.minXZ() - Vec2(margin), hi = path.maxXZ() + Vec2(margin);
  Vec2 size = hi - lo;
  shape.spacing = std::max(5.f, std::sqrt(size.x * size.y / static_cast<float>(kMaxSamples)));
  // Whole tiles, so every tile has the same number of cells.
  int cellsX = static_cast<int>(std::ceil(size.x / shape.spacing / kFieldCells)) * kFieldCells;
  int cellsZ = static_cast<int>(std::ceil(size.y / shape.spacing / kFieldCells)) * kFieldCells;
  auto field = std::make_shared<Heightfield>();
  field->columns = cellsX + 1;
  field->rows = cellsZ + 1;
  field->size = Vec2(static_cast<float>(cellsX), static_cast<float>(cellsZ)) * shape.spacing;
  field->heights.resize(static_cast<size_t>(field->columns) * static_cast<size_t>(field->rows));
  shape.origin = Vec3(lo.x, 0, lo.y);

  const auto& samples = path.samples();
  const float hw = track.roadWidth * 0.5f;
  // Level beyond the verge by a cell and a half, so that no grid triangle
  // reaching over the road edge leans up into the hills.
  const float flat = hw + kVergeWidth + 1.5f * shape.spacing;
  const float hillH = track.terrain.hillHeight;
  Hills hills(track.seed, track.terrain.hillScale);
  std::vector<float> dropLeft = DropDepths(track, path, Side::Left);
  std::vector<float> dropRight = DropDepths(track, path, Side::Right);
  // The land's base far from the road follows the road's heights, weighted by
  // inverse square distance, so that valleys and passes carry on smoothly.
  Anchors anchors;
  for (size_t i = 0; i < samples.size(); i += 10) anchors.Add(samples[i].position);
  shape.lowestRoad = samples.front().position.y;
  for (const auto& s : samples) shape.lowestRoad = std::min(shape.lowestRoad, s.position.y);

  float minH = 1e30f, maxH = -1e30f;
  shape.roadDistance.resize(field->heights.size());
  for (int iz = 0; iz < field->rows; ++iz) {
    for (int ix = 0; ix < field->columns; ++ix) {
      float x = lo.x + static_cast<float>(ix) * shape.spacing;
      float z = lo.y + static_cast<float>(iz) * shape.spacing;
      RoadPoint rp = path.Nearest(x, z);
      float d = rp.distance;
      float rh = rp.height;
      shape.roadDistance[static_cast<size_t>(iz) * static_cast<size_t>(field->columns) + static_cast<size_t>(ix)] = d;
      float h;
      if (d <= flat) {
        h = rh - kUnderRoad;
      } else {
        // The hills' height, which the level ground beside the road does not reach.
        float base = anchors.HeightAt(x, z);
        float n = 0.5f * (hills(x, z) + 1.f);
        float far = base + hillH * (std::pow(n, 1.5f) - 0.1f);
        h = rh - kUnderRoad + (far - (rh - kUnderRoad)) * Smoothstep(flat, flat + kHillBlend, d);
        float depth = (rp.lateral > 0 ? dropRight : dropLeft)[static_cast<size_t>(rp.index)];
        if (depth > 0) {
          float floor = rh - depth;
          float cliff = rh - kUnderRoad + (floor - (rh - kUnderRoad)) * Smoothstep(flat, flat + 8, d);
          float ravine = cliff + (far - cliff) * Smoothstep(flat + 45, flat + 75, d);
          h = std::min(h, ravine);
        }
      }
      // Side roads level the land beyond the main road's verge only: on a
      // grade the crossing's height is not the road's a few metres on.
      for (const auto& zone : zones) {
        if (d <= flat) break;
        float t = 0;
        float dz = SegmentDistance(zone.a, zone.b, x, z, t);
        float zh = zone.a.y + (zone.b.y - zone.a.y) * t - kUnderRoad;
        float keep =
            std::max(Smoothstep(zone.halfWidth + 3, zone.halfWidth + 25, dz), 1 - Smoothstep(flat, flat + 6, d));
        h = zh + (h - zh) * keep;
      }
      field->heights[static_cast<size_t>(iz) * static_cast<size_t>(field->columns) + static_cast<size_t>(ix)] = h;
      minH = std::min(minH, h);
      maxH = std::max(maxH, h);
    }
  }
  shape.minHeight = minH;
  shape.maxHeight = maxH;
  shape.field = std::move(field);
  return shape;
}

namespace {

// Two triangles a cell over an n x n grid of vertices, row by row.
void GridTriangles(Mesh& m, int n) {
  for (int k = 0; k + 1 < n; ++k)
    for (int i = 0; i + 1 < n; ++i) {
      auto a = static_cast<uint32_t>(k * n + i);
      auto b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

// A render tile: every sample of its cells, coloured and lit.
Mesh TileMesh(const TerrainShape& shape, const TrackData& track, int x0, int z0) {
  const Heightfield& f = *shape.field;
  const float hw = track.roadWidth * 0.5f;
  const TerrainLook& look = track.terrain;
  Mesh m;
  const int n = kTileCells + 1;
  Hills tint(track.seed + 101u, 23.f);
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < n; ++i) {
      int ix = x0 + i, iz = z0 + k;
      float x = shape.origin.x + static_cast<float>(ix) * shape.spacing;
      float z = shape.origin.z + static_cast<float>(iz) * shape.spacing;
      float h = f.At(ix, iz);
      Vec3 nrm = shape.NormalAt(x, z);
      float d = shape.roadDistance[static_cast<size_t>(iz) * static_cast<size_t>(f.columns) + static_cast<size_t>(ix)];
      // Grass, a touch lighter or darker in patches; bare rock on steep
      // slopes; the verge beside the road; the peak colour up high.
      float shade = 1.f + 0.08f * tint(x, z);
      Color c{look.grass.r * shade, look.grass.g * shade, look.grass.b * shade, 1};
      c = Mix(c, look.rock, Smoothstep(0.86f, 0.7f, nrm.y));
      c = Mix(c, look.peak, Smoothstep(look.peakHeight, look.peakHeight + 6, h - shape.lowestRoad));
      c = Mix(look.verge, c, Smoothstep(hw + kVergeWidth - 2, hw + kVergeWidth + 4, d));
      m.positions.push_back({x - shape.origin.x, h, z - shape.origin.z});
      m.normals.push_back(nrm);
      m.colors.push_back(c);
    }
  }
  GridTriangles(m, n);
  return m;
}

// The road centreline's distance from the nearest sample of the tile at (x0, z0).
float NearestRoad(const TerrainShape& shape, int x0, int z0) {
  const auto columns = static_cast<size_t>(shape.field->columns);
  float nearest = std::numeric_limits<float>::infinity();
  for (int k = 0; k <= kTileCells; ++k)
    for (int i = 0; i <= kTileCells; ++i)
      nearest =
          std::min(nearest, shape.roadDistance[static_cast<size_t>(z0 + k) * columns + static_cast<size_t>(x0 + i)]);
  return nearest;
}

}  // namespace

Mesh FarTileMesh(const Mesh& near, int cells, int step) {
  const int n = cells + 1, m = cells / step;
  Mesh out;
  // The near tile's vertices that the far one keeps, by (i, k).
  std::vector<int> kept(static_cast<size_t>(n) * n, -1);
  auto vertex = [&](int i, int k) {
    int& v = kept[static_cast<size_t>(k) * n + i];
    if (v < 0) {
      v = out.vertexCount();
      const auto src = static_cast<size_t>(k) * n + i;
      out.positions.push_back(near.positions[src]);
      out.normals.push_back(near.normals[src]);
      out.colors.push_back(near.colors[src]);
    }
    return static_cast<uint32_t>(v);
  };
  // Wound to face up: (b - a) x (c - a) points up when, seen from above,
  // a, b, c run from +z towards +x.
  auto triangle = [&](int ia, int ka, int ib, int kb, int ic, int kc) {
    const int cross = (kb - ka) * (ic - ia) - (ib - ia) * (kc - ka);
    if (cross == 0) return;
    uint32_t a = vertex(ia, ka), b = vertex(ib, kb), c = vertex(ic, kc);
    if (cross < 0) std::swap(b, c);
    out.indices.insert(out.indices.end(), {a, b, c});
  };
  for (int ck = 0; ck < m; ++ck)
    for (int ci = 0; ci < m; ++ci) {
      const int i0 = ci * step, k0 = ck * step, i1 = i0 + step, k1 = k0 + step;
      const bool low = ck == 0, high = ck == m - 1, left = ci == 0, right = ci == m - 1;
      if (!low && !high && !left && !right) {
        triangle(i0, k0, i0, k1, i1, k0);
        triangle(i1, k0, i0, k1, i1, k1);
        continue;
      }
      // A cell on the tile's edge keeps every sample of that edge, so that a
      // neighbour at any level of detail meets it without a crack. Its
      // outline, counter-clockwise from a corner off the edge, as a fan from
      // that corner (m >= 2: there is one).
      const int corners[4][2] = {{i0, k0}, {i1, k0}, {i1, k1}, {i0, k1}};
      const bool sideOnEdge[4] = {low, right, high, left};  // the side from corner j to j + 1
      int pivot = 0;
      while (pivot < 3 && (sideOnEdge[pivot] || sideOnEdge[(pivot + 3) % 4])) ++pivot;
      std::vector<std::pair<int, int>> outline;
      for (int s = 0; s < 4; ++s) {
        const int j = (pivot + s) % 4, next = (j + 1) % 4;
        const int di = (corners[next][0] - corners[j][0]) / step, dk = (corners[next][1] - corners[j][1]) / step;
        const int samples = sideOnEdge[j] ? step : 1;
        for (int t = 0; t < samples; ++t)
          outline.emplace_back(corners[j][0] + di * t * step / samples, corners[j][1] + dk * t * step / samples);
      }
      for (size_t t = 1; t + 1 < outline.size(); ++t)
        triangle(outline[0].first, outline[0].second, outline[t].first, outline[t].second, outline[t + 1].first,
                 outline[t + 1].second);
    }
  return out;
}

GameObject* BuildTerrainObject(const TerrainShape& shape, const TrackData& track, GameObject& parent) {
  GameObject* terrain = GameObject::Create("Terrain", &parent);
  terrain->setLayer(kGroundLayer);
  terrain->transform().setLocalPosition(shape.origin);
  auto* ground = terrain->AddComponent<TerrainCollider>();
  ground->setTerrainData(shape.field);
  // Off the road the wheels run on grass and dirt, which slows a bus.
  ground->core().setRollingResistance(kOffRoadRollingResistance);
  const Heightfield& f = *shape.field;
  int tilesX = (f.columns - 1) / kTileCells, tilesZ = (f.rows - 1) / kTileCells;
  const bool meshes = LookSettings::BuildsMeshes();
  // The farthest a cell of every fourth sample reaches from its corner, past the road's edge.
  const float roadReach = track.roadWidth * 0.5f + 4 * shape.spacing * 1.5f;
  for (int tz = 0; tz < tilesZ; ++tz)
    for (int tx = 0; tx < tilesX; ++tx) {
      GameObject* tile = GameObject::Create("Tile_" + std::to_string(tx) + "_" + std::to_string(tz), terrain);
      auto* r = tile->AddComponent<MeshRenderer>();
      if (!meshes) continue;
      Mesh near = TileMesh(shape, track, tx * kTileCells, tz * kTileCells);
      // Coarser grids farther off: every second point beyond half a tile,
      // where fog and distance leave the hills' outlines as they were; every
      // fourth beyond one and a half, unless the road crosses the tile (a
      // cell that wide spans the road's flattened verge and would rise over
      // the road's edge).
      const float tileSize = static_cast<float>(kTileCells) * shape.spacing;
      std::vector<MeshRenderer::Lod> lods{{Share(FarTileMesh(near, kTileCells, 2)), tileSize}};
      if (NearestRoad(shape, tx * kTileCells, tz * kTileCells) > roadReach)
        lods.push_back({Share(FarTileMesh(near, kTileCells, 4)), tileSize * 3});
      r->setLods(std::move(lods));
      r->setSharedMesh(Share(std::move(near)));
    }
  return terrain;
}

}  // namespace vt::content
