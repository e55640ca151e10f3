/*
 * Furnishes a track for a race: start marks, finish, boosters, fail zones, signals and obstacles.
 * BuildPlacementObjects runs one builder for each kind; they read the same TrackContext and create
 * their objects under its parent. What stands on the road goes through Placed, which turns a
 * distance along the road and a lateral offset into a position and heading, so shapes are written
 * with +Z along the road. Shapes are gathered by a MeshBuilder and handed over with Share, while
 * the finish and fail zones are bare trigger boxes.
 */
#include <algorithm>
#include <cmath>

#include "content/layers.h"
#include "content/mesh_builder.h"
#include "content/road_builder.h"
#include "content/track_objects.h"
#include "content/traffic_signal.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace vt::content {

namespace {

const Color kWhite = Color::FromRgba8(240, 240, 240);
const Color kBlack = Color::FromRgba8(25, 25, 28);
const Color kRed = Color::FromRgba8(205, 40, 36);
const Color kGrey = Color::FromRgba8(110, 112, 118);

// A fail zone's or a trigger's box: solid false, centre and size local.
BoxCollider* Trigger(GameObject& obj, const Vec3& center, const Vec3& size) {
  auto* box = obj.AddComponent<BoxCollider>();
  box->setCenter(center);
  box->setSize(size);
  box->setIsTrigger(true);
  return box;
}

// The lift is added after PointAt, so it goes straight up even where the road slopes. `reverse`
// turns the object to face back along the road, which also puts its local -X on the road's right.
GameObject* Placed(const TrackContext& ctx, const std::string& name, float s, float lateral, bool reverse = false,
                   float lift = 0) {
  GameObject* obj = GameObject::Create(name, &ctx.parent);
  obj->transform().setLocalPosition(ctx.path.PointAt(s, lateral) + Vec3(0, lift, 0));
  obj->transform().setLocalRotation(ctx.path.RotationAt(s, reverse));
  return obj;
}

// Corners are ordered so that (b - a) x (c - a) points up; the opposite order would turn the
// arrow's faces to the ground.
std::shared_ptr<const Mesh> StartMarker(const Color& color) {
  Mesh m;
  MeshBuilder b(m);
  // A flat arrow pointing forward.
  b.Quad({-1.0f, 0.03f, -2.5f}, {-1.0f, 0.03f, 1.0f}, {1.0f, 0.03f, 1.0f}, {1.0f, 0.03f, -2.5f}, color);
  b.Triangle({-1.8f, 0.03f, 1.0f}, {0, 0.03f, 3.0f}, {1.8f, 0.03f, 1.0f}, color);
  return Share(std::move(m));
}

void StartPositions(const TrackContext& ctx) {
  // Side by side, both facing along the road: the race keeps a bus's own
  // rotation, and the road starts heading +Z.
  float off = std::min(2.6f, ctx.halfWidth() - 1.6f);
  // The offset keeps each bus's centre at least 1.6 from the road's edge: a half width of 5 gives
  // 2.6, one of 3.5 gives 1.9. The player stands on the right.
  GameObject* player = Placed(ctx, "Player_posi", ctx.track.start, off, false, 0.2f);
  player->AddComponent<MeshRenderer>()->setSharedMesh(StartMarker(Color::FromRgba8(40, 160, 240)));
  GameObject* ai = Placed(ctx, "AI_Posi_1", ctx.track.start, -off, false, 0.2f);
  ai->AddComponent<MeshRenderer>()->setSharedMesh(StartMarker(Color::FromRgba8(240, 120, 40)));

  // A chequered line on the road just ahead of the buses.
  GameObject* line = Placed(ctx, "StartLine", ctx.track.start + 7, 0, false, 0.02f);
  Mesh m;
  MeshBuilder b(m);
  // Whole squares are counted first and then stretched to fill the width, so no sliver is left: a
  // road 7.5 wide gets 7 squares of about 1.07.
  int squares = static_cast<int>(ctx.track.roadWidth / 1.0f);
  float w = ctx.track.roadWidth / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < squares; ++k) {
      float x0 = -ctx.halfWidth() + w * static_cast<float>(k), z0 = static_cast<float>(row);
      b.Quad({x0, 0, z0}, {x0, 0, z0 + 1}, {x0 + w, 0, z0 + 1}, {x0 + w, 0, z0}, (k + row) % 2 ? kWhite : kBlack);
    }
  line->AddComponent<MeshRenderer>()->setSharedMesh(Share(std::move(m)));
}

void Finish(const TrackContext& ctx) {
  const float hw = ctx.halfWidth();
  GameObject* finish = Placed(ctx, "Finish", ctx.track.finish, 0);
  finish->setTag("Finish");
  Trigger(*finish, {0, 4, 0}, {ctx.track.roadWidth + 2, 8, 2});

  GameObject* arch = Placed(ctx, "FinishArch", ctx.track.finish, 0);
  Mesh m;
  MeshBuilder b(m);
  const float postX = hw + 1.6f, beamY = 6.5f;
  b.Box({-postX, beamY * 0.5f, 0}, {0.6f, beamY, 0.6f}, kGrey);
  b.Box({postX, beamY * 0.5f, 0}, {0.6f, beamY, 0.6f}, kGrey);
  int squares = 16;
  // The squares run from post centre to post centre: with hw 4, postX is 5.6 and each is 0.7 wide.
  // The lower row is centred at 6.05, which leaves 5.75 of headroom.
  float w = 2 * postX / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < squares; ++k)
      b.Box({-postX + w * (static_cast<float>(k) + 0.5f), beamY - 0.45f + 0.6f * static_cast<float>(row), 0},
            {w, 0.6f, 0.3f}, (k + row) % 2 ? kWhite : kBlack);
  arch->AddComponent<MeshRenderer>()->setSharedMesh(Share(std::move(m)));
  for (float sgn : {-1.f, 1.f}) {
    GameObject* post = GameObject::Create(sgn < 0 ? "FinishPost_L" : "FinishPost_R", arch);
    post->transform().setLocalPosition({sgn * postX, 0, 0});
    auto* box = post->AddComponent<BoxCollider>();
    box->setCenter({0, beamY * 0.5f, 0});
    box->setSize({0.6f, beamY, 0.6f});
  }
}

void Boosters(const TrackContext& ctx) {
  Mesh m;
  MeshBuilder b(m);
  const Color padColor = Color::FromRgba8(30, 200, 255), chevron = Color::FromRgba8(255, 230, 60);
  b.Quad({-2, 0.04f, -3}, {-2, 0.04f, 3}, {2, 0.04f, 3}, {2, 0.04f, -3}, padColor);
  for (int k = 0; k < 3; ++k) {
    // Gives -2.2, -0.4 and 1.4, so the last tip, at 2.6, stays on the pad. Lying 0.02 higher keeps
    // the chevrons from flickering against it.
    float z = -2.2f + 1.8f * static_cast<float>(k);
    b.Triangle({-1.5f, 0.06f, z}, {0, 0.06f, z + 1.2f}, {1.5f, 0.06f, z}, chevron);
  }
  auto mesh = Share(std::move(m));
  int k = 0;
  for (float s : ctx.track.boosters) {
    GameObject* pad = Placed(ctx, "Booster_" + std::to_string(k++), s, 0);
    pad->setTag("Booster");
    Trigger(*pad, {0, 1.25f, 0}, {4, 2.5f, 6});
    auto* r = pad->AddComponent<MeshRenderer>();
    r->setSharedMesh(mesh);
    r->setUnlit(true);
  }
}

// Boxes down in each ravine beside a drop, out of reach of the road and its
// verge, and one under the whole land for a bus that leaves it.
void FailZones(const TrackContext& ctx) {
  constexpr float kPiece = 20;
  const float flat = ctx.halfWidth() + kVergeWidth;
  const float inner = flat + 4, outer = flat + 50;
  const auto& samples = ctx.path.samples();
  int k = 0;
  for (Side side : {Side::Left, Side::Right}) {
    std::vector<float> depth = DropDepths(ctx.track, ctx.path, side);
    float sign = side == Side::Right ? 1.f : -1.f;
    for (float s0 = 0; s0 < ctx.path.length(); s0 += kPiece) {
      float s1 = std::min(s0 + kPiece, ctx.path.length());
      float dmax = 0, hmin = 1e30f, hmax = -1e30f;
      // The samples from s0 to s1, found by their distance along the road,
      // which grows with their index.
      auto from =
          std::lower_bound(samples.begin(), samples.end(), s0, [](const RoadSample& r, float s) { return r.s < s; });
      for (size_t i = static_cast<size_t>(from - samples.begin()); i < samples.size() && samples[i].s <= s1; ++i) {
        dmax = std::max(dmax, depth[i]);
        hmin = std::min(hmin, samples[i].position.y);
        hmax = std::max(hmax, samples[i].position.y);
      }
      // A piece without a deep enough drop gets no zone. One in which no sample falls also leaves
      // here, before the starting values of hmin and hmax could be used.
      if (dmax < 6) continue;
      float mid = 0.5f * (s0 + s1);
      RoadSample r = ctx.path.At(mid);
      // The top is 3 under the lowest road sample, to keep clear of a bus on the road; the bottom
      // is 8 under the deepest drop taken from the highest. A level road at 10 with a drop of 12
      // gives 7 and -10.
      float top = hmin - 3, bottom = hmax - dmax - 8;
      // On a bend the outer edge of the ravine is longer than the road.
      float turn = std::abs(glm::radians(ctx.path.At(s1).heading - ctx.path.At(s0).heading));
      // Comes to the piece's length plus turn times outer, plus 4 of overlap: 20 long, turning 0.1
      // radian, with outer at 60, gives 30.
      float length = (s1 - s0) * (1 + turn * outer / std::max(s1 - s0, 1.f)) + 4;
      GameObject* zone = GameObject::Create("FailCube_" + std::to_string(k++), &ctx.parent);
      zone->setTag("FailCube");
      Vec3 c = r.position + r.right * (sign * 0.5f * (inner + outer));
      c.y = 0.5f * (top + bottom);
      zone->transform().setLocalPosition(c);
      zone->transform().setLocalRotation(ctx.path.RotationAt(mid));
      Trigger(*zone, Vec3(0), {outer - inner, top - bottom, length});
    }
  }
  GameObject* below = GameObject::Create("FailCube_Below", &ctx.parent);
  below->setTag("FailCube");
  const Vec2 size = ctx.terrain.field->size;
  Vec3 c = ctx.terrain.origin + Vec3(size.x * 0.5f, 0, size.y * 0.5f);
  // The box is 40 high, so its top is 15 below minHeight; sideways it reaches 400 past the land on
  // each side.
  c.y = ctx.terrain.minHeight - 35;
  below->transform().setLocalPosition(c);
  Trigger(*below, Vec3(0), {size.x + 800, 40, size.y + 800});
}

std::shared_ptr<const Mesh> SignalPostMesh(float postX) {
  Mesh m;
  MeshBuilder b(m);
  b.Box({postX, 2.2f, 0}, {0.25f, 4.4f, 0.25f}, kGrey);
  b.Box({postX, 4.55f, 0}, {0.5f, 1.3f, 0.4f}, kBlack);
  return Share(std::move(m));
}

void Signals(const TrackContext& ctx) {
  const float hw = ctx.halfWidth(), lane = ctx.laneOffset();
  Mesh lampMesh;
  MeshBuilder(lampMesh).Box({0, 0, 0}, {0.35f, 0.35f, 0.1f}, kWhite);
  auto lamp = Share(std::move(lampMesh));
  int k = 0;
  // Both signals of a pair get the same number and the same last argument, which varies along the
  // track: at 250 with red 8 it is 25 mod 8, so 1. Red must not be 0, or fmod gives NaN.
  for (const SignalSpec& entry : ctx.track.signals) {
    // A: for traffic along the track (right lane), before the crossing, facing
    // it. B: for oncoming traffic (left lane), on the far side, facing it.
    struct Dir {
      const char* suffix;
      float s, lateral;
      bool reverse;
    } dirs[2] = {{"_A", entry.at - hw - 4, lane, true}, {"_B", entry.at + hw + 4, -lane, false}};
    for (const Dir& d : dirs) {
      GameObject* sig = Placed(ctx, "Signal_" + std::to_string(k) + d.suffix, d.s, d.lateral, d.reverse);
      Trigger(*sig, {0, 1.5f, 0}, {ctx.track.roadWidth * 0.5f - 0.5f, 3, 0.6f});
      // In the signal's own frame the driver's right is -x (it faces the driver).
      float postX = -(hw - lane + 1.2f);
      // This puts the post 1.2 outside the road for either direction: with hw 4 and lane 2, postX
      // is -3.2, so 5.2 from the middle of the road.
      GameObject* post = GameObject::Create("Post", sig);
      post->AddComponent<MeshRenderer>()->setSharedMesh(SignalPostMesh(postX));
      GameObject* l = GameObject::Create("Lamp", sig);
      l->transform().setLocalPosition({postX, 4.55f, 0.22f});
      auto* r = l->AddComponent<MeshRenderer>();
      r->setSharedMesh(lamp);
      r->setUnlit(true);
      // Last, with its settings: its Awake sets the tag and the lamp.
      sig->AddComponent<TrafficSignal>(entry.red, entry.green, std::fmod(entry.at * 0.1f, entry.red));
    }
    ++k;
  }
}

void Obstacles(const TrackContext& ctx) {
  Mesh m;
  MeshBuilder b(m);
  const Color orange = Color::FromRgba8(245, 120, 20);
  // A striped barrier with a cone at each end.
  for (int k = 0; k < 6; ++k)
    b.Box({0, 0.75f, -1.25f + 0.5f * static_cast<float>(k)}, {1.2f, 0.5f, 0.5f}, k % 2 ? kWhite : kRed);
  b.Box({0, 0.25f, -1.0f}, {0.2f, 0.5f, 0.2f}, kGrey);
  b.Box({0, 0.25f, 1.0f}, {0.2f, 0.5f, 0.2f}, kGrey);
  b.Prism({0, 0, -1.9f}, 0.3f, 0, 0.8f, 6, orange);
  b.Prism({0, 0, 1.9f}, 0.3f, 0, 0.8f, 6, orange);
  auto mesh = Share(std::move(m));
  int k = 0;
  for (const ObstacleSpec& entry : ctx.track.obstacles) {
    // The collider is 1.3 wide, so a centre held 0.7 from the edge keeps it on the road: with a
    // half width of 4, an offset of 5 becomes 3.3.
    float lateral = std::clamp(entry.offset, -ctx.halfWidth() + 0.7f, ctx.halfWidth() - 0.7f);
    GameObject* o = Placed(ctx, "Obstacle_" + std::to_string(k++), entry.at, lateral);
    o->setTag("Obstacle");
    auto* box = o->AddComponent<BoxCollider>();
    box->setCenter({0, 0.55f, 0});
    box->setSize({1.3f, 1.1f, 4.2f});
    o->AddComponent<MeshRenderer>()->setSharedMesh(mesh);
  }
}

}  // namespace

// Puts the child at `point`, given in the frame the parent itself is placed in, by undoing the
// parent's translation and then its rotation. Scale isn't undone, so the parent's must be 1. With
// a parent at (10, 0, 0) yawed 90 degrees, (12, 0, 0) becomes (0, 0, 2).
void PlaceInParent(GameObject& child, const GameObject& parent, const Vec3& point) {
  const Transform& p = parent.transform();
  child.transform().setLocalPosition(glm::inverse(p.localRotation()) * (point - p.localPosition()));
}

// The context's terrain must already have its field, since FailZones reads the land's size from
// it.
void BuildPlacementObjects(const TrackContext& ctx) {
  StartPositions(ctx);
  Finish(ctx);
  Boosters(ctx);
  FailZones(ctx);
  Signals(ctx);
  Obstacles(ctx);
}

}  // namespace vt::content
