#include "scenes/menu_showroom.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/mesh_builder.h"
#include "content/sdf_painter.h"
#include "content/vehicle_models.h"
#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "menu/store_manager1.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "race/mirror_script.h"
#include "state/pref_keys.h"

namespace vt::scenes {

namespace {

using content::MeshBuilder;
using content::Shade;

constexpr Color kFloor = Color::FromRgba8(70, 74, 82);
constexpr Color kWall = Color::FromRgba8(96, 104, 118);
constexpr Color kTrim = Color::FromRgba8(52, 56, 64);
constexpr Color kStripe = Color::FromRgba8(236, 190, 40);
constexpr Color kLamp = Color::FromRgba8(255, 246, 220);
constexpr float kAsideX = 6.f;

std::shared_ptr<const Mesh> GarageMesh() {
  Mesh m;
  MeshBuilder b(m);
  b.Box({0, -0.1f, 0}, {80, 0.2f, 80}, kFloor);
  // Parking bays painted on the floor, either side of the platform.
  for (float x : {-24.f, -16.f, 16.f, 24.f}) b.Box({x, 0.01f, 2}, {0.25f, 0.02f, 16}, kStripe);
  // Back wall with a roller door, side walls.
  b.Box({0, 7, 26}, {80, 14, 0.5f}, kWall);
  b.Box({0, 4, 25.6f}, {18, 8, 0.3f}, kTrim);
  for (int k = 0; k < 14; ++k) b.Box({0, 0.4f + k * 0.55f, 25.4f}, {17.6f, 0.12f, 0.1f}, Shade(kTrim, 1.4f));
  b.Box({-34, 7, 0}, {0.5f, 14, 80}, Shade(kWall, 0.9f));
  b.Box({34, 7, 0}, {0.5f, 14, 80}, Shade(kWall, 0.9f));
  // Stacks of tyres and a workbench along the back wall.
  for (int s = 0; s < 3; ++s)
    for (int k = 0; k < 4; ++k) {
      MeshBuilder(m).Wheel({-20.f + s * 2.6f, 0.35f + k * 0.62f, 23}, 1.0f, 0.55f, 14, Color::FromRgba8(30, 30, 34),
                           Color::FromRgba8(120, 120, 126));
    }
  b.Box({18, 1.0f, 23.5f}, {8, 0.2f, 2}, Color::FromRgba8(150, 100, 60));
  b.Box({18, 0.5f, 23.5f}, {7.6f, 1, 1.8f}, kTrim);
  b.Box({18, 3.5f, 25.2f}, {8, 3, 0.2f}, Color::FromRgba8(200, 60, 50));
  return content::Share(std::move(m));
}

std::shared_ptr<const Mesh> LampMesh() {
  Mesh m;
  MeshBuilder b(m);
  for (int k = -1; k <= 1; ++k) b.Box({k * 12.f, 13.6f, 8}, {6, 0.2f, 1.2f}, kLamp);
  b.Box({0, 7.5f, 25.2f}, {20, 0.3f, 0.2f}, kLamp);
  return content::Share(std::move(m));
}

std::shared_ptr<const Mesh> PlatformMesh() {
  Mesh m;
  MeshBuilder b(m);
  b.Prism({0, 0, 0}, 9.2f, 9.0f, 0.25f, 48, Color::FromRgba8(40, 42, 48));
  b.Prism({0, 0.25f, 0}, 8.8f, 8.8f, 0.05f, 48, Color::FromRgba8(150, 156, 168));
  // Marks on the rim show it turning.
  for (int k = 0; k < 12; ++k) {
    const float a = glm::radians(30.f * k);
    b.Place({std::sin(a) * 8.3f, 0.31f, std::cos(a) * 8.3f}, 30.f * k);
    b.Box({0, 0, 0}, {0.3f, 0.02f, 0.9f}, kStripe);
  }
  return content::Share(std::move(m));
}

// The frame and stand of a mirror whose glass (size, its centre `height`
// above the floor) faces +Z.
std::shared_ptr<const Mesh> MirrorStandMesh(const Vec2& size, float height) {
  Mesh m;
  MeshBuilder b(m);
  const float hx = size.x * 0.5f, hy = size.y * 0.5f, leg = height - hy - 0.2f;
  // The glass faces +Z; the frame stands round it, the backing behind it.
  b.Box({0, hy + 0.1f, 0}, {size.x + 0.4f, 0.2f, 0.16f}, kTrim);
  b.Box({0, -hy - 0.1f, 0}, {size.x + 0.4f, 0.2f, 0.16f}, kTrim);
  for (float sx : {-1.f, 1.f}) {
    b.Box({sx * (hx + 0.1f), 0, 0}, {0.2f, size.y, 0.16f}, kTrim);
    // Legs and feet down to the floor.
    b.Box({sx * (hx - 0.4f), -hy - 0.2f - leg * 0.5f, -0.05f}, {0.16f, leg, 0.16f}, kTrim);
    b.Box({sx * (hx - 0.4f), -height + 0.05f, -0.05f}, {0.3f, 0.1f, 1.4f}, kTrim);
  }
  b.Box({0, 0, -0.1f}, {size.x, size.y, 0.06f}, Shade(kTrim, 0.8f));
  return content::Share(std::move(m));
}

void Renderer(GameObject* parent, const char* name, std::shared_ptr<const Mesh> mesh, bool unlit = false) {
  auto* r = GameObject::Create(name, parent)->AddComponent<MeshRenderer>();
  r->setSharedMesh(std::move(mesh));
  r->setUnlit(unlit);
}

}  // namespace

void ShowroomTurntable::UpdateRig(bool inGarage) {
  CameraMovementHandler* r = rig.get();
  if (!r) return;
  r->CameraMode = inGarage ? CAMERA_MODE::FreeHand : CAMERA_MODE::Static;
  // The pad's right stick and triggers and the +/- keys are free in the
  // garage; the arrows stay with the buttons' focus.
  r->keysEnabled = inGarage;
  r->arrowKeysTurn = false;
  if (inGarage) return;
  // Back home, gliding, with nothing carried over to the next visit.
  r->keysEnabled = false;
  r->xOffset = r->yOffset = r->diffInMag = 0;
  const float k = std::min(1.f, Time::unscaledDeltaTime() * 4);
  Transform& t = r->transform();
  t.setRotation(glm::slerp(t.rotation(), EulerToQuat(rigHome), k));
  r->fieldOfView += (homeFieldOfView - r->fieldOfView) * k;
  if (Camera* cam = Camera::main()) cam->setFieldOfView(r->fieldOfView);
}

void ShowroomTurntable::Update() {
  GameObject* plat = platform.get();
  if (!plat) return;
  plat->transform().Rotate({0, turnSpeed * Time::unscaledDeltaTime(), 0});

  const bool inGarage = garagePanel && garagePanel->activeInHierarchy();
  const bool browsing = inGarage && PlayerPrefs::GetInt(pref_key::tab_store, 1) == StoreManager1::kBus;
  UpdateRig(inGarage);
  // Centred in the garage; elsewhere to the right, beside the pages' buttons.
  Vec3 at = plat->transform().localPosition();
  const float target = inGarage ? 0.f : kAsideX;
  at.x += (target - at.x) * std::min(1.f, Time::unscaledDeltaTime() * 4);
  plat->transform().setLocalPosition(at);
  int want = PlayerPrefs::GetInt(browsing ? pref_key::select_bus : pref_key::bus_curent, 1);
  if (want < 1 || want > static_cast<int>(buses.size())) want = 1;
  if (want == shown_) return;
  shown_ = want;
  for (size_t i = 0; i < buses.size(); ++i)
    if (GameObject* b = buses[i].get()) b->SetActive(static_cast<int>(i) + 1 == want);
}

GameObject* BuildShowroom(GameObject* root) {
  GameObject* showroom = GameObject::Create("Showroom", root);
  Renderer(showroom, "Garage", GarageMesh());
  Renderer(showroom, "Lamps", LampMesh(), true);

  GameObject* plat = GameObject::Create("Platform", showroom);
  Renderer(plat, "Deck", PlatformMesh());
  auto* table = showroom->AddComponent<ShowroomTurntable>();
  table->platform = plat;
  // The garage may be built before or after the showroom; each links to the other.
  table->garagePanel = GameObject::FindIncludingInactive("pn_shop");
  const std::vector<content::BusSpec> specs = content::LoadPlayerBuses();
  for (size_t i = 0; i < specs.size(); ++i) {
    GameObject* bus = content::MakeBusModel(specs[i], "Bus_" + std::to_string(i + 1), plat);
    bus->transform().setLocalPosition({0, 0.3f, 0});
    bus->SetActive(false);
    table->buses.emplace_back(bus);
  }
  // The showroom's mirror, standing behind the platform, facing the camera.
  const Vec2 mirrorSize{10, 5};
  GameObject* mirror = GameObject::Create("ShowroomMirror", showroom);
  mirror->transform().setLocalPosition({2, 3.2f, 14});
  mirror->transform().setLocalEulerAngles({0, 180, 0});
  Renderer(mirror, "Stand", MirrorStandMesh(mirrorSize, 3.2f));
  GameObject* glass = GameObject::Create("Glass", mirror);
  glass->AddComponent<MeshRenderer>()->setSharedMesh(content::MirrorGlassMesh(mirrorSize, kWall));
  MakeMirror(*glass)->FarClipPlane = 200;

  plat->transform().setEulerAngles({0, 210, 0});
  plat->transform().setLocalPosition({kAsideX, 0, 0});

  // The camera looks at the rig's centre, above the platform, from behind
  // and a little above; the rig turns it about that centre.
  constexpr Vec3 kCentre{0, 1.4f, 0};
  constexpr Vec3 kCameraAt{0, 7.5f, -27};
  GameObject* rigObj = GameObject::Create("CameraRig", root);
  rigObj->transform().setPosition(kCentre);
  const Vec3 back = kCameraAt - kCentre;
  table->rigHome = {glm::degrees(std::atan2(back.y, -back.z)), 0, 0};
  rigObj->transform().setEulerAngles(table->rigHome);
  GameObject* cam = GameObject::Create("Main Camera", rigObj);
  cam->setTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->setFieldOfView(table->homeFieldOfView);
  camera->setClearFlags(CameraClearFlags::SolidColor);
  camera->setBackgroundColor(Color::FromRgba8(30, 34, 42));
  cam->transform().setLocalPosition({0, 0, -glm::length(back)});
  auto* rig = rigObj->AddComponent<CameraMovementHandler>();
  rig->CameraMode = CAMERA_MODE::Static;
  table->rig = rig;

  auto sky = std::make_shared<SkyMaterial>();
  sky->top = Color::FromRgba8(40, 46, 58);
  sky->horizon = Color::FromRgba8(80, 88, 100);
  sky->ground = Color::FromRgba8(50, 52, 58);
  sky->sunDirection = glm::normalize(Vec3(0.35f, -0.85f, 0.4f));
  sky->sunColor = Color::FromRgba8(255, 246, 228);
  sky->ambient = Color::FromRgba8(120, 126, 140);
  sky->fogColor = Color::FromRgba8(30, 34, 42);
  sky->fogStart = 120;
  sky->fogEnd = 400;
  RenderSettings::setSkybox(sky);
  return showroom;
}

}  // namespace vt::scenes
