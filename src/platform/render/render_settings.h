#pragma once
// The scene's look that is not on any object: the sky, the sun, ambient
// light and fog. Kept per engine (a subsystem made on first use); game code
// uses the RenderSettings facade, in the engine's own words. A scene load
// does not reset it: the scene that wants a sky sets one.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/color.h"

namespace vt {

class Camera;

// A procedural sky: a gradient from the zenith through the horizon to the
// ground below it, with a sun disc. Shared like any material.
struct SkyMaterial {
  Color top = Color::FromRgba8(70, 130, 210);
  Color horizon = Color::FromRgba8(190, 215, 235);
  Color ground = Color::FromRgba8(95, 100, 90);
  // Direction the sunlight travels (from the sun towards the ground).
  Vec3 sunDirection = glm::normalize(Vec3(-0.3f, -0.8f, 0.5f));
  Color sunColor = Color::FromRgba8(255, 244, 214);
  float sunIntensity = 1;
  Color ambient = Color::FromRgba8(120, 130, 140);
  Color fogColor = Color::FromRgba8(190, 215, 235);
  float fogStart = 150;  // metres from the camera; linear fog
  float fogEnd = 700;
};

class RenderState final : public Subsystem {
 public:
  static RenderState& Of(Engine& engine);

  std::shared_ptr<const SkyMaterial> skybox;
  bool fog = true;
  // Draws a camera into its target texture now (Camera::Render); the
  // renderer that can sets it, headless runs leave it empty.
  std::function<void(Camera&)> renderCamera;
  std::string qualityLevel = "Full";
};

struct RenderSettings {
  // The current engine's sky; null until a scene sets one (a renderer then
  // uses SkyMaterial's defaults).
  static std::shared_ptr<const SkyMaterial> skybox();
  static void setSkybox(std::shared_ptr<const SkyMaterial> sky);
  static bool fog();
  static void setFog(bool on);
  // The name of the quality the frame is drawn at, as the runner sets it
  // (the windowed run names its render scale); "Full" unless told.
  static const std::string& qualityLevelName();
  static void setQualityLevelName(std::string name);
  // The sky in force: the set one, else the defaults.
  static const SkyMaterial& effectiveSky();
};

}  // namespace vt
