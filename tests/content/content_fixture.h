#pragma once
// A fresh engine with a physics world, and helpers to build levels and buses
// from the game's own data files.
#include <string>

#include "content/track_loader.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"
#include "support/engine_fixture.h"

namespace vt::test {

class ContentFixture : public EngineFixture {
 protected:
  ContentFixture() { PhysicsWorld::Of(engine()); }

  // A level as the race makes one: a copy of its template, activated.
  GameObject* Level(int level) {
    GameObject* tmpl = content::MakeLevelTemplate(level);
    GameObject* copy = GameObject::Instantiate(*tmpl);
    copy->SetActive(true);
    return copy;
  }
  static content::TrackLoader* Loader(GameObject* level) { return level->GetComponent<content::TrackLoader>(); }
};

}  // namespace vt::test
