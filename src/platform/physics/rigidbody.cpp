/*
 * Keeps a body's settings and motion in the component and carries them to a Bullet body through
 * link_, a record held by the physics world. That record may be absent, present but not yet built,
 * or built, and most methods branch on which. Until it is built, velocities and sleep requests
 * wait in the pending fields, and reads answer from them; afterwards calls go straight to Bullet.
 * Mass, gravity and constraints are pushed to a built body at once, while a changed centre of mass
 * only marks the record dirty.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/world_impl.h"

namespace vt {

using namespace detail;

namespace {

PhysicsWorld::Impl& WorldOf(const Component& c) { return PhysicsWorld::Of(c.gameObject()->engine()).impl(); }

}  // namespace

Rigidbody::~Rigidbody() {
  // Without a game object there is no way to reach the engine, and the world itself may already be
  // gone, hence the null test below rather than WorldOf.
  if (!link_ || !gameObject()) return;
  if (auto* w = gameObject()->engine().Get<PhysicsWorld>()) w->impl().RemoveBody(link_.get());
}

void Rigidbody::OnEnable() {
  // The test keeps a repeated enable from adding a second record.
  if (!link_) link_.set(WorldOf(*this).AddBody(*this));
}

void Rigidbody::OnDisable() {
  if (link_) WorldOf(*this).RemoveBody(link_.get());
}

void Rigidbody::setMass(float kg) {
  // The floor keeps the division by mass_ in AddForce finite: setMass(0) stores 0.0001.
  mass_ = std::max(kg, 1e-4f);
  if (link_ && link_->built) WorldOf(*this).ApplyMass(link_.get());
}

void Rigidbody::setDrag(float d) { drag_ = std::max(d, 0.f); }

void Rigidbody::setAngularDrag(float d) { angularDrag_ = std::max(d, 0.f); }

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (link_ && link_->built) WorldOf(*this).ApplyGravity(link_.get());
}

void Rigidbody::setIsKinematic(bool on) {
  // An unchanged value must not cost a trip out of the world and back.
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (!link_ || !link_->built) return;
  PhysicsWorld::Impl& w = WorldOf(*this);
  BodyRecord* b = link_.get();
  // A move still waiting from before the switch is dropped, so it cannot act in the new mode.
  b->hasTarget = false;
  // Bullet wants a body out of the world while it changes between moving and kinematic.
  w.RemoveFromWorld(b);
  w.ApplyMass(b);
  w.ApplyKinematic(b);
  w.AddToWorld(b);
}

void Rigidbody::setConstraints(unsigned flags) {
  constraints_ = flags;
  if (link_ && link_->built) WorldOf(*this).ApplyConstraints(link_.get());
}

Vec3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_ || !link_) return centerOfMass_;
  PhysicsWorld::Impl& w = WorldOf(*this);
  // Flushed first so that the computed centre reflects pending changes; built is then tested after
  // the flush, not before.
  w.Flush();
  return link_ && link_->built ? link_->com : centerOfMass_;
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
  // The flag, not the value, marks a centre as custom, so setting (0, 0, 0) still overrides the
  // computed one.
  customCenterOfMass_ = true;
  centerOfMass_ = local;
  if (link_) WorldOf(*this).MarkDirty(link_.get());
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  centerOfMass_ = Vec3(0);
  if (link_) WorldOf(*this).MarkDirty(link_.get());
}

Vec3 Rigidbody::worldCenterOfMass() const { return transform().TransformPoint(centerOfMass()); }

Vec3 Rigidbody::velocity() const {
  return link_ && link_->built ? FromBt(link_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (isKinematic_) return;
  if (link_ && link_->built) {
    // Bullet stores a velocity as given, so the factor is applied here: with factor (1, 0, 1), a
    // velocity of (3, 5, 0) becomes (3, 0, 0).
    link_->body->setLinearVelocity(ToBt(v) * link_->body->getLinearFactor());
    link_->body->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return link_ && link_->built ? FromBt(link_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (isKinematic_) return;
  if (link_ && link_->built) {
    link_->body->setAngularVelocity(ToBt(w) * link_->body->getAngularFactor());
    link_->body->activate(true);
  } else {
    pendingAngularVelocity_ = w;
  }
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (!link_ || !link_->built) return pendingVelocity_ + glm::cross(pendingAngularVelocity_, p - worldCenterOfMass());
  const btRigidBody& b = *link_->body;
  // Despite its name, Bullet's call takes an offset from the centre of mass in world axes. It adds
  // spin x offset: a spin of (0, 2, 0) at offset (1, 0, 0) gives (0, 0, -2).
  return FromBt(b.getVelocityInLocalPoint(ToBt(p) - b.getCenterOfMassPosition()));
}

Vec3 Rigidbody::position() const { return link_ && link_->built ? link_->physicsPos : transform().position(); }

Quat Rigidbody::rotation() const { return link_ && link_->built ? link_->physicsRot : transform().rotation(); }

void Rigidbody::MovePosition(const Vec3& p) {
  if (!link_) {
    transform().setPosition(p);
    return;
  }
  // The first move fills in the other half of the target from the current pose, and later ones
  // leave it alone. MovePosition followed by MoveRotation therefore keeps both, in either order.
  if (!link_->hasTarget) link_->targetRot = rotation();
  link_->hasTarget = true;
  link_->targetPos = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!link_) {
    transform().setRotation(q);
    return;
  }
  if (!link_->hasTarget) link_->targetPos = position();
  link_->hasTarget = true;
  link_->targetRot = glm::normalize(q);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (isKinematic_) return;
  if (!link_ || !link_->built) {
    // An impulse of 10 on a mass of 2 is kept as 5 m/s, using the mass at the time of the call.
    // Force and Acceleration need a step to act over, so they leave nothing behind here.
    if (mode == ForceMode::Impulse) pendingVelocity_ += f / mass_;
    if (mode == ForceMode::VelocityChange) pendingVelocity_ += f;
    return;
  }
  btRigidBody& b = *link_->body;
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again, which leaves the acceleration asked for. VelocityChange
      // below relies on the same.
      b.applyCentralForce(ToBt(f * mass_));
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      b.applyCentralImpulse(ToBt(f * mass_));
      break;
  }
  b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic_) return;
  if (!link_ || !link_->built) {
    // Only a change of spin can be kept: turning an impulse into spin needs the inertia tensor,
    // which comes with the built body.
    if (mode == ForceMode::VelocityChange) pendingAngularVelocity_ += t;
    return;
  }
  btRigidBody& b = *link_->body;
  btVector3 bt = ToBt(t);
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(bt);
      break;
    case ForceMode::Acceleration:
      // Torque is inertia times angular acceleration; Bullet keeps the inverse tensor, so it is
      // inverted back.
      b.applyTorque(b.getInvInertiaTensorWorld().inverse() * bt);
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(bt);
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + bt * b.getAngularFactor());
      break;
  }
  b.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (isKinematic_) return;
  if (!link_ || !link_->built) {
    AddForce(f, mode);
    return;
  }
  btRigidBody& b = *link_->body;
  // The lever arm, in world axes: a force through the centre of mass gives no spin.
  btVector3 rel = ToBt(p) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b.applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      b.applyForce(ToBt(f * mass_), rel);
      break;
    case ForceMode::Impulse:
      b.applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b.applyImpulse(ToBt(f * mass_), rel);
      break;
  }
  b.activate(true);
}

void Rigidbody::Sleep() {
  if (isKinematic_) return;
  if (!link_ || !link_->built) {
    pendingSleep_ = true;
    pendingVelocity_ = pendingAngularVelocity_ = Vec3(0);
    return;
  }
  btRigidBody& b = *link_->body;
  // Sleeping only halts simulation, so speed left in the body would return when it wakes.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  pendingSleep_ = false;
  if (link_ && link_->built) link_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (!link_ || !link_->built) return pendingSleep_;
  return link_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace vt
