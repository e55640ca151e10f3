/*
 * Pins down when the engine creates, steps, finds, copies and destroys objects and components.
 * Recorder components write each callback into the running test's event list through a global
 * pointer, and the tests compare that list with the exact order expected. Some effects come at
 * once, such as Awake on an active object or a changed name, tag or active flag; others wait for a
 * frame to run, such as Start, real destruction and scene loads. Tests therefore check on both
 * sides of a Frames call.
 */
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

// Points at the events of the test that is running. It is null between tests, so a Recorder may
// only live inside a LifecycleTest.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  // The id goes in front of each event, as in "early:Start", so that several recorders can share
  // one list. The order is what the engine sorts the frame steps by, lower first.
  explicit Recorder(std::string id, int order = 0) : id_(std::move(id)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) { g_events->push_back(id_ + ":" + what); }
  std::string id_;
  int order_;
};

class LifecycleTest : public test::EngineFixture {
 protected:
  LifecycleTest() { g_events = &events; }
  ~LifecycleTest() override {
    // The engine has to go first: its remaining components may still log OnDisable and OnDestroy.
    // Left to the base class, it would be destroyed after events is gone and g_events is null.
    engine_.reset();
    g_events = nullptr;
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdateInExecutionOrder) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>("late", 10);
  go->AddComponent<Recorder>("early", -5);
  // Awake and OnEnable run inside AddComponent, so they come in the order of adding, whatever the
  // execution order.
  EXPECT_EQ(events, (std::vector<std::string>{"late:Awake", "late:OnEnable", "early:Awake", "early:OnEnable"}));
  events.clear();
  // With any other fixed step, a frame could hold no FixedUpdate or several, and the list below
  // would not match.
  engine().time().fixedDeltaTime = kFrame;  // one physics step per frame
  Frames(1);
  // Each phase goes through all components before the next begins, and within a phase -5 comes
  // before 10.
  EXPECT_EQ(events, (std::vector<std::string>{"early:Start", "late:Start", "early:FixedUpdate", "late:FixedUpdate",
                                              "early:Update", "late:Update", "early:LateUpdate", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndDisableStopsUpdates) {
  auto* go = GameObject::Create("a");
  // Switched off before the component is added, as AddComponent on an active object would wake it
  // at once.
  go->SetActive(false);
  go->AddComponent<Recorder>("r");
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Frames(1);
  go->SetActive(false);
  // Also drops the OnDisable that SetActive(false) just logged, so what follows shows only the two
  // disabled frames.
  events.clear();
  Frames(2);
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  Frames(1);
  // Awake and Start happen once only.
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:Awake"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:Start"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "r:Update"), 1);
}

// activeInHierarchy, read after each change of a flag or a parent (it is
// kept between changes): every object up to the root must be active.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsFlagsParentsAndCopies) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  auto* other = GameObject::Create("other");
  // One digit for each object in the order root, mid, leaf, other; "0001" means that only other is
  // active.
  auto states = [&] {
    std::string s;
    for (GameObject* g : {root, mid, leaf, other}) s += g->activeInHierarchy() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(states(), "1111");
  root->SetActive(false);
  EXPECT_EQ(states(), "0001");
  leaf->transform().SetParent(&other->transform());
  // leaf has left the inactive root for other, which is active, while mid stays behind under root.
  EXPECT_EQ(states(), "0011");
  other->SetActive(false);
  EXPECT_EQ(states(), "0000");
  leaf->transform().SetParent(nullptr);
  EXPECT_EQ(states(), "0010");
  mid->transform().SetParent(&leaf->transform());
  root->SetActive(true);
  // mid now hangs under leaf, which has no parent, so mid no longer depends on root; root is on
  // through its own flag.
  EXPECT_EQ(states(), "1110");
  leaf->SetActive(false);
  EXPECT_EQ(states(), "1000");
  // A copy keeps each object's own flag; placing one holds the source off
  // only while it is made.
  GameObject* copy = GameObject::Instantiate(*leaf, Vec3(1), Quat(1, 0, 0, 0));
  GameObject* copiedMid = copy->transform().GetChild(0)->gameObject();
  // The copy took over leaf's own flag, which was off. The copied mid has its own flag on and is
  // held off only by its parent, so switching on the copy is enough for both.
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_FALSE(copiedMid->activeInHierarchy());
  copy->SetActive(true);
  EXPECT_TRUE(copiedMid->activeInHierarchy());
  leaf->SetActive(true);
  GameObject* second = GameObject::Instantiate(*leaf, Vec3(2), Quat(1, 0, 0, 0));
  EXPECT_TRUE(second->activeInHierarchy());
  EXPECT_TRUE(second->transform().GetChild(0)->gameObject()->activeInHierarchy());
  // leaf and mid are active again after serving as the source, so the copying left no trace on
  // them.
  EXPECT_EQ(states(), "1110");
  root->transform().SetParent(&other->transform());  // from no parent
  // root is now under the inactive other. mid and leaf form a tree of their own and do not change.
  EXPECT_EQ(states(), "0110");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent);
  child->AddComponent<Recorder>("c");
  Ref<GameObject> ref = child;
  Frames(1);
  events.clear();
  // Only the parent is named; the child goes with it and gets its own OnDisable and OnDestroy.
  GameObject::Destroy(parent);
  EXPECT_TRUE(ref);  // still there until the frame ends
  // A lookup leaves out objects marked for destruction at once, although a Ref still reaches them
  // until the frame ends.
  EXPECT_EQ(GameObject::Find("c"), nullptr);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy"}));
  EXPECT_TRUE(engine().objects().empty());
}

TEST_F(LifecycleTest, FindByNameTakesTheFirstLiveObjectInCreationOrderThroughRenames) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B");
  auto* c = GameObject::Create("A");
  EXPECT_EQ(GameObject::Find("A"), a);
  a->SetActive(false);
  // The inactive a is passed over, so the next object of that name in order of creation is found.
  EXPECT_EQ(GameObject::Find("A"), c);
  EXPECT_EQ(GameObject::FindIncludingInactive("A"), a);
  // A renamed object is found under its new name, in its place by creation.
  b->setName("A");
  // b was created before c, so it comes first even though it got the name later.
  EXPECT_EQ(GameObject::Find("A"), b);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
  GameObject::Destroy(b);
  EXPECT_EQ(GameObject::Find("A"), c);
  Frames(1);
  EXPECT_EQ(GameObject::Find("A"), c);
  c->setName("C");
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(GameObject::Find("C"), c);
  // Being inactive hid a from Find all along, but it never lost its name.
  EXPECT_EQ(GameObject::FindIncludingInactive("A"), a);

  // Paths: one name per part; a "/" at the very end adds none.
  auto* p = GameObject::Create("P");
  auto* q = GameObject::Create("Q", p);
  auto* r = GameObject::Create("R", q);
  EXPECT_EQ(p->transform().Find("Q/R"), &r->transform());
  EXPECT_EQ(p->transform().Find("Q/R/"), &r->transform());
  // An empty path has no steps and stays at the starting transform.
  EXPECT_EQ(p->transform().Find(""), &p->transform());
  // The empty part between the two slashes counts as a name, and no child has it.
  EXPECT_EQ(p->transform().Find("Q//R"), nullptr);
  EXPECT_EQ(p->transform().Find("Q/S"), nullptr);
  EXPECT_EQ(GameObject::Find("P/Q/R"), r);
}

TEST_F(LifecycleTest, FindByTagListsLiveActiveObjectsInCreationOrderThroughTagChangesAndCopies) {
  auto names = [](const std::vector<GameObject*>& objects) {
    std::string out;
    for (const GameObject* o : objects) out += o->name();
    return out;
  };
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* c = GameObject::Create("c");
  // Tagged in reverse order on purpose: the lists below must follow creation, "ac", and not the
  // order of tagging.
  c->setTag("AI");
  a->setTag("AI");
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("AI")), "ac");
  EXPECT_EQ(GameObject::FindWithTag("AI"), a);
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("Untagged")), "b");
  const uint64_t before = engine().tagClock();
  a->setTag("AI");  // unchanged
  // The clock moves only on a real change, so comparing it with an earlier value tells whether
  // tags may have changed since.
  EXPECT_EQ(engine().tagClock(), before);
  b->setTag("AI");
  EXPECT_GT(engine().tagClock(), before);
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("AI")), "abc");
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("AI"), b);
  a->setTag("Player");
  // ObjectsTagged is the raw list and does not filter: a is inactive and still stands under
  // Player. The Find calls leave out inactive and destroyed objects.
  EXPECT_EQ(engine().ObjectsTagged("AI")->size(), 2u);
  EXPECT_EQ(engine().ObjectsTagged("Player")->front(), a);
  // A copy carries its tag; destroyed objects leave at the end of their frame.
  GameObject* copy = GameObject::Instantiate(*c);
  copy->setName("d");
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("AI")), "bcd");
  GameObject::Destroy(b);
  EXPECT_EQ(names(GameObject::FindGameObjectsWithTag("AI")), "cd");
  // b is marked but not yet gone: the raw list still has b, c and d, while the search above
  // already gave "cd".
  EXPECT_EQ(engine().ObjectsTagged("AI")->size(), 3u);
  Frames(1);
  EXPECT_EQ(engine().ObjectsTagged("AI")->size(), 2u);
  EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
  // A tag that nobody carries gives a null pointer and not an empty list, so callers must check
  // before they use it.
  EXPECT_EQ(engine().ObjectsTagged("Nothing"), nullptr);
}

// A component that registers itself as the shared instance, as managers do.
class Manager : public Component {
 public:
  // A Ref and not a plain pointer, so it reads null once its manager is destroyed. The last
  // manager to awake takes the place.
  static Ref<Manager> Obj;
  void Awake() override { Obj = this; }
};
Ref<Manager> Manager::Obj;

TEST_F(LifecycleTest, SceneLoadDestroysWhatDoesNotSurviveAndClearsStaticReferences) {
  int loaded = 0;
  // The place in the build list is the build index: Splash gets 0 and Menu gets 1, which is
  // checked below.
  SceneManager::AddToBuildList("Splash", [] {});
  SceneManager::AddToBuildList("Menu", [] { GameObject::Create("MenuRoot")->AddComponent<Manager>(); });
  SceneManager::AddSceneLoaded([&](const SceneInfo& s) {
    if (s.name == "Menu") ++loaded;
  });
  auto* keep = GameObject::Create("Keep");
  GameObject::DontDestroyOnLoad(keep);
  GameObject::Create("Gone")->AddComponent<Manager>();
  ASSERT_TRUE(Manager::Obj);
  // Keeps hold of the first manager, because Obj will point to the new one after the load.
  Ref<Manager> old = Manager::Obj;

  SceneManager::LoadScene("Menu");
  EXPECT_NE(GameObject::Find("Gone"), nullptr);  // loads at the end of the frame
  Frames(1);
  EXPECT_EQ(GameObject::Find("Gone"), nullptr);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
  EXPECT_FALSE(old);
  ASSERT_TRUE(Manager::Obj);
  // The new scene's manager must remain in Obj; clearing the reference after the new scene has
  // been built would lose it.
  EXPECT_EQ(Manager::Obj->gameObject()->name(), "MenuRoot");
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);

  LogCapture log;
  // An unknown name is logged and leaves the current scene as it is.
  SceneManager::LoadScene("Nowhere");
  Frames(1);
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  engine_.reset();
  // The static outlives the engine, so it has to read null here or the next test would start with
  // a dead manager.
  EXPECT_FALSE(Manager::Obj);
}

class Spawner : public Component {
 public:
  int value = 1;
  Ref<GameObject> child;
  // Copying the fields leaves child pointing into the template. map turns an object of the source
  // into its counterpart in the copy, so the copy ends up with its own child.
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override { child = map(child.get()); }
};

TEST_F(LifecycleTest, InstantiateDeepCopiesTemplateWithSettingsAndRemapsInnerReferences) {
  auto* tmpl = GameObject::Create("Bus");
  tmpl->SetActive(false);
  auto* wheel = GameObject::Create("Wheel", tmpl);
  wheel->transform().setLocalPosition({1, 0, 2});
  auto* sp = tmpl->AddComponent<Spawner>();
  sp->child = wheel;
  tmpl->AddComponent<Recorder>("copy");
  sp->value = 7;  // a change to the template reaches later copies
  auto* copy = GameObject::Instantiate(*tmpl, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
  // The copy is inactive like its template, so its components have not awoken and it can be set up
  // before SetActive.
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(events.empty());
  copy->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}));
  auto* csp = copy->GetComponent<Spawner>();
  ASSERT_NE(csp, nullptr);
  EXPECT_EQ(csp->value, 7);
  ASSERT_TRUE(csp->child);
  EXPECT_NE(csp->child.get(), wheel);
  // Being different from the template's wheel is not enough: the reference must lead to the wheel
  // under this very copy.
  EXPECT_EQ(csp->child.get(), copy->transform().Find("Wheel")->gameObject());
  // The copy stands at x = 10 and the wheel's local x is 1, with no rotation, so the world x is
  // 11.
  EXPECT_FLOAT_EQ(csp->child->transform().position().x, 11);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Counts its own steps instead of logging them, so a step that is missed or called twice shows as
// a wrong number.
struct Ticking : Component {
  int updates = 0, lates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
};
// Inherits its steps: the frame loop must still call them.
struct InheritsTicking : Ticking {};

TEST_F(LifecycleTest, StepsInheritedFromABaseAreStillCalled) {
  auto* go = GameObject::Create("a");
  auto* direct = go->AddComponent<Ticking>();
  auto* inherited = go->AddComponent<InheritsTicking>();
  // Copied before the first frame, so the copy must count the same three updates as the source.
  auto* copy = GameObject::Instantiate(*go)->GetComponent<InheritsTicking>();
  Frames(3);
  EXPECT_EQ(direct->updates, 3);
  EXPECT_EQ(inherited->updates, 3);
  EXPECT_EQ(inherited->lates, 3);
  EXPECT_EQ(copy->updates, 3);
}

// Nothing can derive from a final type, so a lookup may settle for an exact comparison of types;
// this one checks that such a lookup works as well.
struct Sealed final : Component {};

// Lookups by type: a component's own type, a base it derives from, and a
// final type, on the original and on a copy; a destroyed one is no longer found.
TEST_F(LifecycleTest, GetComponentFindsOwnTypesBasesAndFinalTypesOnCopiesToo) {
  auto* go = GameObject::Create("a");
  auto* inherited = go->AddComponent<InheritsTicking>();
  go->AddComponent<Ticking>();
  auto* sealed = go->AddComponent<Sealed>();
  // The derived component was added first and counts as a Ticking, so it comes before the exact
  // Ticking added after it.
  EXPECT_EQ(go->GetComponent<Ticking>(), inherited) << "the first that is a Ticking";
  EXPECT_EQ(go->GetComponent<InheritsTicking>(), inherited);
  EXPECT_EQ(go->GetComponent<Sealed>(), sealed);
  EXPECT_EQ(go->GetComponent<Component>(), inherited);
  // Both the derived and the plain one count; Sealed is no Ticking and is left out.
  EXPECT_EQ(go->GetComponentsInChildren<Ticking>().size(), 2u);
  GameObject* copy = GameObject::Instantiate(*go);
  ASSERT_NE(copy->GetComponent<Sealed>(), nullptr);
  EXPECT_NE(copy->GetComponent<Sealed>(), sealed);
  EXPECT_NE(copy->GetComponent<InheritsTicking>(), nullptr);
  Ref<Sealed> ref = sealed;
  // Removes one component and not its object: the others must still be found after the frame.
  Component::Destroy(sealed);
  Frames(1);
  EXPECT_EQ(go->GetComponent<Sealed>(), nullptr);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Ticking>(), inherited);
}

}  // namespace
}  // namespace vt
