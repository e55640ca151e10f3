/*
 * Forwards each static preference call to the PrefStore of whichever engine is current at that
 * moment. No store pointer is kept between calls, so a change of engine takes effect on the next
 * call. A read sees earlier writes at once, since the store answers from its in-memory map.
 */
#include "platform/prefs/player_prefs.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace vt {

namespace {

PrefStore* Store() {
  Engine* engine = Engine::Current();
  return engine ? engine->Get<PrefStore>() : nullptr;
}

// The key serves only the log line; the result can still be null, so callers test it before
// writing.
PrefStore* StoreForWrite(std::string_view key) {
  PrefStore* store = Store();
  if (!store) Debug::LogError("PlayerPrefs: no preference store; '" + std::string(key) + "' is not saved");
  return store;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  PrefStore* store = Store();
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  if (PrefStore* store = StoreForWrite(key)) store->SetInt(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  PrefStore* store = Store();
  return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (PrefStore* store = StoreForWrite(key)) store->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  PrefStore* store = Store();
  return store && store->HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (PrefStore* store = StoreForWrite(key)) store->DeleteKey(key);
}

// Silent without a store: the setters have already logged each dropped write.
void PlayerPrefs::Save() {
  if (PrefStore* store = Store()) store->Save();
}

}  // namespace vt
