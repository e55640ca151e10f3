#pragma once
// The effects the menu's and the race's builders put on their pages: a
// backdrop that fades in to its own opacity and a title that drops in from
// above the screen, both replayed whenever the page opens, and coins that spin.
namespace vt {
class GameObject;
class Text;
}  // namespace vt

namespace vt::scenes::page_effects {

inline constexpr float kFadeTime = 0.25f;
inline constexpr float kDropTime = 0.45f;
inline constexpr int kCoinDegreesPerSecond = 180;

// Fades the object's image (or text) in from nothing to the opacity it has now.
GameObject* FadeIn(GameObject* graphic);
// Slides the object in from above the screen to where it stands now. Put it
// on an object whose children are built: on a shown object the slide starts
// at once.
GameObject* DropIn(GameObject* object);
Text* DropIn(Text* label);
// Spins a coin picture about its upright axis.
GameObject* SpinCoin(GameObject* coin);

}  // namespace vt::scenes::page_effects
