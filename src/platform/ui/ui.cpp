/*
 * Walks the object trees of the current engine to answer what is drawn and what lies under a
 * canvas point, and builds button clicks on those answers. RootCanvases fixes the order of the
 * trees: drawing walks them forwards and hit testing backwards, so what is drawn last is hit
 * first. FindSelectableAt climbs from the object hit to the widget that owns it. Conversions
 * between screen and canvas use the UISystem's viewport.
 */
#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace vt {
namespace {

// Looks at the object's own flag only. Walks start at roots active in the hierarchy and stop at
// the first object that fails, so the ancestors have already passed.
bool Drawn(const GameObject& o) { return o.activeSelf() && !o.destroyPending(); }

void Visit(GameObject& o, const std::function<void(GameObject&)>& visit) {
  if (!Drawn(o)) return;
  visit(o);
  const auto& children = o.transform().children();
  for (size_t i = 0; i < children.size(); ++i) Visit(*children[i]->gameObject(), visit);
}

template <class T>
bool Enabled(const GameObject& o) {
  T* c = o.GetComponent<T>();
  return c && c->enabled();
}

bool IsRaycastTarget(const GameObject& o) {
  if (auto* img = o.GetComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
  if (auto* txt = o.GetComponent<Text>(); txt && txt->enabled() && txt->raycastTarget) return true;
  return Enabled<Button>(o) || Enabled<Toggle>(o) || Enabled<Slider>(o);
}

GameObject* Hit(GameObject& o, Vec2 p) {
  if (!Drawn(o)) return nullptr;
  const auto& children = o.transform().children();
  // Children cover their parent and later siblings cover earlier ones, so this runs opposite to
  // Visit and tests the object itself last. A child can be hit outside its parent's rectangle,
  // since that rectangle is not consulted on the way down.
  for (size_t i = children.size(); i-- > 0;)
    if (GameObject* h = Hit(*children[i]->gameObject(), p)) return h;
  if (auto* rect = o.GetComponent<UIRect>(); rect && IsRaycastTarget(o) && rect->Contains(p)) return &o;
  return nullptr;
}

CanvasViewport Viewport() {
  Engine* e = Engine::Current();
  auto* ui = e ? e->Get<UISystem>() : nullptr;
  // Without an engine or a UISystem the window is taken to be as large as the canvas, so
  // conversions still give a result.
  return ui ? ui->viewport() : CanvasViewport::For({kCanvasWidth, kCanvasHeight});
}

}  // namespace

std::vector<GameObject*> UI::RootCanvases() {
  std::vector<std::pair<Canvas*, GameObject*>> found;
  // Needs a current engine, and so do the drawing and raycast queries that start here.
  for (const auto& o : Engine::Current()->objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    auto* canvas = o->GetComponent<Canvas>();
    if (!canvas || !canvas->enabled()) continue;
    bool nested = false;
    // A Canvas anywhere above makes this one nested, even if that Canvas is disabled. Nested
    // canvases are reached through the outer tree, so their sortingOrder has no effect here, and
    // disabling the outer Canvas component hides them too.
    for (Transform* t = o->transform().parent(); t && !nested; t = t->parent())
      nested = t->gameObject()->GetComponent<Canvas>() != nullptr;
    if (!nested) found.emplace_back(canvas, o.get());
  }
  // Must be stable so that equal orders keep the engine's object order: A(1), B(0), C(1) becomes
  // B, A, C.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
  std::vector<GameObject*> out;
  for (auto& [c, o] : found) out.push_back(o);
  return out;
}

void UI::VisitInDrawOrder(const std::function<void(GameObject&)>& visit) {
  for (GameObject* root : RootCanvases()) Visit(*root, visit);
}

GameObject* UI::Raycast(Vec2 p) {
  auto roots = RootCanvases();
  for (size_t i = roots.size(); i-- > 0;)
    if (GameObject* h = Hit(*roots[i], p)) return h;
  return nullptr;
}

GameObject* UI::FindSelectableAt(Vec2 p) {
  GameObject* hit = Raycast(p);
  // The first enabled widget on the way up decides. A label inside a button resolves to the
  // button, a disabled widget is passed over, and one that is not interactable ends the search
  // with null instead of handing the press to a parent.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject* g = t->gameObject();
    if (auto* b = g->GetComponent<Button>(); b && b->enabled()) return b->interactable ? g : nullptr;
    if (auto* tg = g->GetComponent<Toggle>(); tg && tg->enabled()) return tg->interactable ? g : nullptr;
    if (auto* s = g->GetComponent<Slider>(); s && s->enabled()) return s->interactable ? g : nullptr;
  }
  return nullptr;
}

Button* UI::FindButtonAt(Vec2 p) {
  GameObject* g = FindSelectableAt(p);
  return g ? g->GetComponent<Button>() : nullptr;
}

std::string UI::ClickButton(Button& b, bool requireReachable) {
  GameObject* g = b.gameObject();
  if (!g || b.destroyPending() || g->destroyPending()) return "the button is destroyed";
  std::string name = "'" + g->Path() + "'";
  if (!g->activeInHierarchy()) return "button " + name + " is not active in the hierarchy";
  if (!b.enabled()) return "the Button of " + name + " is disabled";
  if (!b.interactable) return "button " + name + " is not interactable";
  if (requireReachable) {
    auto* rect = g->GetComponent<UIRect>();
    if (!rect) return "button " + name + " has no UIRect";
    Vec2 c = rect->CanvasCenter();
    if (!CanvasViewport::InsideCanvas(c)) return "button " + name + " lies off the canvas";
    GameObject* hit = Raycast(c);
    if (!hit) return "button " + name + " is not on a canvas";
    // Compares the widget rather than the raw hit, because the topmost target at the centre may be
    // the button's own label. The message names the object hit, which is what lies in the way.
    if (FindSelectableAt(c) != g) return "button " + name + " is covered by '" + hit->Path() + "'";
  }
  b.onClick.Invoke();
  return "";
}

std::string UI::ClickButton(const std::string& path, bool requireReachable) {
  GameObject* g = GameObject::Find(path);
  if (!g) return "no active object '" + path + "'";
  auto* b = g->GetComponent<Button>();
  if (!b) return "'" + g->Path() + "' has no Button";
  return ClickButton(*b, requireReachable);
}

bool UI::IsPressed(const GameObject& obj) {
  Engine* e = Engine::Current();
  auto* ui = e ? e->Get<UISystem>() : nullptr;
  if (!ui) return false;
  for (const auto& p : ui->presses())
    for (GameObject* g = p.hit.get(); g; g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
      if (g == &obj) return true;
  return false;
}

Vec2 UI::ScreenToCanvas(Vec2 screen) { return Viewport().ScreenToCanvas(screen); }
Vec2 UI::CanvasToScreen(Vec2 canvas) { return Viewport().CanvasToScreen(canvas); }

GameObject* UI::CreateRect(const std::string& name, GameObject* parent, const Rect& canvasRect) {
  GameObject* o = GameObject::Create(name, parent);
  // PlaceAt sets the world position, so the rectangle is given in canvas coordinates and not
  // relative to the parent.
  o->AddComponent<UIRect>()->PlaceAt(canvasRect);
  return o;
}

int Screen::width() { return static_cast<int>(Viewport().window.x); }
int Screen::height() { return static_cast<int>(Viewport().window.y); }

namespace {
UISystem* CurrentUi() {
  Engine* e = Engine::Current();
  // Installs the system when it is missing, so a full-screen request made early is kept. Viewport
  // only looks it up.
  return e ? &UISystem::Install(*e) : nullptr;
}
}  // namespace

bool Screen::fullScreen() {
  UISystem* ui = CurrentUi();
  return ui && ui->fullScreen();
}
void Screen::setFullScreen(bool on) {
  if (UISystem* ui = CurrentUi()) ui->SetFullScreen(on);
}
bool Screen::fullScreenFixed() {
  UISystem* ui = CurrentUi();
  return ui && ui->fullScreenFixed();
}

}  // namespace vt
