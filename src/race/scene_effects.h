#pragma once
// Small presentation components that scenes put on objects; none takes part
// in a race's rules:
//   MoveEffectHandler  an entrance slide on every enable, from off to one side
//   FadeEffectHandler  a fade of an interface graphic's opacity on every enable
//   Shining            a shine sweeping across a graphic's material, over and over
//   Rotate             a constant spin about the object's own axes
//   HideObject         takes a single-player-only object away in multiplayer races
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/math.h"

namespace vt {

class Material;

enum class eMOVE_MODE { Up = 0, Down = 1, Left = 2, Right = 3 };

class MoveEffectHandler : public Component {
 public:
  eMOVE_MODE _moveMode = eMOVE_MODE::Up;  // the side the object comes from
  float moveTime = 0.5f;                  // seconds
  float moveDelay = 0;                    // seconds before the slide
  float defaultValue = 1000;              // canvas pixels from the resting position to the start
  Vec3 _InitialPosition{0};               // the resting local position, taken on the first enable

  void OnEnable() override;

 private:
  bool haveInitial_ = false;
};

enum class eFADE_MODE { FadeIn = 0, fadeOut = 1 };

class FadeEffectHandler : public Component {
 public:
  eFADE_MODE _fademode = eFADE_MODE::FadeIn;
  float fadeAmount = 1;  // the opacity it ends at
  float fadeTime = 0.3f;
  float fadeDelay = 0;

  void OnEnable() override;
  // The opacity of the object's image, else of its text.
  void OnUpdateProcess(float alpha);
};

class Shining : public Component {
 public:
  float width = 0.2f;                 // of the shine band, in the graphic's widths
  float shiningTime = 1;              // seconds of game time per sweep
  static constexpr float kPause = 1;  // seconds between sweeps

  void OnEnable() override;
  // The material swept: the interface image's, else the mesh renderer's;
  // null when the object has neither. An image without a material gets one
  // with the shine shader.
  Material* TargetMaterial();

 private:
  Coroutine Sweep();
};

class Rotate : public Component {
 public:
  int speed = 1;
  int xRotation = 0, yRotation = 0, zRotation = 0;  // degrees a second, times speed

  void Update() override;
};

class HideObject : public Component {
 public:
  void Start() override;
};

}  // namespace vt
