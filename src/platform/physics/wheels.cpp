// Wheels: btRaycastVehicle behind the WheelCollider components of a body.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

constexpr float kPi = 3.14159265358979f;
// How much of a tyre's side force tips the body over (1 = all of it, at the
// contact point). Buses are tall: keep most of the roll out.
constexpr float kRollInfluence = 0.1f;
constexpr float kMaxSuspensionForce = 1e9f;
// Past full compression a bump stop this many times stiffer than the spring
// (damped alike) takes over while the wheel still closes, so that a hard
// landing stops on the wheels instead of putting the body on the ground. It
// only absorbs: it never throws a body up (a wheel made larger under a
// resting body does not launch it).
constexpr float kBumpStopStiffness = 12;

// The closest solid collider along a wheel's ray.
class WheelRay final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  WheelRay(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& w, const BodyRecord& self, int layer)
      : ClosestRayResultCallback(from, to), world_(w), self_(self), layer_(layer) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* rec = static_cast<ObjectRecord*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!rec || rec->kind == ObjectKind::Trigger || rec->body == &self_) return false;
    if (!world_.LayersCollide(layer_, rec->layer)) return false;
    btScalar f;
    btVector3 n;
    if (rec->box) {  // tested here, exactly; Bullet need not
      if (RayBox(*rec->co, m_rayFromWorld, m_rayToWorld, f, n) && f < m_closestHitFraction) {
        auto* self = const_cast<WheelRay*>(this);
        self->m_closestHitFraction = f;
        self->m_collisionObject = rec->co;
        self->m_hitNormalWorld = n;
        self->m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, f);
      }
      return false;
    }
    return true;
  }

 private:
  const PhysicsWorld::Impl& world_;
  const BodyRecord& self_;
  int layer_;
};

// The wheel's steering and spin, turned from `base`, as AngleAxis turns
// (whose normalising the unit axes do not need).
Quat SteerAndSpin(const Quat& base, float steerDegrees, float spinDegrees) {
  constexpr float kDegree = kPi / 180.f;
  return base * glm::angleAxis(steerDegrees * kDegree, kUp) * glm::angleAxis(spinDegrees * kDegree, kRight);
}

}  // namespace

void PhysicsWorld::Impl::BumpStops(BodyRecord& b, float dt) {
  btRigidBody& body = *b.body;
  for (WheelRecord* w : b.wheels) {
    const WheelCollider& wc = *w->wheel;
    const btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
    if (wc.radius() <= 0 || !info.m_raycastInfo.m_isInContact) continue;
    const btVector3& down = info.m_raycastInfo.m_wheelDirectionWS;
    const btVector3& hard = info.m_raycastInfo.m_hardPointWS;
    const btVector3& contact = info.m_raycastInfo.m_contactPointWS;
    // How far the ground reaches past the suspension's full compression.
    float over = wc.radius() - (contact - hard).dot(down);
    if (over <= 0) continue;
    const JointSpring spring = wc.suspensionSpring();
    btVector3 rel = contact - body.getCenterOfMassPosition();
    float closing = body.getVelocityInLocalPoint(rel).dot(down);
    if (closing <= 0) continue;
    float force = kBumpStopStiffness * spring.spring * over + std::sqrt(kBumpStopStiffness) * spring.damper * closing;
    body.applyImpulse(-down * (force * dt), rel);
  }
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  const size_t index = next_++;
  WheelRecord* w = index < body_.wheels.size() ? body_.wheels[index] : nullptr;
  if (!w) return nullptr;
  w->ground = nullptr;
  // A registered wheel is enabled and active; radius 0 means no contact.
  if (w->wheel->radius() <= 0) return nullptr;
  WheelRay ray(from, to, world_, body_, w->go->layer());
  if (near_.size() < body_.wheels.size()) near_.resize(body_.wheels.size());
  world_.RayTestScene(from, to, ray, false, &near_[index], body_.body.get());
  if (!ray.hasHit()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  w->ground = ray.m_collisionObject;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

void PhysicsWorld::Impl::RebuildVehicle(BodyRecord* b) {
  b->vehicleDirty = false;
  b->vehicle.reset();
  b->raycaster.reset();
  for (WheelRecord* w : b->wheels) {
    w->index = -1;
    w->grounded = false;
  }
  if (!b->built || b->wheels.empty()) return;
  b->raycaster = std::make_unique<WheelRaycaster>(*this, *b);
  b->vehicle = std::make_unique<WheelVehicle>(b->tuning, b->body.get(), b->raycaster.get());
  b->vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
  btTransform inv = b->body->getWorldTransform().inverse();
  int i = 0;
  for (WheelRecord* w : b->wheels) {
    const WheelCollider& wc = *w->wheel;
    btVector3 top = inv * ToBt(w->go->transform().TransformPoint(wc.center()));
    // The axle points left so that Bullet's rolling direction is our +z.
    b->vehicle->addWheel(top, btVector3(0, -1, 0), btVector3(-1, 0, 0), wc.suspensionDistance(), wc.radius(), b->tuning,
                         top.z() > 0);
    w->index = i++;
  }
}

void PhysicsWorld::Impl::UpdateWheels(BodyRecord* b, float dt) {
  btRaycastVehicle& v = *b->vehicle;
  btRigidBody& body = *b->body;
  const float mass = b->rb->mass();
  bool drive = false;
  for (WheelRecord* w : b->wheels) {
    const WheelCollider& wc = *w->wheel;
    btWheelInfo& info = v.getWheelInfo(w->index);
    const JointSpring spring = wc.suspensionSpring();
    info.m_suspensionRestLength1 = wc.suspensionDistance();
    info.m_maxSuspensionTravelCm = wc.suspensionDistance() * 100.f;
    info.m_wheelsRadius = wc.radius();
    info.m_suspensionStiffness = spring.spring / mass;  // Bullet scales these by the body's mass
    info.m_wheelsDampingCompression = spring.damper / mass;
    info.m_wheelsDampingRelaxation = spring.damper / mass;
    info.m_frictionSlip = wc.sidewaysFriction();
    info.m_rollInfluence = kRollInfluence;
    info.m_maxSuspensionForce = kMaxSuspensionForce;
    info.m_steering = wc.steerAngle() * (kPi / 180.f);
    const float r = std::max(wc.radius(), 1e-3f);
    const float grip = w->grounded ? wc.forwardFriction() * w->load : 0.f;
    const float demand = wc.brakeTorque() > 0 ? wc.brakeTorque() / r : std::fabs(wc.motorTorque()) / r;
    w->forwardSlip = grip > 0 && demand > grip ? (demand - grip) / grip : 0.f;
    if (wc.brakeTorque() > 0) {
      info.m_engineForce = 0;
      info.m_brake = std::min(demand, grip) * dt;  // Bullet takes the brake as an impulse
    } else {
      info.m_engineForce = std::clamp(wc.motorTorque() / r, -grip, grip);
      info.m_brake = 0;
    }
    drive |= wc.motorTorque() != 0 && wc.radius() > 0;
  }
  if (b->rb->isKinematic()) {
    for (WheelRecord* w : b->wheels) w->grounded = false;
    return;
  }
  if (drive || b->wake) body.activate(true);
  b->wake = false;
  if (!body.isActive()) return;  // asleep: the last contacts stand

  b->raycaster->Begin();
  v.updateVehicle(dt);
  BumpStops(*b, dt);

  for (WheelRecord* w : b->wheels) {
    WheelCollider& wc = *w->wheel;
    const btWheelInfo& info = v.getWheelInfo(w->index);
    w->grounded = wc.radius() > 0 && info.m_raycastInfo.m_isInContact && w->ground;
    const float r = std::max(wc.radius(), 1e-3f);
    if (w->grounded) {
      w->point = FromBt(info.m_raycastInfo.m_contactPointWS);
      w->normal = FromBt(info.m_raycastInfo.m_contactNormalWS);
      w->load = std::max(0.f, info.m_wheelsSuspensionForce);
      // Bullet rolls a grounded wheel with the ground (and damps the roll by 1 %).
      w->omega = info.m_deltaRotation / (0.99f * dt);
      wc.compression_ =
          std::clamp(wc.suspensionDistance() - info.m_raycastInfo.m_suspensionLength, 0.f, wc.suspensionDistance());
    } else {
      w->load = 0;
      w->forwardSlip = 0;
      // Off the ground the wheel spins up under its torque, against its inertia.
      float inertia = 0.5f * wc.mass() * r * r;
      float torque = wc.motorTorque();
      if (wc.brakeTorque() > 0) torque -= (w->omega > 0 ? 1.f : -1.f) * wc.brakeTorque();
      float next = w->omega + torque / inertia * dt;
      if (wc.brakeTorque() > 0 && next * w->omega < 0) next = 0;
      if (torque == 0) next *= 0.995f;  // a free wheel slows down by itself
      w->omega = std::clamp(next, -400.f, 400.f);
      wc.compression_ = 0;
    }
    wc.rpm_ = w->omega * (30.f / kPi);
    float spin = wc.spinDegrees_ + w->omega * dt * (180.f / kPi);
    wc.spinDegrees_ = spin - 360.f * std::floor(spin / 360.f);
  }
}

// ---- WheelCollider ----

WheelCollider::~WheelCollider() {
  if (!link_ || !gameObject()) return;
  if (auto* w = gameObject()->engine().Get<PhysicsWorld>()) w->impl().RemoveWheel(link_.get());
}

void WheelCollider::OnEnable() {
  if (!link_) link_.set(PhysicsWorld::Of(gameObject()->engine()).impl().AddWheel(*this));
}

void WheelCollider::OnDisable() {
  if (link_) PhysicsWorld::Of(gameObject()->engine()).impl().RemoveWheel(link_.get());
  rpm_ = 0;
  compression_ = 0;
}

void WheelCollider::Changed() {
  if (!link_) return;
  WheelRecord* w = link_.get();
  if (w->body) w->body->vehicleDirty = true;
  PhysicsWorld::Of(gameObject()->engine()).impl().MarkDirty(w);
}

void WheelCollider::setCenter(const Vec3& c) {
  center_ = c;
  Changed();
}

void WheelCollider::setMotorTorque(float t) {
  if (t != motorTorque_ && t != 0 && link_ && link_->body) link_->body->wake = true;
  motorTorque_ = t;
}

void WheelCollider::setBrakeTorque(float t) {
  t = t < 0 ? 0 : t;
  if (t != brakeTorque_ && link_ && link_->body) link_->body->wake = true;  // released on a slope, it must roll
  brakeTorque_ = t;
}

void WheelCollider::setSteerAngle(float degrees) {
  if (degrees != steerAngle_ && link_ && link_->body) link_->body->wake = true;
  steerAngle_ = degrees;
}

bool WheelCollider::isGrounded() const { return link_ && link_->grounded; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!link_ || !link_->grounded || !link_->body || !link_->body->built) return false;
  const WheelRecord& w = *link_.get();
  const btRigidBody& body = *w.body->body;
  hit.point = w.point;
  hit.normal = w.normal;
  // The rolling direction: the body's forward turned by the steering, along the ground.
  Quat bodyRot = FromBt(body.getWorldTransform().getRotation());
  Vec3 fwd = AngleAxis(steerAngle_, bodyRot * kUp) * (bodyRot * kForward);
  Vec3 side = glm::cross(w.normal, fwd);
  float len = glm::length(side);
  hit.sidewaysDir = len > 1e-5f ? side / len : bodyRot * kRight;
  hit.forwardDir = glm::normalize(glm::cross(hit.sidewaysDir, w.normal));
  hit.force = w.load;
  hit.forwardSlip = w.forwardSlip;
  Vec3 vel = FromBt(body.getVelocityInLocalPoint(ToBt(w.point) - body.getCenterOfMassPosition()));
  hit.sidewaysSlip = glm::dot(vel, hit.sidewaysDir);
  hit.collider = nullptr;
  if (w.ground && w.body) {
    const PhysicsWorld::Impl& impl = PhysicsWorld::Of(gameObject()->engine()).impl();
    if (ColliderRecord* c = impl.ColliderOf(w.ground, -1)) hit.collider = c->component;
  }
  return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  return link_ && link_->body ? link_->body->rb
         : gameObject()       ? gameObject()->GetComponentInParent<Rigidbody>()
                              : nullptr;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform& t = transform();
  Quat base;
  float travel = suspensionDistance_;
  if (link_ && link_->body && link_->index >= 0 && link_->body->vehicle) {
    // The body's physics rotation, as physics last wrote it back (or took it
    // from game code).
    base = link_->body->physicsRot;
    travel = link_->grounded ? suspensionDistance_ - compression_ : suspensionDistance_;
  } else {
    base = t.rotation();
  }
  Vec3 down = -(base * kUp);
  position = t.TransformPoint(center_) + down * travel;
  rotation = SteerAndSpin(base, steerAngle_, spinDegrees_);
}

void WheelCollider::GetLocalPose(Vec3& position, Quat& rotation) const {
  // The body's physics rotation seen from this object (the identity when the
  // wheel sits square on its body, as it does once physics has written the
  // body's pose), then GetWorldPose's steps taken in local space.
  const Transform& t = transform();
  Quat rel{1, 0, 0, 0};
  float travel = suspensionDistance_;
  if (link_ && link_->body && link_->index >= 0 && link_->body->vehicle) {
    rel = glm::conjugate(t.rotation()) * link_->body->physicsRot;
    travel = link_->grounded ? suspensionDistance_ - compression_ : suspensionDistance_;
  }
  position = center_ - (rel * kUp) * travel / t.lossyScale();
  rotation = SteerAndSpin(rel, steerAngle_, spinDegrees_);
}

}  // namespace vt
