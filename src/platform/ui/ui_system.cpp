/*
 * Follows each pointer from press to release and turns it into widget actions, reading touches and
 * the mouse from the input system once a frame. PressAt records what was hit, MoveTo updates
 * whether the pointer is still over that widget and drags sliders, and Release performs the click.
 * They share presses_, which holds at most one entry per pointer. SelectionStateOf reads those
 * entries and the hovered widget to choose a look.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"

namespace vt {

UISystem& UISystem::Install(Engine& engine) {
  InputSystem::Install(engine);
  if (auto* existing = engine.Get<UISystem>()) return *existing;
  return engine.AddSubsystem<UISystem>();
}

void UISystem::SetWindowSize(Vec2 size) { viewport_ = CanvasViewport::For(size); }

UISystem::Press* UISystem::Find(int pointer) {
  for (auto& p : presses_)
    if (p.pointerId == pointer) return &p;
  return nullptr;
}

void UISystem::BeginFrame() {
  auto* input = Engine::Current()->Get<InputSystem>();
  if (!input) return;

  for (const Touch& t : input->touches()) {
    Vec2 at = viewport_.ScreenToCanvas(t.position);
    switch (t.phase) {
      case TouchPhase::Began:
        PressAt(t.fingerId, at);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        MoveTo(t.fingerId, at);
        break;
      case TouchPhase::Ended:
        Release(t.fingerId, at, false);
        break;
      case TouchPhase::Canceled:
        Release(t.fingerId, at, true);
        break;
    }
  }
  // Presses whose finger has gone without an end.
  std::erase_if(presses_, [&](const Press& p) {
    // The mouse never appears among the touches; its leftover press is dropped further down.
    if (p.pointerId == kMousePointer) return false;
    const auto& ts = input->touches();
    return std::none_of(ts.begin(), ts.end(), [&](const Touch& t) { return t.fingerId == p.pointerId; });
  });

  // The mouse, unless its button is a finger in disguise (handled above).
  bool realMouse = !input->mouseFollowsTouch();
  Vec2 mouse = viewport_.ScreenToCanvas(input->mousePosition());
  if (realMouse) {
    // Three separate tests in this order, so a press and release reported in the same frame still
    // make a click.
    if (input->GetMouseButtonDown(kMouseLeft)) PressAt(kMousePointer, mouse);
    if (input->GetMouseButton(kMouseLeft)) MoveTo(kMousePointer, mouse);
    if (input->GetMouseButtonUp(kMouseLeft)) Release(kMousePointer, mouse, false);
  }
  if (!input->GetMouseButton(kMouseLeft) && !input->GetMouseButtonUp(kMouseLeft))
    std::erase_if(presses_, [](const Press& p) { return p.pointerId == kMousePointer; });

  hovered_ = realMouse && input->mousePresent() ? UI::FindSelectableAt(mouse) : nullptr;
}

void UISystem::PressAt(int pointer, Vec2 at) {
  // A new press replaces a leftover one of the same pointer, which keeps Find unambiguous.
  std::erase_if(presses_, [pointer](const Press& p) { return p.pointerId == pointer; });
  Press p;
  p.pointerId = pointer;
  p.hit = UI::Raycast(at);
  GameObject* sel = UI::FindSelectableAt(at);
  p.selectable = sel;
  p.startPosition = p.position = at;
  p.over = sel != nullptr;
  // Stored before the slider is set, so code run by that change already sees the press.
  presses_.push_back(p);
  if (sel)
    if (auto* slider = sel->GetComponent<Slider>()) slider->SetValueFromCanvasPoint(at);
}

void UISystem::MoveTo(int pointer, Vec2 at) {
  Press* p = Find(pointer);
  if (!p) return;
  bool moved = p->position != at;
  p->position = at;
  GameObject* sel = p->selectable.get();
  if (!sel) return;
  // Asked afresh on each update: a widget that has since been covered or made non-interactable no
  // longer counts as under the pointer.
  p->over = UI::FindSelectableAt(at) == sel;
  // A pointer held still leaves the slider's value alone. Dragging goes on even when the pointer
  // has left the slider, as `over` is not required.
  if (moved)
    if (auto* slider = sel->GetComponent<Slider>(); slider && slider->isActiveAndEnabled() && slider->interactable)
      slider->SetValueFromCanvasPoint(at);
}

void UISystem::Release(int pointer, Vec2 at, bool canceled) {
  // Brings `over` up to date at the release point; the click below depends on it.
  MoveTo(pointer, at);
  Press* p = Find(pointer);
  if (!p) return;
  Ref<GameObject> target = p->selectable;
  bool over = p->over;
  // The press is copied out and removed before listeners run, since they may change presses_, and
  // the widget should no longer read as pressed.
  std::erase_if(presses_, [pointer](const Press& q) { return q.pointerId == pointer; });
  GameObject* sel = target.get();
  if (canceled || !sel || !over) return;
  // FindSelectableAt has just confirmed it is active, enabled and interactable.
  if (auto* b = sel->GetComponent<Button>(); b && b->enabled())
    b->onClick.Invoke();
  else if (auto* t = sel->GetComponent<Toggle>(); t && t->enabled())
    t->setIsOn(!t->isOn());
}

SelectionState SelectionStateOf(const GameObject& owner, bool interactable) {
  if (!interactable) return SelectionState::Disabled;
  Engine* e = Engine::Current();
  auto* ui = e ? e->Get<UISystem>() : nullptr;
  if (!ui) return SelectionState::Normal;
  for (const auto& p : ui->presses())
    if (p.selectable == &owner && p.over) return SelectionState::Pressed;
  return ui->hovered() == &owner ? SelectionState::Highlighted : SelectionState::Normal;
}

}  // namespace vt
