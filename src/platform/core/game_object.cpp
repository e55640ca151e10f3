/*
 * Links objects into a tree, computes their poses from it, and drives the wake, sleep, copy and
 * destroy steps of their components. Cached values are checked against clocks: a pose or parent
 * change takes a new stamp through Touch, and a change of active flag or parent ticks the
 * activation clock, so a reader compares numbers and nobody is notified. Activation hooks run
 * parents first, from ActivationChanged or, for a component added to an active object, from
 * AttachComponent. Destruction here only marks and queues; lookups skip marked objects at once,
 * while the engine takes them apart later.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <string_view>

#include "platform/core/engine.h"

namespace vt {

// ---- Transform ----

Transform* Transform::Find(const std::string& path) const {
  // One name per "/"-separated part; a "/" at the very end adds no empty part.
  const Transform* cur = this;
  // An empty path never enters the loop and returns this transform. "a/b/" yields "a" (0 to 1) and
  // "b" (2 to 3), then at is 4, the size, and the loop ends.
  const std::string_view all(path);
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('/', at), all.size());
    const std::string_view part = all.substr(at, end - at);
    at = end + 1;
    const Transform* next = nullptr;
    // Only the first live child with the name is followed. If the rest of the path fails below it,
    // a later sibling of the same name is not tried.
    for (auto* c : cur->children_)
      if (!c->owner_->destroyPending() && c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  bool wasActive = owner_->activeInHierarchy();
  // World values must be read before Detach, since afterwards they would be computed without the
  // old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Detach();
  Attach(parent);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // Divides per axis, so a world scale of 6 under a parent scale of 2 gives a local 3. An axis
    // where the parent's scale is 0 cannot be divided and takes the world value as it is.
    localScale_ = Vec3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z);
    Touch();
  }
  bool nowActive = owner_->activeInHierarchy();
  // Hooks run last, when links and pose are final, and only if the move changed the effective
  // state, as when an active object goes under an inactive parent.
  if (wasActive != nowActive) owner_->ActivationChanged(nowActive);
}

// The local pose is left alone, so the object moves in the world with its new parent; SetParent
// corrects that when asked. Callers must have detached the transform first, or the old parent
// would still list it. Touch is needed even without a parent, because losing one changes the world
// matrix too.
void Transform::Attach(Transform* parent) {
  parent_ = parent;
  ++GameObject::activationClock_;
  Touch();
  if (!parent_) return;
  parent_->children_.push_back(this);
  if (watched_) AddWatches(parent_, watched_);
}

void Transform::Detach() {
  if (!parent_) return;
  // Must run while parent_ is still set: the counts are taken off every ancestor by walking up
  // from it.
  if (watched_) AddWatches(parent_, -watched_);
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  ++GameObject::activationClock_;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  std::erase(v, this);
  // Clamped against the list without this transform. In [A, B, C], moving A to 2 leaves [B, C],
  // and inserting at 2 gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

// The huge index is cut down to the end of the list by the clamp.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

namespace {

// translate * rotate * scale, built directly: the same values as the three
// matrices multiplied out (the products with 0 and 1 are exact) at a fraction
// of the cost.
glm::mat4 LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
  // Scaling each column of the rotation matrix equals multiplying by a scale matrix on the right,
  // so scale applies first, then rotation, then translation.
  glm::mat3 r = glm::mat3_cast(q);
  return glm::mat4(Vec4(r[0] * s.x, 0), Vec4(r[1] * s.y, 0), Vec4(r[2] * s.z, 0), Vec4(p, 1));
}

// a * b for affine matrices (last row 0 0 0 1): the general product less its
// terms that multiply by exact zeros, so the same values.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 m;
  for (int j = 0; j < 3; ++j) m[j] = a[0] * b[j][0] + a[1] * b[j][1] + a[2] * b[j][2];
  // The last column of b has w = 1, so a's translation is added here and only here.
  m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
  return m;
}

}  // namespace

glm::mat4 Transform::localToWorldMatrix() const {
  // Every change of a pose or a parent takes a new stamp from one clock, so
  // the largest stamp up to the root changes whenever this matrix may have.
  const uint64_t stamp = worldChangeStamp();
  // With stamps 5 on the root and 3 here the result is 5; moving this transform takes 6, and a
  // later root move takes 7, so either one misses the cache. The initial cachedStamp_ is the
  // largest uint64_t, which makes the first call compute.
  if (stamp == cachedStamp_) return cachedWorld_;
  glm::mat4 m = LocalMatrix(localPosition_, localRotation_, localScale_);
  // The parent answers from its own cache where it can, so a moved leaf under a still hierarchy
  // costs one product.
  cachedWorld_ = parent_ ? AffineProduct(parent_->localToWorldMatrix(), m) : m;
  cachedStamp_ = stamp;
  return cachedWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  // Parents of moving bodies stand still: their inverse serves every step.
  const uint64_t stamp = worldChangeStamp();
  if (stamp != cachedInverseStamp_) {
    cachedInverse_ = glm::affineInverse(localToWorldMatrix());
    cachedInverseStamp_ = stamp;
  }
  return cachedInverse_;
}

Vec3 Transform::position() const {
  // Uses the parent's matrix alone, because the own rotation and scale do not affect where the own
  // origin lies.
  return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1)) : localPosition_;
}

void Transform::setPosition(const Vec3& p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
  Touch();
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(const Quat& q) {
  // Solves parent * local = q for local. Normalizing keeps rounding errors from building up over
  // repeated turns.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}

uint64_t Transform::worldChangeStamp() const {
  uint64_t s = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) s = t->stamp_ > s ? t->stamp_ : s;
  return s;
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

void Transform::Translate(const Vec3& d, bool worldSpace) {
  // A local offset is turned by the rotation but not scaled, so its length stays in world units.
  setPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
  // The side of the product picks the axes: q on the left turns about the world's axes, q on the
  // right about the object's own.
  Quat q = EulerToQuat(e);
  if (worldSpace)
    setRotation(q * rotation());
  else {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  }
}

void Transform::LookAt(const Vec3& p, const Vec3& up) {
  Vec3 d = p - position();
  // A target at nearly the same point gives no direction, so the rotation stays as it was.
  if (glm::length(d) > 1e-6f) setRotation(LookRotation(d, up));
}

// ---- GameObject ----

GameObject::GameObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  return Engine::Current()->NewObject(name, parent);
}

// Copies this object, then its children, recording each source and copy pair in the map. Objects
// and components marked for destruction are left out, except that the object it is called on is
// not checked.
void GameObject::CollectClone(GameObject* parent, std::unordered_map<const GameObject*, GameObject*>& map) const {
  GameObject* copy = engine_->NewObject(name_, nullptr);
  copy->SetActiveFlag(parent ? activeSelf_ : false);  // the root stays off until the tree is whole
  copy->setTag(tag_);
  copy->layer_ = layer_;
  copy->transform_.localPosition_ = transform_.localPosition_;
  copy->transform_.localRotation_ = transform_.localRotation_;
  copy->transform_.localScale_ = transform_.localScale_;
  // Has to come before the components are attached: under the switched-off root the copy counts as
  // inactive, so AttachComponent does not run Awake on a half-built tree.
  copy->transform_.Attach(parent ? &parent->transform_ : nullptr);
  map[this] = copy;
  for (auto& c : components_) {
    if (c->destroyPending()) continue;
    // AddComponent sets a cloner only for copy-constructible types. Others are logged and missing
    // from the copy, while the rest of the tree is still cloned.
    if (!c->cloner_) {
      Debug::LogError("Instantiate: component of '" + name_ + "' cannot be copied");
      continue;
    }
    copy->AttachComponent(c->cloner_(*c));
  }
  for (auto* ch : transform_.children_)
    if (!ch->owner_->destroyPending()) ch->owner_->CollectClone(copy, map);
}

GameObject* GameObject::Instantiate(const GameObject& source, GameObject* parent) {
  std::unordered_map<const GameObject*, GameObject*> map;
  source.CollectClone(nullptr, map);
  GameObject* root = map.at(&source);
  // Maps a source object to its copy. An object outside the copied tree is returned unchanged, so
  // references to it stay shared.
  auto lookup = [&map](const GameObject* o) -> GameObject* {
    auto it = map.find(o);
    return it == map.end() ? const_cast<GameObject*>(o) : it->second;
  };
  // Runs once every copy exists, so a component can be pointed at any object of the new tree. The
  // map is unordered, so no order between objects may be relied on.
  for (auto& [src, copy] : map)
    for (auto& c : copy->components_) c->OnCloned(lookup);
  // Attach keeps the local pose, so the copy sits relative to the new parent as the source sat
  // relative to its own.
  if (parent) root->transform_.Attach(&parent->transform_);
  if (source.activeSelf_) root->SetActive(true);
  return root;
}

GameObject* GameObject::Instantiate(const GameObject& source, const Vec3& position, const Quat& rotation,
                                    GameObject* parent) {
  // Place before activation, so Awake and OnEnable see the final pose.
  bool active = source.activeSelf_;
  // With the flag off, the inner Instantiate skips its final SetActive. Only the flag is switched,
  // so the source's components get no OnDisable or OnEnable.
  const_cast<GameObject&>(source).SetActiveFlag(false);
  GameObject* root = Instantiate(source, parent);
  const_cast<GameObject&>(source).SetActiveFlag(active);
  root->transform_.setPosition(position);
  root->transform_.setRotation(rotation);
  if (active) root->SetActive(true);
  return root;
}

void GameObject::MarkDestroyPending() {
  destroyPending_ = true;
  for (auto& c : components_) c->destroyPending_ = true;
  for (auto* ch : transform_.children_) ch->owner_->MarkDestroyPending();
}

void GameObject::Destroy(GameObject* obj, float delay) {
  // Marking reaches the whole subtree, so destroying a child after its parent in the same frame
  // returns here and is not queued again.
  if (!obj || obj->destroyPending()) return;
  Engine& e = obj->engine();
  if (delay > 0) {
    // Until the time comes the object is not marked and lookups still find it. At time 10 a delay
    // of 2 stores 12; a zero or negative delay takes the immediate path below.
    e.delayedDestroys_.push_back({e.time().time + delay, obj});
    return;
  }
  obj->MarkDestroyPending();
  e.destroyQueue_.push_back(obj);
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  GameObject* root = obj;
  while (root->transform_.parent_) root = root->transform_.parent_->owner_;
  // The flag sits on the root alone and survivesSceneLoad reads it there, so a child moved under
  // another root follows that root's flag.
  root->persistent_ = true;
}

bool GameObject::survivesSceneLoad() const {
  const GameObject* root = this;
  while (root->transform_.parent_) root = root->transform_.parent_->owner_;
  return root->persistent_;
}

GameObject* GameObject::Find(const std::string& name) {
  Engine* e = Engine::Current();
  if (name.find('/') != std::string::npos) {
    auto slash = name.find('/');
    std::string first = name.substr(0, slash);
    // "A/B/C" splits into "A" and "B/C". If the path fails under one active root named "A", the
    // next such root is tried.
    for (auto* r : e->RootObjects())
      if (r->name_ == first && r->activeInHierarchy())
        if (Transform* t = r->transform_.Find(name.substr(slash + 1)); t && t->owner_->activeInHierarchy())
          return t->owner_;
    return nullptr;
  }
  if (const auto* named = e->ObjectsNamed(name))
    for (GameObject* o : *named)
      if (!o->destroyPending() && o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* GameObject::FindIncludingInactive(const std::string& name) {
  if (const auto* named = Engine::Current()->ObjectsNamed(name))
    for (GameObject* o : *named)
      if (!o->destroyPending()) return o;
  return nullptr;
}

void GameObject::setName(std::string n) {
  if (n == name_) return;
  // The index is keyed by name, so the object must leave it under the old name before name_
  // changes; setTag keeps the same order.
  engine_->UnindexName(this);
  name_ = std::move(n);
  engine_->IndexName(this);
}

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  engine_->UnindexTag(this);
  tag_ = std::move(t);
  engine_->IndexTag(this);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  auto take = [&](GameObject* o) {
    if (!o->destroyPending() && o->activeInHierarchy()) out.push_back(o);
  };
  // The tag index holds no untagged objects, so these need a scan of all objects.
  if (tag == kUntagged) {
    for (auto& o : Engine::Current()->objects())
      if (o->tag_ == tag) take(o.get());
  } else if (const auto* tagged = Engine::Current()->ObjectsTagged(tag)) {
    for (GameObject* o : *tagged) take(o);
  }
  return out;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  if (tag == kUntagged) {
    for (auto& o : Engine::Current()->objects())
      if (!o->destroyPending() && o->tag_ == tag && o->activeInHierarchy()) return o.get();
  } else if (const auto* tagged = Engine::Current()->ObjectsTagged(tag)) {
    for (GameObject* o : *tagged)
      if (!o->destroyPending() && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

void GameObject::setLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  // layer_ is already the new value when the hooks run.
  engine_->ForEachSubsystem([this](Subsystem& s) { s.LayerChanged(*this); });
}

bool GameObject::CheckActiveInHierarchy() const {
  // Asks the parent, which may answer from its own cache. The clock is shared by all objects, so
  // one change anywhere makes each of them check again on its next query.
  activeInHierarchy_ = activeSelf_ && (!transform_.parent_ || transform_.parent_->owner_->activeInHierarchy());
  activeCheckedAt_ = activationClock_;
  return activeInHierarchy_;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool was = activeInHierarchy();
  SetActiveFlag(active);
  bool now = activeInHierarchy();
  // Under an inactive parent both values are false, so the flag changes without any hook running.
  if (was != now) ActivationChanged(now);
}

void GameObject::ActivationChanged(bool nowActive) {
  // Parents before children, components in the order they were added.
  auto comps = components_;
  // Walks a copy because a hook may add components, which AttachComponent wakes itself; the shared
  // pointers keep the listed ones alive.
  for (auto& c : comps) {
    // Checked for each component, since an earlier hook may have switched the object back, and the
    // remaining ones must not get a stale call.
    if (c->destroyPending() || activeInHierarchy() != nowActive) continue;
    if (nowActive) {
      if (!c->awoken_) {
        // Set before the call, so a nested activation from inside Awake cannot run it twice.
        c->awoken_ = true;
        engine_->SafeCall(c.get(), "Awake", [&] { c->Awake(); });
      }
      // Awake may have disabled the component or deactivated the object, so the state is read
      // again before OnEnable.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        engine_->SafeCall(c.get(), "OnEnable", [&] { c->OnEnable(); });
        if (!c->started_) engine_->pendingStart_.push_back(c.get());
      }
    } else if (c->enabledCalled_) {
      // Only a component that had its OnEnable gets OnDisable, which keeps the two paired.
      c->enabledCalled_ = false;
      c->StopAllCoroutines();
      engine_->SafeCall(c.get(), "OnDisable", [&] { c->OnDisable(); });
    }
  }
  auto children = transform_.children_;
  // A child whose own flag is off was inactive before and stays so; its subtree is skipped.
  for (auto* ch : children)
    if (ch->owner_->activeSelf_ && ch->owner_->activeInHierarchy() == nowActive)
      ch->owner_->ActivationChanged(nowActive);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->owner_->name_ + "/" + p;
  return p;
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  // Registered even when the object is inactive; Awake and OnEnable then wait for
  // ActivationChanged.
  engine_->Register(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    engine_->SafeCall(raw, "Awake", [&] { raw->Awake(); });
    if (raw->enabled_ && !raw->enabledCalled_ && activeInHierarchy() && !raw->destroyPending()) {
      raw->enabledCalled_ = true;
      engine_->SafeCall(raw, "OnEnable", [&] { raw->OnEnable(); });
      engine_->pendingStart_.push_back(raw);
    }
  }
}

}  // namespace vt
