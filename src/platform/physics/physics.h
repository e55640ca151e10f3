#pragma once
// The engine's physics facade: ray casts, the layer collision matrix and the
// world settings, over the current engine's PhysicsWorld (created on first use).
//
// Layers: every object is on one of 32 layers (GameObject::layer). Two
// colliders touch only when their layers collide in the matrix (all pairs do
// at first). A collider that belongs to a Rigidbody collides on the body's
// object's layer; ray casts test each collider's own object's layer.
// Wheel rays use the wheel object's layer against the matrix.
#include <limits>
#include <vector>

#include "platform/core/math.h"

namespace vt {

class Component;
class GameObject;
class Rigidbody;
class Transform;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr unsigned kAllLayers = 0xffffffffu;
// What a ray hits unless told otherwise: every layer but "Ignore Raycast".
inline constexpr unsigned kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Whether a query hits trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};  // of the surface hit, pointing back towards the ray
  float distance = 0;
  Component* collider = nullptr;   // the collider hit (BoxCollider, MeshCollider, TerrainCollider, ...)
  Rigidbody* rigidbody = nullptr;  // the body that collider belongs to, if any
  Transform* transform = nullptr;  // the body's transform if there is a body, else the collider's
  // The object of `transform`: the body's object, or the collider's.
  GameObject* gameObject() const;
};

// The world bounds of a collision object that a ray cast may meet, and the
// object such a hit reports (RaycastHit::gameObject()).
struct RayBounds {
  Vec3 lo{0}, hi{0};
  GameObject* object = nullptr;
};

struct Physics {
  // The closest collider along the ray from `origin` along `direction` (need
  // not be unit length) within `maxDistance`, on a layer in `layerMask`.
  // Rays that start inside a collider do not hit that collider.
  // Queries see the world as of the last physics step, plus colliders enabled
  // since; transforms moved since reach physics at the next step (or SyncTransforms).
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      unsigned layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      unsigned layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            unsigned layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // For callers that skip casts which cannot change what they decide: appends
  // the bounds of every collision object overlapping the box lo..hi that a
  // Raycast with `layerMask` and `triggers` could meet (each body whole, by
  // its compound; static colliders on the mask's layers), as casts see the
  // world now. A cast whose segment passes through none of them meets nothing;
  // one that passes through some meets one of their objects or nothing.
  // Returns false, appending nothing, while changes are pending (the next
  // cast applies them first, so what it may meet is not known yet).
  static bool RayBoundsWithin(const Vec3& lo, const Vec3& hi, unsigned layerMask, QueryTriggerInteraction triggers,
                              std::vector<RayBounds>& out);
  // Stops (or, with ignore false, allows again) collisions between two layers.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Default (0, -9.81, 0).
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  // Default true: ray casts hit trigger colliders.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // When solid contacts count as collisions (OnCollisionEnter). A touching
  // pair raises one event, in the first step whose contact impulse changes the
  // speed of the lighter of its moving bodies by at least `speedChange` m/s
  // (impulse over mass, N*s/kg; a kinematic body counts as immovable), and no
  // more while it keeps touching. A pair that parts and touches again within
  // `repeatSeconds` is the same collision. Defaults 0 and 0: every new contact
  // counts at once.
  struct CollisionRule {
    float speedChange = 0;
    float repeatSeconds = 0;
  };
  static CollisionRule collisionRule();
  static void SetCollisionRule(const CollisionRule& rule);
  // Applies transform changes made since the last physics step to the world now.
  static void SyncTransforms();

  // The first collider component of `obj` (any kind), or null: what game code
  // uses to switch "the object's collider" on or off.
  static Component* GetCollider(const GameObject& obj);
};

}  // namespace vt
