#pragma once
// The interface's queries over the current engine: drawing order, hit tests,
// clicks from code, and conversions between screen and canvas positions.
//
// Drawing order: root canvases by sortingOrder (ties by creation), each tree
// depth first, a parent before its children, later siblings over earlier
// ones. Objects inactive in the hierarchy, and their children, are skipped.
// A raycast target is an object with a UIRect and an enabled Image or Text
// with raycastTarget set, or an enabled Button, Toggle or Slider.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace vt {

class Button;
class Canvas;

struct UI {
  // Active root canvases' objects, in drawing order.
  static std::vector<GameObject*> RootCanvases();
  // Every object that is drawn, in drawing order (whatever it carries).
  static void VisitInDrawOrder(const std::function<void(GameObject&)>& visit);

  // The topmost raycast target under a canvas point, or null.
  static GameObject* Raycast(Vec2 canvasPoint);
  // The object owning the widget (Button, Toggle or Slider) that a press at the
  // point reaches: the first enabled one on the topmost target or its parents,
  // and only if it is interactable. Null when nothing takes the press (a
  // popup's background blocks the buttons behind it).
  static GameObject* FindSelectableAt(Vec2 canvasPoint);
  // FindSelectableAt, when the widget found is a Button.
  static Button* FindButtonAt(Vec2 canvasPoint);

  // Clicks the button with the checks a player's click meets: the button is
  // alive, active in the hierarchy, enabled and interactable; with
  // `requireReachable`, also topmost at its rectangle's centre. Returns "" when
  // onClick ran, else why not.
  static std::string ClickButton(Button& button, bool requireReachable = false);
  // The same for the Button on the active object found by GameObject::Find(path).
  static std::string ClickButton(const std::string& path, bool requireReachable = false);

  // Whether a pointer pressed on the object or one of its children and is still down.
  static bool IsPressed(const GameObject& obj);

  // Between screen positions (input's window pixels, origin bottom-left) and
  // canvas pixels, for the current window size (see UISystem).
  static Vec2 ScreenToCanvas(Vec2 screen);
  static Vec2 CanvasToScreen(Vec2 canvas);

  // Creates an object with a UIRect covering `canvasRect` (under unscaled parents).
  static GameObject* CreateRect(const std::string& name, GameObject* parent, const Rect& canvasRect);
};

// The window size in pixels, as the engine knows it (default 1280x720), and
// full screen: the game asks, the window (when there is one) follows.
struct Screen {
  static int width();
  static int height();
  static bool fullScreen();
  static void setFullScreen(bool on);
  // The command line chose the window's mode: the game's own switches stay off.
  static bool fullScreenFixed();
};

}  // namespace vt
