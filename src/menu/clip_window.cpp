/*
 * Tests each child's centre against this object's canvas rectangle in LateUpdate, after the
 * frame's updates have moved the list.
 */
#include "menu/clip_window.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_rect.h"

namespace vt {

void ClipWindow::LateUpdate() {
  auto* window = gameObject()->GetComponent<UIRect>();
  GameObject* list = content.get();
  if (!window || !list) return;
  const Rect bounds = window->CanvasBounds();
  for (Transform* child : list->transform().children()) {
    GameObject* item = child->gameObject();
    auto* rect = item->GetComponent<UIRect>();
    if (!rect) continue;
    const bool inside = bounds.Contains(rect->CanvasCenter());
    // Switches only on a change; children without a UIRect keep their state.
    if (item->activeSelf() != inside) item->SetActive(inside);
  }
}

}  // namespace vt
