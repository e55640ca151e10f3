#pragma once
// A small world for traffic: flat ground on the ground layer, a straight
// line of waypoint triggers (as the tracks lay them), the player's bus as a
// kinematic box tagged "Player", the race manager's and router's statics,
// and the game's traffic templates with their drivers.
#include <cmath>
#include <string>
#include <vector>

#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "race/ingame_manager.h"
#include "race/moving_ai_car.h"
#include "race/spawn_ai_traffic.h"
#include "race/ui_manager.h"
#include "support/engine_fixture.h"

namespace vt::test {

class TrafficFixture : public EngineFixture {
 protected:
  static constexpr float kWaypointStep = 20;

  TrafficFixture() {
    IngameManager::StartTrafficIndex = 0;
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(MovingAICar::kGroundLayer);
    auto* box = ground->AddComponent<BoxCollider>();
    box->setCenter({0, -0.5f, 0});
    box->setSize({2000, 1, 2000});

    // The managers stay inactive: only their fields and statics are used.
    GameObject* managers = GameObject::Create("Managers");
    managers->SetActive(false);
    race_ = managers->AddComponent<IngameManager>();
    router_ = managers->AddComponent<UIManager>();
    IngameManager::Obj = race_;
    UIManager::Obj = router_;

    player_ = GameObject::Create("Bus");
    player_->setTag("Player");
    player_->setLayer(MovingAICar::kVehicleLayer);
    player_->AddComponent<Rigidbody>()->setIsKinematic(true);
    auto* bus = player_->AddComponent<BoxCollider>();
    bus->setCenter({0, 1.6f, 0});
    bus->setSize({2.5f, 3.2f, 11});
    race_->_player = player_;
    PlacePlayer({0, 0, -150});

    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    std::vector<content::TrafficSpec> specs = content::LoadTrafficVehicles();
    for (size_t i = 0; i < specs.size(); ++i) {
      GameObject* t = content::MakeTrafficTemplate(specs[i], "Traffic_" + std::to_string(i + 1), templates);
      AddTrafficDriver(*t, specs[i].paints);
      templates_.push_back(t);
      race_->AllAiTraffic.emplace_back(t);
    }
  }

  // A straight line of waypoints "AI_START_WAYPOINT" (or `name`) from `from`
  // along `yaw`, every kWaypointStep units, with lane-wide trigger boxes.
  GameObject* Line(int count, float yaw = 0, Vec3 from = Vec3(0), const std::string& name = "AI_START_WAYPOINT") {
    GameObject* line = GameObject::Create(name);
    for (int i = 0; i < count; ++i) {
      GameObject* w = GameObject::Create(name + "_" + std::to_string(i), line);
      w->setTag("Waypoint");
      w->transform().setPosition(from + Along(yaw, kWaypointStep * static_cast<float>(i)));
      w->transform().setEulerAngles({0, yaw, 0});
      auto* box = w->AddComponent<BoxCollider>();
      box->setCenter({0, 1.5f, 0});
      box->setSize({5, 3, 1});
      box->setIsTrigger(true);
    }
    return line;
  }

  static Vec3 Along(float yaw, float s) {
    float r = glm::radians(yaw);
    return {std::sin(r) * s, 0, std::cos(r) * s};
  }

  // A copy of traffic template `index` at a pose, as a spawn point makes it.
  MovingAICar* Car(const Vec3& at, float yaw = 0, size_t index = 0) {
    GameObject* copy = GameObject::Instantiate(*templates_.at(index), at, EulerToQuat({0, yaw, 0}));
    copy->SetActive(true);
    return copy->transform().GetChild(0)->gameObject()->GetComponent<MovingAICar>();
  }

  // A stop line as the tracks have them: a lane-wide trigger with its tag.
  GameObject* Signal(const Vec3& at, float yaw, const char* tag) {
    GameObject* s = GameObject::Create("Signal");
    s->setTag(tag);
    s->transform().setPosition(at);
    s->transform().setEulerAngles({0, yaw, 0});
    auto* box = s->AddComponent<BoxCollider>();
    box->setCenter({0, 1.5f, 0});
    box->setSize({5.5f, 3, 0.6f});
    box->setIsTrigger(true);
    return s;
  }

  void PlacePlayer(const Vec3& at) { player_->transform().setPosition(at); }

  // Frames until `done` or `seconds` pass; false on the limit.
  template <class F>
  bool FramesUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  static float Speed(const MovingAICar& car) { return glm::length(car.body()->velocity()); }
  static Vec3 Pos(const MovingAICar& car) { return car.transform().position(); }
  static bool LightsOn(const MovingAICar& car) {
    return car.Brakelights[0] && car.Brakelights[0]->activeSelf() && car.Brakelights[1]->activeSelf();
  }

  // Every live traffic driver, in creation order.
  std::vector<MovingAICar*> Drivers() const {
    std::vector<MovingAICar*> out;
    for (auto& o : engine_->objects())
      if (auto* d = o->GetComponent<MovingAICar>(); d && o->activeInHierarchy()) out.push_back(d);
    return out;
  }

  IngameManager* race_ = nullptr;
  UIManager* router_ = nullptr;
  GameObject* player_ = nullptr;
  std::vector<GameObject*> templates_;
};

}  // namespace vt::test
