/*
 * Turns a RoadPath into the road's objects: the drawn surface, its collision, rails, end walls and
 * the stubs of side roads at signals. BuildRoadObjects runs the steps, all working from the path's
 * samples or positions along it. For drawing, CrossSection lists the strips across the road and
 * RoadMesh sweeps them along the samples, once for each level of detail that RoadPieces wants.
 * Collision is built apart from the drawn meshes, at full detail, so it doesn't depend on distance
 * or on whether anything is drawn.
 */
#include "content/road_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "content/layers.h"
#include "content/look_settings.h"
#include "content/mesh_builder.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_renderer.h"

namespace vt::content {

namespace {

constexpr float kLineWidth = 0.25f;
constexpr float kDash = 4;  // metres of paint, then as much gap
constexpr float kSkirt = 1.2f;
constexpr float kRailHeight = 0.9f;
constexpr float kRailThickness = 0.3f;
// Road samples in one renderer of the surface (a multiple of 4: far meshes use every 4th).
constexpr size_t kPieceSegments = 32;
constexpr float kCoarseDistance = 40;
constexpr float kLinelessDistance = 250;

// Lateral values are negative to the left, with a < b. The drops let a skirt slope from the road's
// edge down into the ground.
struct Strip {
  float a, b;  // lateral extent
  Color color;
  bool dashed = false;
  float dropA = 0, dropB = 0;  // height below the surface at a and b
};

// Across the road from left to right; without `lines`, one strip of asphalt
// between the skirts (far off, where a line is a fraction of a pixel).
std::vector<Strip> CrossSection(const TrackData& t, bool lines) {
  const float hw = t.roadWidth * 0.5f;
  const RoadLook& look = t.look;
  const Color verge = t.terrain.verge;
  std::vector<Strip> out;
  // The outer edge ends 0.05 deeper than kUnderRoad, while the inner one meets the asphalt
  // exactly.
  out.push_back({-hw - kSkirt, -hw, verge, false, kUnderRoad + 0.05f, 0});
  if (!lines) {
    out.push_back({-hw, hw, look.asphalt});
    out.push_back({hw, hw + kSkirt, verge, false, 0, kUnderRoad + 0.05f});
    return out;
  }
  out.push_back({-hw, -hw + kLineWidth, look.lines});
  float laneW = t.roadWidth / static_cast<float>(t.lanes);
  // `x` is where the last strip ended, so the strips join without gap or overlap. A road 8 wide
  // with 2 lanes has asphalt from -3.75 to -0.125, the centre line to 0.125, then asphalt to 3.75.
  float x = -hw + kLineWidth;
  for (int k = 1; k < t.lanes; ++k) {
    float line = -hw + laneW * static_cast<float>(k);
    out.push_back({x, line - kLineWidth * 0.5f, look.asphalt});
    // Only an even number of lanes has a line in the middle: with 4 it is k = 2, with 3 there is
    // none.
    bool centre = t.lanes % 2 == 0 && k == t.lanes / 2;
    out.push_back({line - kLineWidth * 0.5f, line + kLineWidth * 0.5f, centre ? look.centre : look.lines, true});
    x = line + kLineWidth * 0.5f;
  }
  out.push_back({x, hw - kLineWidth, look.asphalt});
  out.push_back({hw - kLineWidth, hw, look.lines});
  out.push_back({hw, hw + kSkirt, verge, false, 0, kUnderRoad + 0.05f});
  return out;
}

// The surface from sample `first` to `last`, a quad a strip from every
// `stride`-th sample to the next.
Mesh RoadMesh(const TrackData& t, const RoadPath& path, size_t first, size_t last, size_t stride, bool lines) {
  Mesh m;
  const auto& s = path.samples();
  const std::vector<Strip> strips = CrossSection(t, lines);
  for (size_t i = first; i < last; i += stride) {
    const RoadSample& p = s[i];
    // Clamping to `last` makes each mesh end on the piece's last sample whatever the stride, so
    // neighbouring pieces meet there at any level of detail.
    const RoadSample& q = s[std::min(i + stride, last)];
    // Decided once for the whole quad, from its middle: at 9 the remainder by 8 is 1, so paint; at
    // 13 it is 5, so a gap. Dashes therefore begin and end at samples.
    bool paint = std::fmod(0.5f * (p.s + q.s), 2 * kDash) < kDash;
    for (const Strip& st : strips) {
      Color c = st.dashed && !paint ? t.look.asphalt : st.color;
      Vec3 a0 = p.position + p.right * st.a - Vec3(0, st.dropA, 0);
      Vec3 b0 = p.position + p.right * st.b - Vec3(0, st.dropB, 0);
      Vec3 a1 = q.position + q.right * st.a - Vec3(0, st.dropA, 0);
      Vec3 b1 = q.position + q.right * st.b - Vec3(0, st.dropB, 0);
      // Forward crossed with right points up. The four corners share this normal, which gives the
      // quad its flat shading.
      Vec3 n = glm::normalize(glm::cross(a1 - a0, b0 - a0));
      if (n.y < 0) n = -n;
      auto base = static_cast<uint32_t>(m.positions.size());
      for (const Vec3& v : {a0, b0, b1, a1}) {
        m.positions.push_back(v);
        m.normals.push_back(n);
        m.colors.push_back(c);
      }
      // Corners were pushed as a0, b0, b1, a1, so the triangles are a0, a1, b0 and b0, a1, b1,
      // both facing up.
      m.indices.insert(m.indices.end(), {base, base + 3, base + 1, base + 1, base + 3, base + 2});
    }
  }
  return m;
}

// The surface's renderers, a piece of kPieceSegments samples each (culled on
// its own), with cheaper meshes farther off: every second sample beyond
// kCoarseDistance, where a chord strays from the curve by a few centimetres;
// every fourth and no lines beyond kLinelessDistance.
void RoadPieces(const TrackData& t, const RoadPath& path, GameObject& road) {
  // Without two samples there is no stretch to draw, and with none the unsigned size() - 1 below
  // would wrap to a huge count.
  if (path.samples().size() < 2) return;
  const size_t segments = path.samples().size() - 1;
  for (size_t first = 0, k = 0; first < segments; first += kPieceSegments, ++k) {
    // Pieces share their boundary sample: 70 segments make 0 to 32, 32 to 64 and 64 to 70.
    const size_t last = std::min(first + kPieceSegments, segments);
    GameObject* piece = GameObject::Create("RoadPiece_" + std::to_string(k), &road);
    piece->setLayer(kGroundLayer);
    auto* r = piece->AddComponent<MeshRenderer>();
    // The piece and its renderer exist even in a run that draws nothing; only the work of building
    // meshes is skipped.
    if (!LookSettings::BuildsMeshes()) continue;
    Mesh near = RoadMesh(t, path, first, last, 1, true);
    std::vector<MeshRenderer::Lod> lods;
    // A level is kept only if it has fewer triangles than the last one kept. With 2 lanes a full
    // piece goes from 448 to 224 to 48; a piece of one segment has 14 at stride 2 as well, so that
    // level is dropped and the lineless one, with 6, is kept.
    int cheapest = near.triangleCount();
    for (auto [stride, lines, distance] : {std::tuple{2, true, kCoarseDistance}, {4, false, kLinelessDistance}}) {
      Mesh far = RoadMesh(t, path, first, last, static_cast<size_t>(stride), lines);
      // A short piece (the road's last) may have nothing to leave out.
      if (far.triangleCount() >= cheapest) continue;
      cheapest = far.triangleCount();
      lods.push_back({Share(std::move(far)), distance});
    }
    r->setSharedMesh(Share(std::move(near)));
    r->setLods(std::move(lods));
  }
}

// Spans only the road's width, without the skirts, and uses every sample.
std::shared_ptr<const PhysicsMesh> RoadCollision(const TrackData& t, const RoadPath& path) {
  auto m = std::make_shared<PhysicsMesh>();
  const float hw = t.roadWidth * 0.5f;
  const auto& s = path.samples();
  for (const auto& r : s) {
    m->vertices.push_back(r.position - r.right * hw);
    m->vertices.push_back(r.position + r.right * hw);
  }
  for (uint32_t i = 0; i + 1 < s.size(); ++i) {
    // Sample i owns vertices 2i on the left and 2i + 1 on the right, so i = 3 joins 6 and 7 to 8
    // and 9. The triangles are wound to face up.
    uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
  }
  return m;
}

// A low wall along one side of every sample run whose segment asks for a rail.
void Rails(const TrackData& t, const RoadPath& path, Mesh& mesh, PhysicsMesh& collision) {
  const float hw = t.roadWidth * 0.5f;
  const auto& s = path.samples();
  for (Side side : {Side::Left, Side::Right}) {
    float sign = side == Side::Right ? 1.f : -1.f;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      // The segment of the stretch's first sample decides for the whole stretch up to the next
      // sample.
      if (!HasSide(t.segments[static_cast<size_t>(s[i].segment)].rail, side)) continue;
      const RoadSample& p = s[i];
      const RoadSample& q = s[i + 1];
      float inner = hw + 0.4f, outer = inner + kRailThickness;
      Vec3 pi = p.position + p.right * (sign * inner), po = p.position + p.right * (sign * outer);
      Vec3 qi = q.position + q.right * (sign * inner), qo = q.position + q.right * (sign * outer);
      Vec3 up{0, kRailHeight, 0};
      // Sinks the wall's foot 0.2 deeper than kUnderRoad, so that no gap shows beneath it.
      Vec3 down{0, -kUnderRoad - 0.2f, 0};
      MeshBuilder b(mesh);
      Color shade{t.look.rail.r * 0.8f, t.look.rail.g * 0.8f, t.look.rail.b * 0.8f, 1};
      // Inner face, top, outer face (wound to face the road, up and away).
      if (side == Side::Right) {
        b.Quad(pi + down, qi + down, qi + up, pi + up, t.look.rail);
        b.Quad(pi + up, qi + up, qo + up, po + up, shade);
        b.Quad(po + up, qo + up, qo + down, po + down, shade);
      } else {
        // The left side mirrors the right, which would reverse the winding, so p and q change
        // places to keep the faces turned outwards.
        b.Quad(qi + down, pi + down, pi + up, qi + up, t.look.rail);
        b.Quad(qi + up, pi + up, po + up, qo + up, shade);
        b.Quad(qo + up, po + up, po + down, qo + down, shade);
      }
      // Taken before the 8 corners are added, because the face table counts from this box's first
      // corner.
      auto base = static_cast<uint32_t>(collision.vertices.size());
      for (const Vec3& v : {pi + down, qi + down, qi + up, pi + up, po + down, qo + down, qo + up, po + up})
        collision.vertices.push_back(v);
      // A closed box between the two cross-sections.
      static constexpr uint32_t kFaces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {3, 2, 6}, {3, 6, 7},
                                                 {0, 5, 1}, {0, 4, 5}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
      for (const auto& f : kFaces)
        for (uint32_t k : f) collision.indices.push_back(base + k);
    }
  }
}

void EndWall(const TrackData& t, const RoadPath& path, GameObject& parent, const std::string& name, float s,
             bool facingBack) {
  GameObject* wall = GameObject::Create(name, &parent);
  wall->setLayer(kGroundLayer);
  wall->transform().setLocalPosition(path.PointAt(s, 0));
  wall->transform().setLocalRotation(path.RotationAt(s, facingBack));
  // Reaches 1 past each skirt: a road 8 wide gets a wall of 12.4. Centred at 0.5 and 1.6 high, it
  // stands from 0.3 below the road to 1.3 above.
  Vec3 size{t.roadWidth + 2 * kSkirt + 2, 1.6f, 1.0f};
  auto* box = wall->AddComponent<BoxCollider>();
  box->setSize(size);
  box->setCenter({0, 0.5f, 0});
  Mesh m;
  MeshBuilder b(m);
  Color red = Color::FromRgba8(200, 40, 36), white = Color::FromRgba8(240, 240, 240);
  // Red and white chevron blocks.
  int blocks = 8;
  float w = size.x / static_cast<float>(blocks);
  for (int k = 0; k < blocks; ++k)
    b.Box({-size.x * 0.5f + w * (static_cast<float>(k) + 0.5f), 0.5f, 0}, {w, size.y, size.z}, k % 2 ? white : red);
  wall->AddComponent<MeshRenderer>()->setSharedMesh(Share(std::move(m)));
}

}  // namespace

// One level strip for each signal, in the same order, running across the road and kSideRoadLength
// beyond both edges. Both ends take the road's height at the crossing. BuildRoadObjects lays its
// side roads along these same strips.
std::vector<FlattenZone> CrossingZones(const TrackData& track, const RoadPath& path) {
  std::vector<FlattenZone> out;
  const float hw = track.roadWidth * 0.5f;
  for (const auto& sig : track.signals) {
    RoadSample r = path.At(sig.at);
    FlattenZone z;
    z.a = r.position - r.right * (hw + kSideRoadLength);
    z.b = r.position + r.right * (hw + kSideRoadLength);
    z.a.y = z.b.y = r.position.y;
    z.halfWidth = kSideRoadWidth * 0.5f;
    out.push_back(z);
  }
  return out;
}

void BuildRoadObjects(const TrackData& track, const RoadPath& path, GameObject& parent) {
  GameObject* road = GameObject::Create("Road", &parent);
  road->setLayer(kGroundLayer);
  RoadPieces(track, path, *road);
  road->AddComponent<MeshCollider>()->setSharedMesh(RoadCollision(track, path));

  Mesh railMesh;
  auto railCollision = std::make_shared<PhysicsMesh>();
  Rails(track, path, railMesh, *railCollision);
  // The collision is tested rather than the drawn mesh, because MeshBuilder adds nothing in a run
  // without drawing while the rails must still stop a bus.
  if (!railCollision->indices.empty()) {
    GameObject* rails = GameObject::Create("Rails", &parent);
    rails->setLayer(kGroundLayer);
    rails->AddComponent<MeshRenderer>()->setSharedMesh(Share(std::move(railMesh)));
    rails->AddComponent<MeshCollider>()->setSharedMesh(railCollision);
  }

  // The walls are 1 deep, so a centre 0.5 in from either end lines the outer face up with the end
  // of the road.
  EndWall(track, path, parent, "RoadEnd_Start", 0.5f, false);
  EndWall(track, path, parent, "RoadEnd_Finish", path.length() - 0.5f, true);

  if (!track.signals.empty()) {
    Mesh side;
    MeshBuilder b(side);
    const float hw = track.roadWidth * 0.5f;
    for (const FlattenZone& z : CrossingZones(track, path)) {
      Vec3 dir = glm::normalize(z.b - z.a);
      Vec3 across = glm::normalize(glm::cross(kUp, dir)) * (kSideRoadWidth * 0.5f);
      Vec3 mid = 0.5f * (z.a + z.b);
      // Two stubs from the main road's edges outwards, a little below its surface.
      for (float sgn : {-1.f, 1.f}) {
        Vec3 inner = mid + dir * (sgn * (hw + kSkirt)) - Vec3(0, 0.05f, 0);
        Vec3 outer = mid + dir * (sgn * (hw + kSideRoadLength)) - Vec3(0, 0.05f, 0);
        Vec3 c0 = inner - across, c1 = inner + across, c2 = outer + across, c3 = outer - across;
        // The two stubs run in opposite directions, so the same corner order faces up on one and
        // down on the other; this picks the order whose normal points up.
        if (glm::cross(c1 - c0, c2 - c0).y < 0)
          b.Quad(c0, c3, c2, c1, track.look.asphalt);
        else
          b.Quad(c0, c1, c2, c3, track.look.asphalt);
      }
    }
    GameObject* sideRoads = GameObject::Create("SideRoads", &parent);
    sideRoads->AddComponent<MeshRenderer>()->setSharedMesh(Share(std::move(side)));
  }
}

}  // namespace vt::content
