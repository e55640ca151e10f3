/*
 * Holds scheduled notifications in one list, shows those that have fallen due and mirrors the list
 * to a JSON file when one is set. Calls from the Java bridge enter through the plug-in class,
 * which checks their argument types and passes them to the scheduling, cancelling and clearing
 * methods. Those methods and the delivery pass change the same list and rewrite the whole file
 * after a change. Installing reads the file before the first delivery pass, so what fell due while
 * the game was not running shows at start; afterwards the frame hook repeats that pass about once
 * a second.
 */
#include "platform/java/push_util_desktop.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/prefs/data_file.h"

namespace vt {

namespace {

// A record far above what nine notifications a start need; a bigger file is
// not ours.
constexpr std::size_t kMaxRecordBytes = 1 << 20;

// None counts as an object here, so a call with no context or activity still matches its
// signature.
bool IsObject(const JavaValue& v) {
  const JavaType t = v.type();
  return t == JavaType::Activity || t == JavaType::AppContext || t == JavaType::Object || t == JavaType::None;
}
bool IsText(const JavaValue& v) { return v.type() == JavaType::String || v.type() == JavaType::None; }

// Needs integer `id` and `due`, otherwise the entry gives nullopt. The other fields keep their
// defaults when missing or of the wrong type.
std::optional<NotificationRecord> FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  // The pointer looks into `j`, so it is good only while `j` lives; null stands for a missing or
  // non-text value.
  auto str = [&](const char* k) -> const nlohmann::json* {
    auto it = j.find(k);
    return it != j.end() && it->is_string() ? &*it : nullptr;
  };
  auto id = j.find("id");
  auto due = j.find("due");
  if (id == j.end() || !id->is_number_integer() || due == j.end() || !due->is_number_integer()) return std::nullopt;
  const auto idValue = id->get<std::int64_t>();
  // Checked in 64 bits before narrowing: 2147483648 is refused here instead of turning into
  // another notification's negative identifier.
  if (idValue < INT32_MIN || idValue > INT32_MAX) return std::nullopt;
  NotificationRecord r;
  r.id = static_cast<std::int32_t>(idValue);
  r.due = due->get<std::int64_t>();
  if (auto* s = str("tag")) r.tag = s->get<std::string>();
  if (auto* s = str("title")) r.title = s->get<std::string>();
  if (auto* s = str("text")) r.text = s->get<std::string>();
  if (auto b = j.find("special"); b != j.end() && b->is_boolean()) r.special = b->get<bool>();
  if (auto b = j.find("shown"); b != j.end() && b->is_boolean()) r.shown = b->get<bool>();
  return r;
}

// The keys must stay the same as those FromJson looks up, or stored records lose fields on the
// next start.
nlohmann::json ToJson(const NotificationRecord& r) {
  return {{"id", r.id},   {"tag", r.tag},         {"title", r.title}, {"text", r.text},
          {"due", r.due}, {"special", r.special}, {"shown", r.shown}};
}

// The record's notifications; a file that is not a record reads as none.
std::vector<NotificationRecord> ParseRecord(const std::string& text, std::string* why) {
  std::vector<NotificationRecord> out;
  // With exceptions off, broken JSON comes back as a discarded value, which the check below turns
  // into an empty list.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  auto list = doc.is_object() ? doc.find("notifications") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
    if (why) *why = "not a notification record";
    return out;
  }
  for (const auto& item : *list) {
    // A bad entry costs just itself: of three entries with one bad, two are returned and `why` is
    // set. A filled `why` therefore does not mean that the list is empty.
    if (auto r = FromJson(item))
      out.push_back(std::move(*r));
    else if (why)
      *why = "an entry of the record is not a notification, skipped";
  }
  return out;
}

void SortByDue(std::vector<NotificationRecord>& list) {
  // Equal due times fall back to the identifier: (due 100, id 5), (100, 2), (90, 9) come out as 9,
  // 2, 5.
  std::stable_sort(list.begin(), list.end(), [](const NotificationRecord& a, const NotificationRecord& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
}

}  // namespace

// Turns bridge calls into PushUtil calls. It does not own the PushUtil, which has to outlive the
// calls made through it.
class PushUtil::PluginClass : public JavaPlugin {
 public:
  explicit PluginClass(PushUtil& owner) : owner_(&owner) {}
  std::optional<JavaValue> CallStatic(std::string_view method, const JavaArgs& a) override {
    // The fifth argument must be an Int, but its value is not used.
    if ((method == "startSpecial" || method == "start") && a.size() == 7 && IsObject(a[0]) &&
        a[1].type() == JavaType::Int && IsText(a[2]) && IsText(a[3]) && a[4].type() == JavaType::Int &&
        a[5].type() == JavaType::Int && IsText(a[6])) {
      NotificationRecord r;
      r.id = a[1].AsInt();
      r.title = a[2].AsString();
      r.text = a[3].AsString();
      // Now() is 64-bit, so the sum is too: 1700000000 + 3600 gives 1700003600. A delay of zero or
      // less is due at the next delivery pass.
      r.due = owner_->Now() + a[5].AsInt();
      r.tag = a[6].AsString();
      r.special = method == "startSpecial";
      owner_->Schedule(std::move(r));
      return JavaValue();
    }
    if (method == "clearAllNotification" && a.size() == 1 && IsObject(a[0])) {
      owner_->ClearShown();
      return JavaValue();
    }
    if (method == "CancelScheduledNotification" && a.size() == 2 && IsObject(a[0]) && a[1].type() == JavaType::Int) {
      owner_->Cancel(a[1].AsInt());
      return JavaValue();
    }
    // An unknown name or a mismatch in argument count or type ends here as nullopt, while a
    // handled call returns an empty JavaValue.
    return std::nullopt;
  }

 private:
  PushUtil* owner_;
};

PushUtil::PushUtil(Engine& engine, PushUtilSettings settings) : engine_(engine), settings_(std::move(settings)) {}

PushUtil& PushUtil::Install(Engine& engine, PushUtilSettings settings) {
  JavaBridge* bridge = engine.Get<JavaBridge>();
  if (!bridge) bridge = &engine.AddSubsystem<JavaBridge>(engine);
  PushUtil& push = engine.AddSubsystem<PushUtil>(engine, std::move(settings));
  bridge->RegisterPlugin(kClass, std::make_shared<PluginClass>(push));
  push.Load();
  push.DeliverDue();
  return push;
}

PushUtil* PushUtil::Of(Engine& engine) { return engine.Get<PushUtil>(); }

std::int64_t PushUtil::Now() const {
  // The fraction is cut off: a start of 1000 with 2.9 seconds of real time reads 1002.
  if (settings_.clockStart) return *settings_.clockStart + static_cast<std::int64_t>(engine_.time().realtime);
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sorts a copy, so records_ keeps its own order.
std::vector<NotificationRecord> PushUtil::pending() const {
  std::vector<NotificationRecord> out;
  for (const auto& r : records_)
    if (!r.shown) out.push_back(r);
  SortByDue(out);
  return out;
}

// A record already shown under this identifier is dropped too, so the new one starts unshown and
// can appear again.
void PushUtil::Schedule(NotificationRecord r) {
  // A phone replaces a notification scheduled again under its identifier.
  std::erase_if(records_, [&](const NotificationRecord& o) { return o.id == r.id; });
  records_.push_back(std::move(r));
  Store();
}

// Removes the record whether it was shown or not; an unknown identifier causes no write.
void PushUtil::Cancel(std::int32_t id) {
  if (std::erase_if(records_, [id](const NotificationRecord& o) { return o.id == id; }) > 0) Store();
}

void PushUtil::ClearShown() {
  if (std::erase_if(records_, [](const NotificationRecord& o) { return o.shown; }) > 0) Store();
}

void PushUtil::DeliverDue() {
  // Read once, so the whole pass compares against the same moment.
  const std::int64_t now = Now();
  bool changed = false;
  for (auto& r : records_) {
    if (r.shown || r.due > now) continue;
    // Set before the desktop is tried and kept when that fails, so a notification is not repeated
    // each second. The record stays in the list until it is cleared, cancelled or replaced.
    r.shown = true;
    changed = true;
    engine_.log().Write(LogLevel::Info, "Notification \"" + r.tag + "\" shown: " + r.title + ": " + r.text);
    // The callback must not schedule, cancel or clear, because this loop is still walking
    // records_.
    if (settings_.show && !settings_.show(r.title, r.text))
      engine_.log().Write(LogLevel::Info, "Notification \"" + r.tag + "\": no desktop notification service answered");
  }
  if (changed) Store();
}

void PushUtil::EndFrame() {
  if (engine_.time().realtime < nextCheck_) return;
  // Counted from this frame, not from the missed time: after a check at 5.0, a frame at 9.3 makes
  // one check and sets the next to 10.3.
  nextCheck_ = engine_.time().realtime + 1;
  DeliverDue();
}

void PushUtil::Load() {
  if (!settings_.file) return;
  std::string why;
  std::optional<std::string> text = ReadDataFile(*settings_.file, kMaxRecordBytes, &why);
  if (!text) {
    std::error_code ec;
    // A missing file is normal on a first start and stays silent; a file that exists but could not
    // be read is worth a warning.
    if (std::filesystem::exists(*settings_.file, ec))
      engine_.log().Write(LogLevel::Warning, "Notifications: record not read, starting empty: " + why);
    return;
  }
  // Emptied so that the warning below can carry just what ParseRecord reports.
  why.clear();
  records_ = ParseRecord(*text, &why);
  if (!why.empty()) engine_.log().Write(LogLevel::Warning, "Notifications: " + settings_.file->string() + ": " + why);
}

void PushUtil::Store() {
  if (!settings_.file) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : records_) list.push_back(ToJson(r));
  std::string why;
  // The replace handler swaps invalid UTF-8 for a substitute character, where the default would
  // throw. A failed write is logged and the list stays in memory, so the next change writes it all
  // again.
  if (!WriteDataFileAtomically(
          *settings_.file,
          nlohmann::json{{"notifications", list}}.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
          &why))
    engine_.log().Write(LogLevel::Warning, "Notifications: record not written: " + why);
}

// Needs no engine, so a record can be listed without starting the game.
std::vector<NotificationRecord> PushUtil::ReadPending(const std::filesystem::path& file, std::string* why) {
  std::optional<std::string> text = ReadDataFile(file, kMaxRecordBytes, why);
  if (!text) return {};
  std::vector<NotificationRecord> all = ParseRecord(*text, why);
  std::erase_if(all, [](const NotificationRecord& r) { return r.shown; });
  SortByDue(all);
  return all;
}

std::string PushUtil::ToJsonLine(const NotificationRecord& r) {
  nlohmann::json j = ToJson(r);
  j.erase("shown");
  // Indent -1 keeps the object on one line; line breaks inside the texts are escaped by the JSON
  // writer.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vt
