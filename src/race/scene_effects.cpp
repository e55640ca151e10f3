/*
 * Runs small visual effects that do not call each other. The slide and the fade restart a tween on
 * each enable, the shine loops a coroutine that writes material values, the spin turns its object
 * every frame, and the last component switches its object off at start.
 */
#include "race/scene_effects.h"

#include <algorithm>

#include "content/shine_shader.h"
#include "menu/menu.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vt {

void MoveEffectHandler::OnEnable() {
  GameObject* obj = gameObject();
  // Taken once: on a later enable the object may still be displaced by a slide cut short, and that
  // place would become the resting position.
  if (!haveInitial_) {
    _InitialPosition = transform().localPosition();
    haveInitial_ = true;
  }
  // Stop comes first and the position is restored next, so the new slide ends at the resting place
  // wherever an interrupted one had got to.
  Tween::Stop(obj);
  transform().setLocalPosition(_InitialPosition);
  // The canvas's +y runs down: coming from above starts higher up, at a smaller y.
  TweenArgs args{.time = moveTime, .delay = moveDelay, .easeType = EaseType::easeInOutBack, .isLocal = true};
  // Only the axis of travel is set. With a resting y of 300 and the default distance of 1000, Up
  // starts at -700 and Down at 1300.
  switch (_moveMode) {
    case eMOVE_MODE::Up:
      args.y = _InitialPosition.y - defaultValue;
      break;
    case eMOVE_MODE::Down:
      args.y = _InitialPosition.y + defaultValue;
      break;
    case eMOVE_MODE::Left:
      args.x = _InitialPosition.x - defaultValue;
      break;
    case eMOVE_MODE::Right:
      args.x = _InitialPosition.x + defaultValue;
      break;
  }
  Tween::MoveFrom(obj, std::move(args));
}

void FadeEffectHandler::OnEnable() {
  GameObject* obj = gameObject();
  Tween::Stop(obj);
  const float start = _fademode == eFADE_MODE::FadeIn ? 0.f : 1.f;
  // Applied at once, so the graphic already has its starting opacity while fadeDelay runs.
  OnUpdateProcess(start);
  Tween::ValueTo(obj, {.from = start,
                       .to = fadeAmount,
                       .time = fadeTime,
                       .delay = fadeDelay,
                       .easeType = EaseType::linear,
                       .onUpdate = [ref = Ref<FadeEffectHandler>(this)](float a) {
                         // The Ref yields null once the component is gone, so a late tween update
                         // does nothing.
                         if (FadeEffectHandler* f = ref.get()) f->OnUpdateProcess(a);
                       }});
}

void FadeEffectHandler::OnUpdateProcess(float alpha) {
  if (auto* img = gameObject()->GetComponent<Image>())
    img->color.a = alpha;
  else if (auto* text = gameObject()->GetComponent<Text>())
    text->color.a = alpha;
}

Material* Shining::TargetMaterial() {
  if (auto* img = gameObject()->GetComponent<Image>()) {
    // Kept on the image, so later calls return the same material instead of making another.
    if (!img->material) img->material = std::make_shared<Material>(content::ShineShader());
    return img->material.get();
  }
  if (auto* r = gameObject()->GetComponent<MeshRenderer>()) return &r->material();
  return nullptr;
}

void Shining::OnEnable() {
  if (!TargetMaterial()) return;
  // Stopping by name keeps a second enable from leaving two sweeps writing to one material.
  StopCoroutine("Sweep");
  StartCoroutine(Sweep(), "Sweep");
}

Coroutine Shining::Sweep() {
  for (;;) {
    Material* m = TargetMaterial();
    if (!m) co_return;
    m->SetFloat("_Width", width);
    float elapsed = 0;
    m->SetFloat("_TimeController", 0);
    while (elapsed < shiningTime) {
      co_await NextFrame();
      elapsed += Time::deltaTime();
      // Fetched again after each wait, because the graphic or its material may have been replaced
      // or removed meanwhile; with none left the sweep ends.
      if (!(m = TargetMaterial())) co_return;
      // The last frame usually overshoots, so the value is held at 1. shiningTime is public and
      // may change during the wait, hence the test before dividing.
      m->SetFloat("_TimeController", shiningTime > 0 ? std::min(elapsed / shiningTime, 1.f) : 1.f);
    }
    co_await WaitForSeconds(kPause);
    if (!(m = TargetMaterial())) co_return;
    m->SetFloat("_Width", 0);
  }
}

void Rotate::Update() {
  // With speed 2 and yRotation 45 the object turns 90 degrees a second, or 1.5 degrees in a frame
  // of 1/60 s.
  const float k = Time::deltaTime() * static_cast<float>(speed);
  transform().Rotate(Vec3(static_cast<float>(xRotation), static_cast<float>(yRotation), static_cast<float>(zRotation)) *
                     k);
}

void HideObject::Start() {
  if (!Menu::isSinglePlayer) gameObject()->SetActive(false);
}

}  // namespace vt
