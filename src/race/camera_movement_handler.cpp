#include "race/camera_movement_handler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace vt {

namespace {

// Signed degrees: a rig tipped a little below level reads -5, not 355.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// This frame's touches; with none, the left mouse button as one finger.
std::vector<Touch> Fingers() {
  std::vector<Touch> out;
  for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i));
  Engine* e = Engine::Current();
  InputSystem* in = e ? e->Get<InputSystem>() : nullptr;
  if (!out.empty() || !in || in->mouseFollowsTouch()) return out;
  Touch mouse;
  mouse.fingerId = 0;
  mouse.position = Input::mousePosition();
  // The press is tested before the held button: a drag begins only on Began, which would be lost
  // if both read true and Moved came first.
  if (Input::GetMouseButtonDown(kMouseLeft))
    mouse.phase = TouchPhase::Began;
  else if (Input::GetMouseButtonUp(kMouseLeft))
    mouse.phase = TouchPhase::Ended;
  else if (Input::GetMouseButton(kMouseLeft))
    mouse.phase = TouchPhase::Moved;
  else
    return out;
  out.push_back(mouse);
  return out;
}

}  // namespace

CameraMovementHandler* CameraMovementHandler::Instance() {
  if (CameraMovementHandler* rig = _instance.get()) return rig;
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // The scan also finds a rig whose Awake has not registered it yet; the result is kept for later
  // calls.
  for (const auto& o : e->objects()) {
    if (o->destroyPending()) continue;
    if (auto* rig = o->GetComponent<CameraMovementHandler>()) {
      _instance = rig;
      return rig;
    }
  }
  return nullptr;
}

void CameraMovementHandler::Awake() {
  if (!_instance) _instance = this;
  if (transform().childCount() > 0) _cameraObj = transform().GetChild(0)->gameObject();
}

void CameraMovementHandler::OnDestroy() {
  if (_instance.get() == this) _instance = nullptr;
}

void CameraMovementHandler::Start() {
  diffInMag = 0;
  if (Camera* cam = Camera::main()) fieldOfView = cam->fieldOfView();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  TouchLimit.width = w;
  // The area spans the full width and the middle two thirds of the height: on a 1080 pixel high
  // screen, y from 180 to 900.
  TouchLimit.height = h / 1.5f;
  TouchLimit.x = (w - TouchLimit.width) * 0.5f;
  TouchLimit.y = (h - TouchLimit.height) * 0.5f;
  RightLimit = w - TouchLimit.x;
  UpLimit = h - TouchLimit.y;
}

// A drag needs a press inside the area. Once a finger leaves it, or a second one lands, the drag
// is over, and sliding back or lifting the second finger does not resume it without a new press.
void CameraMovementHandler::Touches() {
  const std::vector<Touch> fingers = Fingers();
  auto insideX = [&](const Touch& t) { return t.position.x > TouchLimit.x && t.position.x < RightLimit; };
  if (fingers.size() == 1) {
    const Touch& t = fingers[0];
    if (insideX(t) && t.position.y > TouchLimit.y && t.position.y < UpLimit) {
      if (t.phase == TouchPhase::Began) {
        // Turn measures from this point, so the first difference is not a jump from where the
        // previous drag ended.
        initialPos = Input::mousePosition();
        isSingleTouchEnabled = true;
      } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        isSingleTouchEnabled = false;
      }
    } else {
      isSingleTouchEnabled = false;
    }
    isMultiTouchEnabled = false;
  } else if (fingers.size() == 2) {
    isSingleTouchEnabled = false;
    isMultiTouchEnabled = insideX(fingers[0]) && insideX(fingers[1]);
  } else {
    isSingleTouchEnabled = false;
    isMultiTouchEnabled = false;
  }
}

void CameraMovementHandler::Zoom(std::optional<float> pinchChange) {
  if (isMultiTouchEnabled && Input::touchCount() >= 2) {
    const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    // Positive when the fingers close: a gap going from 300 to 280 pixels gives 20, which widens
    // the field of view and so zooms out.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    pinchChange = before - glm::length(a.position - b.position);
  }
  // Fingers held still give a change of 0, not an empty one, so the zoom stops at once; it fades
  // only after the pinch has ended.
  if (pinchChange)
    diffInMag = std::abs(*pinchChange) > 0.001f ? *pinchChange * zoomResponse : *pinchChange;
  else
    diffInMag *= 0.9f;
  fieldOfView = std::clamp(fieldOfView + diffInMag, zoomMinimum, zoomMaximum);
  if (Camera* cam = Camera::main()) cam->setFieldOfView(fieldOfView);
}

void CameraMovementHandler::Turn(std::optional<Vec2> keyDrag) {
  std::optional<Vec2> drag = keyDrag;
  if (isSingleTouchEnabled) {
    const Vec2 pointer = Input::mousePosition();
    drag = pointer - initialPos;
    // Moving the start point along makes each drag the movement since the last frame, not since
    // the press.
    initialPos = pointer;
  }
  if (drag) {
    if (std::abs(drag->x) > 0.01f) xOffset = drag->x * response;
    if (std::abs(drag->y) > 0.01f) yOffset = drag->y * response;
  } else {
    // The fade is per frame, and the tilt settles sooner than the turn: after ten frames about 35%
    // of it is left, against 60%.
    xOffset *= 0.95f;
    yOffset *= 0.9f;
  }
  const Vec3 e = transform().eulerAngles();
  // Clamping needs the signed angle: a pitch of 355 with an offset of 2 becomes -7, where the raw
  // 353 would be cut to the upper limit.
  const float pitch = std::clamp(Signed(e.x) - yOffset, yMinLimit, yMaxLimit);
  transform().setEulerAngles({pitch, e.y + xOffset, 0});
}

void CameraMovementHandler::Update() {
  if (CameraMode != CAMERA_MODE::FreeHand) return;
  Touches();

  // The keys and the pad stand in for a drag or a pinch while the view has the focus.
  std::optional<Vec2> keyDrag;
  std::optional<float> pinch;
  if (keysEnabled) {
    // Unscaled time lets the keys work while the game's time scale is 0, and multiplying by it
    // keeps the speed independent of the frame rate.
    const float dt = Time::unscaledDeltaTime();
    Vec2 dir{Input::GetGamepadAxis(GamepadAxis::RightX), Input::GetGamepadAxis(GamepadAxis::RightY)};
    if (arrowKeysTurn) {
      if (Input::GetKey(KeyCode::LeftArrow)) dir.x = -1;
      if (Input::GetKey(KeyCode::RightArrow)) dir.x = 1;
      if (Input::GetKey(KeyCode::UpArrow)) dir.y = 1;
      if (Input::GetKey(KeyCode::DownArrow)) dir.y = -1;
    }
    // The threshold ignores a stick resting slightly off centre; an empty drag then lets the turn
    // fade.
    if (glm::length(dir) > 0.2f) keyDrag = dir * keyPixelsPerSecond * dt;
    // Zooming in is fingers spreading: a negative pinch change.
    float in = Input::GetGamepadAxis(GamepadAxis::RightTrigger) - Input::GetGamepadAxis(GamepadAxis::LeftTrigger);
    // A key replaces the trigger value, and with both keys held Minus wins, as it is read last.
    if (Input::GetKey(KeyCode::Equals)) in = 1;
    if (Input::GetKey(KeyCode::Minus)) in = -1;
    if (std::abs(in) > 0.1f) pinch = -in * keyPinchPixelsPerSecond * dt;
  }
  // A wheel notch up zooms in, as fingers spreading by wheelPixels.
  if (const float wheel = Input::mouseScrollDelta().y; wheel != 0 && !isMultiTouchEnabled) pinch = -wheel * wheelPixels;
  Zoom(pinch);
  Turn(keyDrag);
}

}  // namespace vt
