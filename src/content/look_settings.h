#pragma once
// Whether this run builds what is only ever drawn: the meshes of the land, the
// road, the scenery, the track's props and the vehicles. A run with no window
// draws nothing, so it builds every object, renderer, collider and trigger as
// always and leaves the renderers' meshes empty. Kept with the engine, like
// every setting of a run; an engine without one builds the meshes.
#include "platform/core/engine.h"

namespace vt::content {

struct LookSettings : Subsystem {
  explicit LookSettings(bool buildMeshes = true) : meshes(buildMeshes) {}
  bool meshes = true;

  // The current engine's choice: true without a setting (or an engine).
  static bool BuildsMeshes() {
    Engine* e = Engine::Current();
    const LookSettings* s = e ? e->Get<LookSettings>() : nullptr;
    return !s || s->meshes;
  }
};

}  // namespace vt::content
