#pragma once
// The menu scene's garage, profile and settings pages on a canvas of their
// own, over a fresh engine with an in-memory preference store.
#include <string>

#include "platform/core/game_object.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "scenes/menu_scene_garage.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::test {

class GaragePagesFixture : public EngineFixture {
 protected:
  GaragePagesFixture() : prefs_(engine().AddSubsystem<PrefStore>()) {
    UISystem::Install(engine());
    ResetSharedState();
  }

  // Builds the pages, as the menu scene does when it loads; a second call is a new visit.
  scenes::MenuGaragePages& Build() {
    if (GameObject* old = root_.get()) GameObject::Destroy(old);
    Frames(1);
    GameObject* root = GameObject::Create("Menu");
    GameObject* canvas = GameObject::Create("MenuCanvas", root);
    canvas->AddComponent<Canvas>();
    root_ = root;
    pages_ = scenes::BuildMenuGaragePages(root, canvas);
    return pages_;
  }
  // Under the canvas, shown or not.
  GameObject* Find(const std::string& path) const {
    Transform* t = root_ ? root_->transform().Find("MenuCanvas/" + path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  bool Shown(const std::string& path) const {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  // A player's click: the button must be shown, interactable and on top.
  static std::string Click(const std::string& path) { return UI::ClickButton("Menu/MenuCanvas/" + path, true); }

  PrefStore& prefs_;
  Ref<GameObject> root_;
  scenes::MenuGaragePages pages_;
};

}  // namespace vt::test
