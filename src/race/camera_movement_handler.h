#pragma once
// The touch camera rig: an object holding a camera as its first child. One
// finger dragged in the touch area turns the rig about its own position
// (pitch held between yMinLimit and yMaxLimit), two fingers pinch the main
// camera's field of view between zoomMinimum and zoomMaximum; after a lift
// both steps glide to rest, shrinking every frame.
//
// On a desktop the mouse goes through the same rules: the left button
// dragged is one finger, a wheel notch is a pinch of wheelPixels. While
// `keysEnabled` (the scene sets it), the right stick (and, with
// arrowKeysTurn, the arrow keys) drag and the +/- keys or the triggers pinch.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_rect.h"

namespace vt {

class GameObject;

enum class CAMERA_MODE { FreeHand = 0, Static = 1 };

class CameraMovementHandler : public Component {
 public:
  // The registered rig, else the first one in the scene (then registered); null when none.
  static CameraMovementHandler* Instance();

  CAMERA_MODE CameraMode = CAMERA_MODE::FreeHand;
  float response = 0.1f;  // degrees of turn per pixel of finger movement per frame
  float yMinLimit = 10, yMaxLimit = 80;
  float zoomMinimum = 25, zoomMaximum = 75;
  float zoomResponse = 0.1f;  // degrees of field of view per pixel of pinch change
  float fieldOfView = 60;
  float diffInMag = 0;             // the zoom step, carried between frames
  float xOffset = 0, yOffset = 0;  // the yaw and pitch steps, carried between frames
  Vec2 initialPos{0};              // the pointer position of the previous frame
  bool isSingleTouchEnabled = false, isMultiTouchEnabled = false;
  // Where touches count, in screen pixels (origin bottom-left): the full
  // width and the middle two thirds of the height; set before the first frame.
  Rect TouchLimit{};
  float RightLimit = 0, UpLimit = 0;
  Ref<GameObject> _cameraObj;

  // Desktop mappings: pinch pixels per wheel notch; drag pixels per second of
  // a held arrow key or a full right stick; pinch pixels per second of a
  // held +/- key or a full trigger.
  float wheelPixels = 40;
  float keyPixelsPerSecond = 600;
  float keyPinchPixelsPerSecond = 300;
  bool keysEnabled = false;
  // With keysEnabled, the arrow keys turn too (off where they move a focus).
  bool arrowKeysTurn = true;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One frame of the rules, from the touches (or the mouse standing in for one).
  void Touches();
  void Zoom(std::optional<float> pinchChange);
  void Turn(std::optional<Vec2> keyDrag);

  static inline Ref<CameraMovementHandler> _instance;
};

}  // namespace vt
