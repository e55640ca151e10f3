/*
 * Forwards each setting to the RenderState of whichever engine is current at the call, adding that
 * state on first use. An engine must be current beforehand, since even the getters dereference it.
 */
#include "platform/render/render_settings.h"

namespace vt {

RenderState& RenderState::Of(Engine& engine) {
  if (auto* s = engine.Get<RenderState>()) return *s;
  return engine.AddSubsystem<RenderState>();
}

namespace {
RenderState& Current() { return RenderState::Of(*Engine::Current()); }
}  // namespace

std::shared_ptr<const SkyMaterial> RenderSettings::skybox() { return Current().skybox; }
void RenderSettings::setSkybox(std::shared_ptr<const SkyMaterial> sky) { Current().skybox = std::move(sky); }
bool RenderSettings::fog() { return Current().fog; }
void RenderSettings::setFog(bool on) { Current().fog = on; }

const std::string& RenderSettings::qualityLevelName() { return Current().qualityLevel; }
void RenderSettings::setQualityLevelName(std::string name) { Current().qualityLevel = std::move(name); }

const SkyMaterial& RenderSettings::effectiveSky() {
  // Static, so the returned reference outlives the call; a reference to a set sky lasts only while
  // something holds that sky.
  static const SkyMaterial kDefaults;
  const auto& s = Current().skybox;
  return s ? *s : kDefaults;
}

}  // namespace vt
