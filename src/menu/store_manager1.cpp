/*
 * Runs the garage from numbers in the preference store: tab, browsed item, equipped item and coins
 * are read again at each use, while ownership stays in listdata between Load_data and Save_Store.
 * Awake repairs the stored numbers, loads ownership and draws the page. A press changes the stored
 * state first and then calls the display methods, which read that state and set the widgets. Kinds
 * and items count from 1: the per-item lists are read at item - 1, whereas kKeys, kItems and
 * itemNames are indexed by the kind itself.
 */
#include "menu/store_manager1.h"

#include <cstdint>
#include <string_view>

#include "ads/rewarded_video.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/pref_keys.h"

namespace vt {

namespace {

// The browsed and equipped keys of each kind, by "tab_store" value.
struct KindKeys {
  const char* browsed;
  const char* equipped;
};
// Entry 0 is a filler that lets the kind number serve as the index. Its keys are null, so a kind
// must pass ValidKind before BrowsedKey or EquippedKey is called with it.
constexpr KindKeys kKeys[] = {{nullptr, nullptr},
                              {pref_key::select_bus, pref_key::bus_curent},
                              {pref_key::select_steeringWheel, pref_key::steeringWheel_curent},
                              {pref_key::select_pedal, pref_key::pedal_curent}};

bool ValidKind(int kind) { return kind >= StoreManager1::kBus && kind <= StoreManager1::kPedal; }
const char* BrowsedKey(int kind) { return kKeys[kind].browsed; }
const char* EquippedKey(int kind) { return kKeys[kind].equipped; }
// ValidKind is tested first because kItems[kind] would otherwise be read out of bounds. For
// pedals, kind 3, items 1 to 5 pass and 0 or 6 fail.
bool ValidItem(int kind, int item) { return ValidKind(kind) && item >= 1 && item <= StoreManager1::kItems[kind]; }

// The ownership flags of a kind (const or not, as the record); null for another number.
template <class List>
auto* FlagsOf(List& list, int kind) {
  return kind == StoreManager1::kBus             ? &list.bus
         : kind == StoreManager1::kSteeringWheel ? &list.steeringWheel
         : kind == StoreManager1::kPedal         ? &list.pedal
                                                 : nullptr;
}

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->text = s;
}

}  // namespace

void StoreManager1::Awake() {
  Instance = this;
  // Fills in missing keys only, so a returning player's choices stay. This comes before the range
  // checks below, which then have a value to read for each key.
  for (const char* key :
       {pref_key::tab_store, pref_key::select_bus, pref_key::select_steeringWheel, pref_key::select_pedal,
        pref_key::bus_curent, pref_key::steeringWheel_curent, pref_key::pedal_curent})
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 1);
  if (!PlayerPrefs::HasKey(pref_key::money)) PlayerPrefs::SetInt(pref_key::money, 500);

  // A stored tab or browsed item out of range would point past the lists: start again from 1.
  if (int tab = PlayerPrefs::GetInt(pref_key::tab_store, 1); !ValidKind(tab)) {
    Debug::LogWarning("Garage: stored \"tab_store\" " + std::to_string(tab) + " is not a kind; the bus tab instead");
    PlayerPrefs::SetInt(pref_key::tab_store, kBus);
  }
  for (int kind = kBus; kind <= kPedal; ++kind) {
    const int item = PlayerPrefs::GetInt(BrowsedKey(kind), 1);
    if (ValidItem(kind, item)) continue;
    Debug::LogWarning(std::string("Garage: stored \"") + BrowsedKey(kind) + "\" " + std::to_string(item) +
                      " is not an item; item 1 instead");
    PlayerPrefs::SetInt(BrowsedKey(kind), 1);
  }
  // Unlike the browsed item, a bad equipped number is not rewritten. Equipped substitutes 1 on
  // each read, and the stored value stays until Btn_Taptoselect replaces it.
  for (int kind = kBus; kind <= kPedal; ++kind)
    if (int item = PlayerPrefs::GetInt(EquippedKey(kind), 1); !ValidItem(kind, item))
      Debug::LogWarning(std::string("Garage: stored \"") + EquippedKey(kind) + "\" " + std::to_string(item) +
                        " is not an item; item 1 is shown as equipped");

  Load_tapstore();
  // Must run before Load_button, which asks Owned: with listdata not yet loaded, the buttons would
  // follow the scene's flags instead of the player's purchases.
  Load_data();
  SetActive_liststore();
  Load_Money();
  Load_button();
}

void StoreManager1::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

// Returns the stored number unchecked, so callers test it with ValidKind before using it as an
// index.
int StoreManager1::Tab() const { return PlayerPrefs::GetInt(pref_key::tab_store, 1); }

int StoreManager1::Browsed(int kind) const {
  if (!ValidKind(kind)) return 1;
  const int item = PlayerPrefs::GetInt(BrowsedKey(kind), 1);
  return ValidItem(kind, item) ? item : 1;
}

int StoreManager1::Equipped(int kind) const {
  if (!ValidKind(kind)) return 1;
  const int item = PlayerPrefs::GetInt(EquippedKey(kind), 1);
  return ValidItem(kind, item) ? item : 1;
}

// False for an unknown kind, an item below 1 or an item past the end of the flags, so callers may
// pass unchecked numbers.
bool StoreManager1::Owned(int kind, int item) const {
  const std::vector<bool>* flags = FlagsOf(listdata, kind);
  return flags && item >= 1 && static_cast<size_t>(item) <= flags->size() && (*flags)[static_cast<size_t>(item - 1)];
}

// Looks up the price at item - 1 in the list of that kind; a kind or item without an entry gives
// 0.
int StoreManager1::Price(int kind, int item) const {
  const std::vector<int>* prices = kind == kBus             ? &data_money.bus_money
                                   : kind == kSteeringWheel ? &data_money.steeringWheel
                                   : kind == kPedal         ? &data_money.pedal
                                                            : nullptr;
  if (!prices || item < 1 || static_cast<size_t>(item) > prices->size()) return 0;
  return (*prices)[static_cast<size_t>(item - 1)];
}

// An unknown id leaves the current tab in place, and the page is still redrawn.
void StoreManager1::Btn_tapstore(int id) {
  if (ValidKind(id)) PlayerPrefs::SetInt(pref_key::tab_store, id);
  Refresh();
}

// Ownership is not loaded again here: listdata in memory is the current state once Awake has run.
void StoreManager1::Refresh() {
  Load_tapstore();
  SetActive_liststore();
  Load_Money();
  Load_button();
}

void StoreManager1::Load_tapstore() {
  const int tab = Tab();
  if (!ValidKind(tab)) return;
  // Both arrays follow the order of Kind, so kind k sits at k - 1; a new kind needs its entry at
  // the matching place in each.
  const Ref<Image>* tabs[] = {&img_bus, &img_steeringWheel, &img_pedal};
  const Ref<GameObject>* lists[] = {&list_bus, &list_steeringWheel, &list_pedal};
  for (int k = kBus; k <= kPedal; ++k) {
    if (Image* img = tabs[k - 1]->get()) img->picture = k == tab ? btn_yelow : btn_green;
    Show(*lists[k - 1], k == tab);
  }
}

void StoreManager1::SetActive_liststore() {
  const int tab = Tab();
  const std::vector<Ref<GameObject>>* items = tab == kBus             ? &bus
                                              : tab == kSteeringWheel ? &steeringWheel
                                              : tab == kPedal         ? &pedal
                                                                      : nullptr;
  if (!items) return;
  const int browsed = Browsed(tab);
  // Exactly the browsed item's object is switched on and all others off: with item 3 browsed, only
  // index 2 is shown.
  for (size_t i = 0; i < items->size(); ++i) Show((*items)[i], static_cast<int>(i) + 1 == browsed);
}

void StoreManager1::Load_Money() {
  SetText(txt_monney, std::to_string(PlayerPrefs::GetInt(pref_key::money, 0)));
  const int tab = Tab();
  if (!ValidKind(tab)) return;
  const int item = Browsed(tab);
  // Price and name both follow the browsed item, so this method has to run after each change of
  // tab or item, not just after a change of coins.
  SetText(txt_buy, "$" + std::to_string(Price(tab, item)));
  const auto& names = itemNames[static_cast<size_t>(tab)];
  if (static_cast<size_t>(item) <= names.size()) SetText(txt_name, names[static_cast<size_t>(item - 1)]);
}

void StoreManager1::Load_button() {
  const int tab = Tab();
  if (!ValidKind(tab)) return;
  const int item = Browsed(tab);
  const bool owned = Owned(tab, item);
  const bool equipped = item == Equipped(tab);
  // Three cases come out of two flags. An item not owned offers the buy button, an owned one
  // offers selection, and the equipped one offers neither and reads "EQUIPPED".
  Show(btn_buy, !owned);
  Show(btnTaptoselect, owned && !equipped);
  SetText(txt_state, !owned ? "" : equipped ? "EQUIPPED" : "OWNED");
}

void StoreManager1::Browse(int step) {
  const int tab = Tab();
  if (!ValidKind(tab)) return;
  const int count = kItems[static_cast<size_t>(tab)];
  // Wraps at both ends for steps of one. Among the 11 buses, a step right from 11 gives 12 and
  // becomes 1, and a step left from 1 gives 0 and becomes 11.
  int item = Browsed(tab) + step;
  if (item < 1) item = count;
  if (item > count) item = 1;
  // Stored before the redraw, because the three calls below find the item through Browsed and
  // would otherwise show the old one.
  PlayerPrefs::SetInt(BrowsedKey(tab), item);
  SetActive_liststore();
  Load_Money();
  Load_button();
}

void StoreManager1::Left() { Browse(-1); }

void StoreManager1::Right() { Browse(+1); }

// Decides in order: an owned item costs nothing, too few coins open the video panel, and otherwise
// coins and flag change together. The ownership test comes first so that a poor player pressing on
// an owned item is not sent to the video.
void StoreManager1::Buy() {
  const int tab = Tab();
  if (ValidKind(tab)) {
    const int item = Browsed(tab);
    const int price = Price(tab, item);
    // In 64 bits: a balance near the 32-bit limits must not wrap.
    const std::int64_t left = static_cast<std::int64_t>(PlayerPrefs::GetInt(pref_key::money, 0)) - price;
    if (Owned(tab, item)) {
      // The buy button is hidden for owned items; a press from code pays nothing twice.
      Debug::Log("Garage: item " + std::to_string(item) + " is owned already");
    } else if (left < 0) {
      // No coins are taken here. A balance equal to the price does not come this way: 500 coins
      // for a price of 500 leaves 0, which still buys.
      Open_video();
    } else {
      // The cast back loses nothing: left is at least 0 here, and taking off a price of 0 or more
      // cannot lift it above the balance it came from.
      PlayerPrefs::SetInt(pref_key::money, static_cast<int>(left));
      std::vector<bool>& flags = tab == kBus             ? listdata.bus
                                 : tab == kSteeringWheel ? listdata.steeringWheel
                                                         : listdata.pedal;
      // Load_data already sizes each list to its item count; growing it here keeps the write below
      // in bounds should the list be shorter.
      if (flags.size() < static_cast<size_t>(item)) flags.resize(static_cast<size_t>(item), false);
      flags[static_cast<size_t>(item - 1)] = true;
      Show(btn_buy, false);
    }
  }
  // Reached on every path, including a refused purchase, where it writes the unchanged flags
  // again. After a purchase it is what makes the new flag survive a restart.
  Save_Store();
  Load_Money();
  Load_button();
}

void StoreManager1::Btn_Taptoselect() {
  const int tab = Tab();
  if (!ValidKind(tab)) return;
  // Each kind has its own equipped key, so choosing a pedal leaves the bus and the steering wheel
  // as they are.
  PlayerPrefs::SetInt(EquippedKey(tab), Browsed(tab));
  Show(btnTaptoselect, false);
  // Runs after the write, so it sees browsed and equipped as equal, keeps the select button hidden
  // and sets the label to "EQUIPPED".
  Load_button();
}

void StoreManager1::Open_video() { Show(pn_video, true); }

void StoreManager1::Back_video() { Show(pn_video, false); }

void StoreManager1::Btn_Rate() { Show(pn_rate, true); }

void StoreManager1::Btn_Revival() {
  if (!RewardedVideoCanShow()) return;
  VideoAds::Show(
      kRewardedVideoPlacement,
      [self = Ref<StoreManager1>(this)](VideoResult result) {
        // The coins go to the preference store whether or not the page still exists. The callback
        // holds a Ref and not a bare `this`, as the page may be destroyed while the video plays;
        // then only the label update is skipped.
        if (std::string_view(VideoResultName(result)) != "Finished") return;
        Time::SetTimeScale(1);
        PlayerPrefs::SetInt(pref_key::money, SaturatingAdd(PlayerPrefs::GetInt(pref_key::money, 0), 1000));
        if (StoreManager1* s = self.get()) s->Load_Money();
      },
      this);
}

void StoreManager1::BackToMenu() {
  if (backToMenu) backToMenu();
}

void StoreManager1::Load_data() {
  // One flag per item: a shorter stored array keeps the scene's flags for the
  // rest (logged by the reader); flags past the catalogue name items that do
  // not exist.
  std::vector<bool>* flags[] = {&listdata.bus, &listdata.steeringWheel, &listdata.pedal};
  // Sized before reading, so that each item has a flag even when the scene's list is short; added
  // flags start as not owned.
  for (int k = kBus; k <= kPedal; ++k) flags[k - 1]->resize(static_cast<size_t>(kItems[static_cast<size_t>(k)]), false);
  listdata.FromJsonOverwrite(PlayerPrefs::GetString(pref_key::data_store, ""));
  // The document may have changed the lengths, so they are brought back to the item count. Seven
  // stored pedal flags would be logged and cut to 5, and a short list is padded with false.
  for (int k = kBus; k <= kPedal; ++k) {
    const size_t want = static_cast<size_t>(kItems[static_cast<size_t>(k)]);
    if (flags[k - 1]->size() > want)
      Debug::LogWarning("Garage: the ownership document holds " + std::to_string(flags[k - 1]->size()) + " flags for " +
                        std::to_string(want) + " items of kind " + std::to_string(k) + "; the extra ones are dropped");
    flags[k - 1]->resize(want, false);
  }
}

// Writes the flags of all three kinds as one document, so listdata must be loaded before the first
// save or earlier purchases would be overwritten.
void StoreManager1::Save_Store() { PlayerPrefs::SetString(pref_key::data_store, listdata.ToJson()); }

}  // namespace vt
