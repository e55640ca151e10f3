#include "key_driver.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <sstream>

#include "app/race_run.h"
#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/player_prefs.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/waypoint_container.h"
#include "race/ingame_manager.h"
#include "support/shared_state.h"

namespace vt::test {

namespace {

constexpr float kG = 9.81f;
// The room it leaves beside what it passes, metres.
constexpr float kSideMargin = 0.7f;
// Half the road it sees (the tracks' roads are 12 to 13 m wide), metres.
constexpr float kRoadHalf = 5.8f;
// The gap it keeps behind what it follows, metres.
constexpr float kFollowGap = 4;
// How far ahead in seconds it judges the bus's own turning.
constexpr float kAnticipation = 0.35f;
// Steering: it holds a key past kSteerOn degrees off its aim and lets go
// within kSteerOff.
constexpr float kSteerOn = 2.5f;
constexpr float kSteerOff = 0.8f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// Signed angle in degrees from `a` to `b` about +y, positive to the right.
float SignedAngle(Vec3 a, Vec3 b) {
  a = Flat(a), b = Flat(b);
  float cross = a.z * b.x - a.x * b.z;
  return glm::degrees(std::atan2(cross, glm::dot(a, b)));
}

Vec3 RightOf(Vec3 dir) { return {dir.z, 0, -dir.x}; }

// Half the width and half the length of an object's box (what the eye
// judges), or of a car when it has none.
Vec2 HalfSize(const GameObject& o) {
  if (auto* box = o.GetComponent<BoxCollider>()) {
    Vec3 size = box->size() * o.transform().lossyScale();
    return {size.x / 2, size.z / 2};
  }
  return {1, 2.2f};
}

}  // namespace

std::set<KeyCode> KeyDriver::Decide() {
  std::set<KeyCode> keys;
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  if (!bus) return keys;
  if (road_.empty()) {
    GameObject* line = GameObject::Find("Waypoints_TRACK");
    if (auto* c = line ? line->GetComponent<WaypointContainer>() : nullptr) road_ = WaypointLine(c->positions());
    if (road_.empty()) return keys;
  }
  // A reset offered on screen: take it.
  if (GameObject* reset = GameObject::Find("RaceCanvas/ResetBtn"); reset && reset->activeInHierarchy()) {
    keys.insert(KeyCode::R);
    progress_ = -1;
    return keys;
  }
  auto* vc = bus->GetComponent<VehicleController>();
  const Vec3 pos = bus->transform().position();
  const Vec3 fwd = bus->transform().forward();
  const float speed = vc ? std::max(vc->forwardSpeed(), 0.f) / 3.6f : 0.f;  // m/s

  WaypointLine::Point here = progress_ < 0 ? road_.Nearest(pos) : road_.Nearest(pos, progress_, 40);
  progress_ = here.s;

  // What stands in its way ahead: the nearest vehicle or obstacle whose
  // width overlaps the bus's path, measured from the bus's front.
  const float lateralHere = glm::dot(Flat(pos - here.position), RightOf(here.direction));
  const Vec2 busHalf = HalfSize(*bus);
  float gap = 1e9f, blockerSpeed = 0, blockerLateral = 0, blockerHalfWidth = 0;
  std::string blocker;
  for (const char* tag : {"AI", "Obstacle"}) {
    for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) {
      if (!o->activeInHierarchy() || o == bus) continue;
      const Vec3 opos = o->transform().position();
      const Vec2 half = HalfSize(*o);
      float g = glm::dot(Flat(opos - pos), Flat(fwd)) - busHalf.y - half.y;
      if (g < -1 || g > kSightMetres || g > gap) continue;
      WaypointLine::Point at = road_.Nearest(opos, here.s + g, 30);
      float lateral = glm::dot(Flat(opos - at.position), RightOf(at.direction));
      // Where the bus will be when it gets there: on its aim, the road's centre.
      float busThere = g < 15 ? lateralHere : 0.f;
      if (std::abs(lateral - busThere) > busHalf.x + half.x + kSideMargin) continue;
      gap = g;
      Vec3 v{0};
      if (auto* ovc = o->GetComponent<VehicleController>()) v = ovc->transform().forward() * ovc->forwardSpeed() / 3.6f;
      blockerSpeed = glm::dot(Flat(v), Flat(fwd));
      blockerLateral = lateral;
      blockerHalfWidth = half.x;
      blocker = o->name();
    }
  }
  const bool blocked = gap < kSightMetres;
  // Free road: the centre, clear of both lanes' traffic. Blocked: past it on
  // the side with more road, if the bus fits there.
  float aimOffset = 0;
  bool canPass = true;
  if (blocked) {
    float leftEdge = blockerLateral - blockerHalfWidth, rightEdge = blockerLateral + blockerHalfWidth;
    float leftRoom = leftEdge + kRoadHalf, rightRoom = kRoadHalf - rightEdge;
    float need = 2 * busHalf.x + kSideMargin;
    canPass = std::max(leftRoom, rightRoom) >= need;
    aimOffset = leftRoom > rightRoom ? leftEdge - busHalf.x - kSideMargin : rightEdge + busHalf.x + kSideMargin;
    aimOffset = std::clamp(aimOffset, -kRoadHalf + busHalf.x, kRoadHalf - busHalf.x);
  }

  // Steering: for a point a little ahead on the road.
  float aimDistance = kAimBase + kAimPerMs * speed;
  WaypointLine::Point aim = road_.At(here.s + aimDistance);
  Vec3 target = aim.position + RightOf(aim.direction) * aimOffset;
  // What it sees of the turn the bus is already making, it allows for.
  float yawRate = 0;
  if (auto* body = bus->GetComponent<Rigidbody>()) yawRate = glm::degrees(body->angularVelocity().y);
  float error = SignedAngle(fwd, target - pos) - yawRate * kAnticipation;
  int want = std::abs(error) > kSteerOn ? (error > 0 ? 1 : -1) : std::abs(error) < kSteerOff ? 0 : steering_;
  if (want != 0 && steering_ != 0 && want != steering_) want = 0;  // let go before the other way
  steering_ = want;
  if (want > 0) keys.insert(KeyCode::RightArrow);
  if (want < 0) keys.insert(KeyCode::LeftArrow);

  // Speed: the slowest a bend in sight allows, reached with the brakes it expects.
  float allowed = 1e9f;
  Vec3 lastDir = here.direction;
  for (float ahead = 5; ahead <= kSightMetres; ahead += 5) {
    WaypointLine::Point p = road_.At(here.s + ahead);
    WaypointLine::Point q = road_.At(here.s + ahead + 10);
    float turn = std::abs(glm::radians(SignedAngle(p.direction, q.direction)));
    lastDir = q.direction;
    if (turn < 1e-3f) continue;
    float radius = 10 / turn;
    float cornerSpeed = std::sqrt(kCornerGrip * kG * radius);
    allowed = std::min(allowed, std::sqrt(cornerSpeed * cornerSpeed + 2 * kBraking * ahead));
  }
  if (blocked && blockerSpeed < speed) {
    // It does not close faster than it could stop behind, unless it is
    // already beside its line past it.
    bool besideIt = canPass && std::abs(aimOffset - lateralHere) < 0.8f;
    float room = std::max(gap - kFollowGap, 0.f);
    float v0 = std::max(blockerSpeed, 0.f);
    float followSpeed = std::sqrt(v0 * v0 + 2 * kBraking * room);
    allowed = std::min(allowed, besideIt ? std::max(followSpeed, 12.f) : followSpeed);
  }
  if (trace) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "s %6.1f lateral %5.1f off-road %.2f speed %5.1f allowed %5.1f error %6.1f%s",
                  here.s, lateralHere, vc ? vc->groundResistance() : 0.f, speed * 3.6f, std::min(allowed, 99.f) * 3.6f,
                  error,
                  blocked ? (" blocked by " + blocker + " at " + std::to_string(static_cast<int>(gap))).c_str() : "");
    seen_ = buf;
  }
  if (speed > allowed + 1.5f)
    keys.insert(KeyCode::DownArrow);
  else if (speed < allowed - 0.5f)
    keys.insert(KeyCode::UpArrow);
  return keys;
}

void KeyDriver::Apply(const std::set<KeyCode>& keys) {
  InputSystem& input = InputSystem::Install(engine_);
  for (KeyCode k : held_)
    if (!keys.count(k)) input.KeyUp(k);
  for (KeyCode k : keys)
    if (!held_.count(k)) input.KeyDown(k);
  held_ = keys;
}

void KeyDriver::Frame() {
  const double now = engine_.time().time;
  pending_.push_back({now + kReaction, Decide()});
  while (!pending_.empty() && pending_.front().at <= now + 1e-6) {
    Apply(pending_.front().keys);
    pending_.pop_front();
  }
  if (trace && now - lastTrace_ >= 1) {
    lastTrace_ = now;
    *trace << "t " << static_cast<int>(now) << " " << seen_ << " keys";
    for (KeyCode k : held_) *trace << " " << KeyCodeName(k);
    *trace << "\n";
  }
}

nlohmann::ordered_json DriveByKeys(const KeyRace& r) {
  namespace fs = std::filesystem;
  ResetSharedState();
  IngameManager::isShieldActivated = false;
  std::ostringstream name;
  name << "vantorra-keys-" << ::getpid() << "-" << r.level << "-" << r.multiplayer << "-" << r.bus << "-" << r.seed;
  fs::path dir = fs::temp_directory_path() / name.str();
  fs::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.race = true;
  o.level = r.level;
  o.multiplayer = r.multiplayer;
  o.seed = r.seed;
  o.video = "none";
  o.dataDir = dir.string();
  std::ostringstream out, err;
  nlohmann::ordered_json result;
  {
    app::RaceRun run(o, out, err);
    run.engine().log().SetStderr(false);
    PlayerPrefs::SetInt("bus_curent", r.bus);
    KeyDriver driver(run.engine());
    driver.trace = r.trace;
    // KEY_DRIVER_TRACE=1 traces every race on standard output.
    if (const char* env = std::getenv("KEY_DRIVER_TRACE"); !driver.trace && env && *env == '1')
      driver.trace = &std::cout;
    // The result is settled once the race has ended.
    while (run.Step() && run.watch().outcome() == "none") driver.Frame();
    result = run.Summary();
  }
  fs::remove_all(dir);
  return result;
}

}  // namespace vt::test
