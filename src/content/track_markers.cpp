/*
 * Finds a zone's mover through its car reference.
 */
#include "content/track_markers.h"

#include "platform/vehicle/path_mover.h"

namespace vt::content {

PathMover* ScriptedVehicleZone::AICar() const {
  GameObject* c = car_.get();
  return c ? c->GetComponent<PathMover>() : nullptr;
}

// Without this remapping a copied zone could keep the original's car.
void ScriptedVehicleZone::OnCloned(const std::function<GameObject*(const GameObject*)>& map) { car_ = map(car_.get()); }

}  // namespace vt::content
