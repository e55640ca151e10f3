#pragma once
// The garage: three kinds of items (buses, steering wheels, pedals) browsed
// with wrap-around, bought with coins and equipped for the races. Each kind
// keeps its browsed and its equipped item number (1-based) in the preference
// store; ownership lives in the ownership document under "data_store".
//
// Stored numbers are outside input: a browsed item or tab out of range is
// logged and reset to 1; an equipped item out of range is logged and shown
// as item 1 (the race falls back to item 1 the same way); a stored ownership
// document that cannot be trusted keeps the flags it cannot read.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/picture.h"
#include "platform/core/ref.h"
#include "state/garage_records.h"

namespace vt {

class Image;
class Text;

class StoreManager1 : public Component {
 public:
  enum Kind { kBus = 1, kSteeringWheel = 2, kPedal = 3 };
  // Items of each kind, by "tab_store" value.
  static constexpr std::array<int, 4> kItems = {0, 11, 10, 5};

  static inline Ref<StoreManager1> Instance;

  // Scene data: the flags in force until a stored document replaces them
  // (item 1 of each kind owned), and the price table.
  ListDataStore listdata;
  Data_money data_money;

  Ref<Image> img_bus, img_steeringWheel, img_pedal;  // the tabs
  PicturePtr btn_yelow, btn_green;                   // the active and the other tabs' looks
  Ref<GameObject> list_bus, list_steeringWheel, list_pedal;
  std::vector<Ref<GameObject>> bus, steeringWheel, pedal;  // one display object per item
  Ref<Text> txt_monney, txt_buy;
  Ref<GameObject> btn_buy, btnTaptoselect;
  Ref<GameObject> pn_video, pn_rate;
  // Beside the store's own labels: the browsed item's name and whether it is
  // owned or equipped (optional).
  Ref<Text> txt_name, txt_state;
  std::array<std::vector<std::string>, 4> itemNames;
  // The page switcher's main-menu step (MenuManager::ShowMenu), bound by the menu scene.
  std::function<void()> backToMenu;

  void Btn_tapstore(int id);
  void Left();
  void Right();
  void Buy();
  void Btn_Taptoselect();
  void Open_video();
  void Back_video();
  void Btn_Revival();
  void Btn_Rate();
  void BackToMenu();

  void Load_tapstore();
  void SetActive_liststore();
  void Load_Money();
  void Load_button();
  void Load_data();
  void Save_Store();

  // The current kind (1-3, or whatever else is stored), and its browsed and
  // equipped items (1-based, always in range).
  int Tab() const;
  int Browsed(int kind) const;
  int Equipped(int kind) const;
  bool Owned(int kind, int item) const;
  int Price(int kind, int item) const;

  // Registers Instance, writes the missing defaults and runs the first refresh.
  void Awake() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Browse(int step);
};

}  // namespace vt
