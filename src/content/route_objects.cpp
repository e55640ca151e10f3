#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/layers.h"
#include "content/mesh_builder.h"
#include "content/track_markers.h"
#include "content/track_objects.h"
#include "content/vehicle_models.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/vehicle/path_mover.h"
#include "platform/vehicle/waypoint_container.h"

namespace vt::content {

namespace {

std::string Numbered(const char* prefix, int k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, k);
  return buf;
}

GameObject* Container(const TrackContext& ctx, const char* name) {
  GameObject* c = GameObject::Create(name, &ctx.parent);
  c->AddComponent<WaypointContainer>();
  return c;
}

// Waypoints along [s0, s1] at `lateral`, every `step` metres, the last one at s1.
std::vector<float> Stations(float s0, float s1, float step) {
  std::vector<float> out;
  if (s1 <= s0) return out;
  int n = std::max(1, static_cast<int>(std::ceil((s1 - s0) / step)));
  for (int i = 0; i <= n; ++i) out.push_back(s0 + (s1 - s0) * static_cast<float>(i) / static_cast<float>(n));
  return out;
}

void AddWaypoint(const TrackContext& ctx, GameObject& container, const std::string& name, float s, float lateral,
                 bool withTrigger) {
  GameObject* wp = GameObject::Create(name, &container);
  wp->setTag("Waypoint");
  wp->transform().setLocalPosition(ctx.path.PointAt(s, lateral) + Vec3(0, withTrigger ? 0 : 0.5f, 0));
  wp->transform().setLocalRotation(ctx.path.RotationAt(s));
  if (withTrigger) {
    // Across the lane, from the road up: what a traffic vehicle's ray meets.
    auto* box = wp->AddComponent<BoxCollider>();
    box->setCenter({0, 1.5f, 0});
    box->setSize({ctx.track.roadWidth * 0.5f - 1.0f, 3, 1});
    box->setIsTrigger(true);
  }
}

// The pull-off at the end of a traffic line, past the line's last lane
// waypoint: how far on, and whether out on the verge (else at the road's
// edge). A driver parks short of the last but one (see MovingAICar).
struct PullOffPoint {
  float along;
  bool full;
};
constexpr PullOffPoint kPullOff[] = {{12, false}, {30, true}, {50, true}, {62, true}};

// A traffic driver steers straight at a waypoint some 15 to 25 m ahead, and
// so cuts a bend by the sagitta of that chord, across the centre line on the
// tight ones. Its waypoints stand out from the bend's centre by as much
// (lateral metres to add, + right), so that it keeps to its lane.
float BendAllowance(const TrackContext& ctx, float s) {
  constexpr float kChord = 20, kMost = 2.5f;
  const float curvature = glm::radians(ctx.path.At(s + 5).heading - ctx.path.At(s - 5).heading) / 10;
  return std::clamp(-curvature * kChord * kChord / 8, -kMost, kMost);
}

struct TrafficLines {
  std::vector<float> start;  // stations of AI_START_WAYPOINT
  std::vector<float> end;    // stations of AI_END_WAYPOINT
};

TrafficLines WaypointLines(const TrackContext& ctx) {
  const TrackData& t = ctx.track;
  const float length = ctx.path.length();
  GameObject* racing = Container(ctx, "Waypoints_TRACK");
  racing->AddComponent<RoadWidth>()->metres = t.roadWidth;
  int k = 0;
  for (float s : Stations(t.start, std::min(t.finish + 25, length - 8), kTrackWaypointStep))
    AddWaypoint(ctx, *racing, Numbered("Waypoint_T", k++), s, 0, false);

  TrafficLines lines;
  lines.start = Stations(4, t.endSection, kTrafficWaypointStep);
  lines.end = Stations(t.endSection, length - 6, kTrafficWaypointStep);
  // Each line ends in a pull-off onto the verge on its driver's right, where
  // a vehicle that has driven it to the end parks clear of the road.
  const float verge = ctx.halfWidth() + kPullOffLateral;
  GameObject* start = Container(ctx, "AI_START_WAYPOINT");
  k = 0;
  for (float s : lines.start)
    AddWaypoint(ctx, *start, Numbered("Waypoint_S", k++), s, ctx.laneOffset() + BendAllowance(ctx, s), true);
  for (const PullOffPoint& p : kPullOff)
    AddWaypoint(ctx, *start, Numbered("Waypoint_S", k++), std::min(t.endSection + p.along, length - 1),
                p.full ? verge : ctx.halfWidth(), true);
  GameObject* end = Container(ctx, "AI_END_WAYPOINT");
  k = 0;
  for (auto p = std::rbegin(kPullOff); p != std::rend(kPullOff); ++p)
    AddWaypoint(ctx, *end, Numbered("Waypoint_E", k++), std::max(t.endSection - p->along, 1.f),
                p->full ? -verge : -ctx.halfWidth(), true);
  for (float s : lines.end)
    AddWaypoint(ctx, *end, Numbered("Waypoint_E", k++), s, -ctx.laneOffset() + BendAllowance(ctx, s), true);
  return lines;
}

// The station of `line` nearest to s among those allowed, or -1.
int NearestStation(const std::vector<float>& line, float s, int first, int last) {
  int best = -1;
  for (int i = std::max(0, first); i <= std::min(last, static_cast<int>(line.size()) - 1); ++i)
    if (best < 0 || std::abs(line[static_cast<size_t>(i)] - s) < std::abs(line[static_cast<size_t>(best)] - s))
      best = i;
  return best;
}

void TrafficSpawns(const TrackContext& ctx, const TrafficLines& lines) {
  Mesh m;
  MeshBuilder b(m);
  const Color marker = Color::FromRgba8(250, 210, 40);
  b.Box({0, 0.05f, 0}, {1.6f, 0.1f, 3.0f}, marker);
  b.Triangle({-1.0f, 0.12f, 1.5f}, {0, 0.12f, 2.8f}, {1.0f, 0.12f, 1.5f}, marker);
  auto mesh = Share(std::move(m));
  int k = 0;
  for (const TrafficSpawnSpec& entry : ctx.track.traffic) {
    // Snap to stand just short of a waypoint of the vehicle's own line, with
    // waypoints left to drive to: start traffic faces along the track towards
    // a waypoint of AI_START_WAYPOINT; end traffic faces back towards one of
    // AI_END_WAYPOINT, which it drives in reverse.
    float s;
    float lateral;
    bool reverse = entry.end;
    if (!entry.end) {
      int i = NearestStation(lines.start, entry.at + kSpawnBeforeWaypoint, 1, static_cast<int>(lines.start.size()) - 2);
      if (i < 0) {
        Debug::LogWarning("track: no room for a traffic spawn point at " + std::to_string(entry.at));
        continue;
      }
      s = lines.start[static_cast<size_t>(i)] - kSpawnBeforeWaypoint;
      lateral = ctx.laneOffset();
    } else {
      int i = NearestStation(lines.end, entry.at - kSpawnBeforeWaypoint, 1, static_cast<int>(lines.end.size()) - 3);
      if (i < 0) {
        Debug::LogWarning("track: no room for an end traffic spawn point at " + std::to_string(entry.at));
        continue;
      }
      s = lines.end[static_cast<size_t>(i)] + kSpawnBeforeWaypoint;
      lateral = -ctx.laneOffset();
    }
    GameObject* sp = GameObject::Create("TrafficSpawn_" + std::to_string(k++), &ctx.parent);
    sp->transform().setLocalPosition(ctx.path.PointAt(s, lateral) + Vec3(0, 0.2f, 0));
    sp->transform().setLocalRotation(ctx.path.RotationAt(s, reverse));
    sp->AddComponent<TrafficSpawnPoint>()->EndTraffic = entry.end;
    sp->AddComponent<MeshRenderer>()->setSharedMesh(mesh);
  }
}

// A zone across the road, and a car waiting further on in the left lane that
// drives towards the player once the zone sets it going, keeping to its lane:
// a bus on the racing line passes it.
void ScriptedCars(const TrackContext& ctx) {
  const float lane = ctx.laneOffset();
  Mesh zm;
  MeshBuilder(zm).Box({0, 2.5f, 0}, {ctx.track.roadWidth + 2, 5, 2}, Color::FromRgba8(255, 80, 200, 90));
  auto zoneMesh = Share(std::move(zm));
  int k = 0;
  for (const ScriptedCarSpec& entry : ctx.track.aiCarTriggers) {
    const float carS = std::min(entry.at + entry.ahead, ctx.path.length() - 10);
    const float endS = std::max(entry.at - 60, 2.f);
    if (carS <= entry.at + 10) {
      Debug::LogWarning("track: no room for a scripted vehicle past " + std::to_string(entry.at));
      continue;
    }
    GameObject* path = GameObject::Create("AICarPath_" + std::to_string(k), &ctx.parent);
    int p = 0;
    for (float s = carS - 5; s >= endS; s -= 10) {
      GameObject* point = GameObject::Create("P" + std::to_string(p++), path);
      point->transform().setLocalPosition(ctx.path.PointAt(s, -lane));
    }

    GameObject* car = GameObject::Create("AICar_" + std::to_string(k), &ctx.parent);
    car->setTag("AI");
    car->setLayer(kVehicleLayer);
    car->transform().setLocalPosition(ctx.path.PointAt(carS, -lane));
    car->transform().setLocalRotation(ctx.path.RotationAt(carS, true));
    VehicleLook look = ScriptedCarLook(k);
    // A body of its own, driven along its path: a bus that meets it pushes it
    // aside (and stops it) instead of bouncing off an immovable car.
    auto* body = car->AddComponent<Rigidbody>();
    body->setMass(1400);
    auto* box = car->AddComponent<BoxCollider>();
    box->setCenter({0, look.size.y * 0.5f + 0.15f, 0});
    box->setSize(look.size - Vec3(0, 0.3f, 0));
    GameObject* model = GameObject::Create("Body", car);
    model->AddComponent<MeshRenderer>()->setSharedMesh(CarBodyMesh(look, true));
    auto* mover = car->AddComponent<PathMover>();
    mover->setPath(path);
    mover->setSpeed(entry.speed);

    GameObject* zone = GameObject::Create("AI_CAR_TRIGGER_" + std::to_string(k), &ctx.parent);
    zone->setTag("AI_CAR_TRIGGER");
    zone->transform().setLocalPosition(ctx.path.PointAt(entry.at, 0));
    zone->transform().setLocalRotation(ctx.path.RotationAt(entry.at));
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->setCenter({0, 2.5f, 0});
    trigger->setSize({ctx.track.roadWidth + 2, 5, 2});
    trigger->setIsTrigger(true);
    zone->AddComponent<MeshRenderer>()->setSharedMesh(zoneMesh);
    zone->AddComponent<ScriptedVehicleZone>()->setCar(car);
    ++k;
  }
}

}  // namespace

void BuildRouteObjects(const TrackContext& ctx) {
  TrafficLines lines = WaypointLines(ctx);
  TrafficSpawns(ctx, lines);
  ScriptedCars(ctx);
}

}  // namespace vt::content
