#pragma once
// The profile page: the player picks a picture and types a name, shown on the
// player's card of the opponent page. The menu opens it on the very first
// start instead of the main menu.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class InputField;

class SelectProfile : public Component {
 public:
  static inline Ref<SelectProfile> obj;
  // The chosen picture, from 0; not saved, so each start of the game begins at 0.
  static inline int SelectPicNum = 0;
  // Names shorter than this many characters (UTF-8 code points) are not stored.
  static constexpr std::size_t kMinNameLength = 2;
  // The most characters the name field takes.
  static constexpr std::size_t kMaxNameLength = 16;

  std::vector<Ref<GameObject>> AllPics;  // the selectable pictures, in order
  Ref<GameObject> NextBtn;
  Ref<InputField> PlayerName;  // the name field
  // Opens the main menu page (Menu::Open), bound by the menu scene.
  std::function<void()> openMenu;

  // Shows the page, hides NextBtn and grows the chosen picture.
  void Open();
  void Close();
  // Ignored while a selection animates (0.5 s); otherwise shrinks every
  // picture, grows picture `Index` and chooses it.
  void SelectPic(int Index);
  void EnableClikOption();
  void ShowNext();
  // NextBtn: closes this page and opens the main menu.
  void OpenMenu();

  // A selection is animating: picture clicks are ignored.
  bool busy() const { return isClickable; }

  // Registers obj, hides NextBtn, writes "PlayerName" = "PlayerName" when absent.
  void Awake() override;
  // A typed name of two characters or more is stored and shows NextBtn.
  void Update() override;
  void OnDestroy() override;

 private:
  bool isClickable = false;  // the busy flag (the game's own name for it)
};

}  // namespace vt
