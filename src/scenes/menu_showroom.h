#pragma once
// The live 3D view behind the menu pages: a bus on a turning platform in a
// garage, with its camera, sky and light, drawn by the renderer. The bus on
// show is the equipped one ("bus_curent"), or in the garage's bus tab the
// browsed one ("select_bus").
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "race/camera_movement_handler.h"

namespace vt {
class GameObject;
}

namespace vt::scenes {

class ShowroomTurntable : public Component {
 public:
  // Degrees a second, in real time (the view turns on while a loader holds the time).
  float turnSpeed = 18;
  // The garage panel ("pn_shop"); while it shows its bus tab, the browsed bus is on show.
  Ref<GameObject> garagePanel;
  // The camera's rig: turned by the player in the garage, eased back to its
  // home angles and field of view elsewhere.
  Ref<CameraMovementHandler> rig;
  Vec3 rigHome{0};
  float homeFieldOfView = 40;
  Ref<GameObject> platform;            // what turns
  std::vector<Ref<GameObject>> buses;  // bus n at n - 1, under the platform

  // The bus number on show now (1-based).
  int shown() const { return shown_; }

  void Update() override;

 private:
  void UpdateRig(bool inGarage);

  int shown_ = 0;
};

// Builds the showroom under `root`: the garage, the platform with every bus
// of the garage on it (one shown), the "Main Camera" and the sky. Returns its
// top object ("Showroom"), which carries the ShowroomTurntable.
GameObject* BuildShowroom(GameObject* root);

}  // namespace vt::scenes
