/*
 * Keeps one local profile's sign-in, achievements and scores in memory and mirrors them to a JSON
 * record. Install registers the subsystem and loads the record before it returns; after that each
 * successful sign-in, unlock or score report calls Store, which rewrites the whole document.
 * Authenticate only queues a request, and BeginFrame answers it once its time has come. BeginFrame
 * also closes the open screen on a key press. Unlocks and score reports are refused until
 * authenticated_ is set, either by an answered sign-in or by Load finding a stored user.
 */
#include "platform/gameservices/local_game_services.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/gameservices/game_services_page.h"
#include "platform/input/input_system.h"
#include "platform/prefs/data_file.h"

namespace vt {

namespace {

// 1 << 20 is 1,048,576 bytes (1 MiB), the limit Load hands to ReadDataFile.
constexpr std::size_t kMaxRecordBytes = 1 << 20;
// Far above ten achievements and a few boards; a record past these is not ours.
constexpr std::size_t kMaxEntries = 1000;

// Minute resolution, so two unlocks within the same minute carry the same text. With a four-digit
// year the pattern yields 16 characters, which fit the 32-byte buffer with their terminator.
std::string LocalNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

// Checks the type before get, which would throw on a mismatch, so a missing or non-string field
// reads as empty.
std::string Str(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

LocalGameServices::LocalGameServices(Engine& engine, GameServicesSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

LocalGameServices& LocalGameServices::Install(Engine& engine, GameServicesSettings settings) {
  LocalGameServices& gs = engine.AddSubsystem<LocalGameServices>(engine, std::move(settings));
  // Load runs before the reference goes out, so the caller may already find the profile signed in.
  gs.Load();
  return gs;
}

LocalGameServices* LocalGameServices::Of(Engine& engine) { return engine.Get<LocalGameServices>(); }

void LocalGameServices::Authenticate(std::string displayName, std::function<void(bool)> done) {
  // A negative delay counts as 0. Asked at 12.0 s with a delay of 0.3, the answer is due at 12.3
  // s; even with no delay it waits for a BeginFrame, so `done` does not run inside this call.
  signIns_.push_back(
      {engine_.time().realtime + std::max(settings_.signInDelay, 0.f), std::move(displayName), std::move(done)});
}

void LocalGameServices::DescribeAchievement(const std::string& id, const std::string& title) {
  // Describing an id again changes its title but keeps its place in the list. Titles are not part
  // of the stored record, so the game has to describe them on each run.
  for (auto& d : described_)
    if (d.first == id) {
      d.second = title;
      return;
    }
  described_.emplace_back(id, title);
}

bool LocalGameServices::UnlockAchievement(const std::string& id) {
  // An id already unlocked is refused, which preserves its first date. The cap is the one Load
  // applies, so a record written here is not cut short by it when read back.
  if (!authenticated_ || id.empty() || unlocked_.count(id) || unlocked_.size() >= kMaxEntries) return false;
  unlocked_[id] = LocalNow();
  engine_.log().Write(LogLevel::Info, "Game services: achievement " + id + " unlocked");
  Store();
  return true;
}

bool LocalGameServices::ReportScore(const std::string& board, std::int64_t score) {
  if (!authenticated_ || board.empty()) return false;
  // A full map still takes scores for boards it knows. The test must come before scores_[board],
  // which would add the missing board.
  if (!scores_.count(board) && scores_.size() >= kMaxEntries) return false;
  auto& list = scores_[board];
  list.push_back({userName_, score, LocalNow()});
  // Best first; an equal score keeps the one reached first.
  std::stable_sort(list.begin(), list.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
  // A score that misses the cut is dropped here, yet the call still returns true. With ten scores
  // of 50 on the board, another 50 sorts to index 10 and goes.
  if (list.size() > kBestScores) list.resize(kBestScores);
  Store();
  return true;
}

std::vector<LocalGameServices::Achievement> LocalGameServices::achievements() const {
  std::vector<Achievement> out;
  for (const auto& [id, title] : described_) {
    auto it = unlocked_.find(id);
    out.push_back({id, title, it == unlocked_.end() ? std::string() : it->second});
  }
  for (const auto& [id, date] : unlocked_) {
    // The capture goes through `key` because a lambda cannot capture a structured binding directly
    // before C++20.
    bool known =
        std::any_of(described_.begin(), described_.end(), [&key = id](const auto& d) { return d.first == key; });
    if (!known) out.push_back({id, "", date});
  }
  return out;
}

std::vector<LocalGameServices::Score> LocalGameServices::scores(const std::string& board) const {
  // Uses find rather than operator[], so asking about an unknown board does not create it.
  auto it = scores_.find(board);
  return it == scores_.end() ? std::vector<Score>{} : it->second;
}

std::vector<std::string> LocalGameServices::boards() const {
  std::vector<std::string> out;
  for (const auto& [name, list] : scores_) out.push_back(name);
  return out;
}

void LocalGameServices::ShowAchievementsUI() { Open(Screen::Achievements); }
void LocalGameServices::ShowLeaderboardUI() { Open(Screen::Leaderboard); }

void LocalGameServices::Open(Screen screen) {
  // Must come first: it resets showing_ and pageObject_, and after the assignments below it would
  // tear down the new page.
  CloseUI();
  showing_ = screen;
  pageObject_ = GameServicesPage::Create(*this, screen)->gameObject();
}

void LocalGameServices::CloseUI() {
  showing_ = Screen::None;
  // Nothing is destroyed when no page is open, so Open can call this unconditionally.
  if (GameObject* o = pageObject_.get()) GameObject::Destroy(o);
  pageObject_ = nullptr;
}

GameServicesPage* LocalGameServices::page() const {
  GameObject* o = pageObject_.get();
  return o ? o->GetComponent<GameServicesPage>() : nullptr;
}

void LocalGameServices::BeginFrame() {
  // After Shutdown no sign-in callback runs, not even for a request queued later.
  if (shutDown_) return;
  // The extra nanosecond keeps rounding from pushing a sign-in that is due right now into the next
  // frame.
  const double now = engine_.time().realtime + 1e-9;
  // Answers in order of asking; one may ask for another, answered later.
  std::vector<PendingSignIn> due;
  // Due requests are moved out before a callback runs: a callback that calls Authenticate appends
  // to signIns_, which could invalidate an iterator still in use.
  for (auto it = signIns_.begin(); it != signIns_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = signIns_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& s : due) {
    // The outcome is read when answering, not when asking, so a change made through settings()
    // meanwhile counts. A failure leaves an earlier sign-in and its user name as they were.
    const bool ok = settings_.signInSucceeds;
    if (ok) {
      authenticated_ = true;
      // The fallback name also keeps storedUser_ non-empty, which is what Load tests to sign in by
      // itself.
      userName_ = s.name.empty() ? "Player" : s.name;
      storedUser_ = userName_;
      Store();
    }
    engine_.log().Write(LogLevel::Info,
                        ok ? "Game services: signed in as " + userName_ : std::string("Game services: sign-in failed"));
    if (s.done) s.done(ok);
  }

  if (showing_ == Screen::None) return;
  // The page's object can be gone without CloseUI having run; showing_ then returns to None so
  // that it agrees with page().
  if (!pageObject_.get()) {
    showing_ = Screen::None;
    return;
  }
  auto* in = engine_.Get<InputSystem>();
  if (!in) return;
  const bool close =
      in->GetKeyDown(KeyCode::Escape) || in->GetKeyDown(KeyCode::Return) || in->GetGamepadButtonDown(GamepadButton::A);
  if (!close) return;
  // Clears only the down edge, so code that runs later in the frame misses the press while GetKey
  // still reports the key as held.
  in->TakeKeyDown(KeyCode::Escape);
  in->TakeKeyDown(KeyCode::Return);
  CloseUI();
}

void LocalGameServices::Shutdown() {
  shutDown_ = true;
  // Requests still waiting are dropped without their `done` being called.
  signIns_.clear();
}

void LocalGameServices::Load() {
  if (!settings_.file) return;
  std::string why;
  std::optional<std::string> text = ReadDataFile(*settings_.file, kMaxRecordBytes, &why);
  std::error_code ec;
  if (!text) {
    // A file that does not exist is the normal first start and stays silent; one that exists but
    // cannot be read is logged. The error_code overload keeps exists from throwing.
    if (std::filesystem::exists(*settings_.file, ec))
      engine_.log().Write(LogLevel::Warning, "Game services: record not read, starting empty: " + why);
    return;
  }
  // The `false` turns parse exceptions off; malformed text comes back as a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine_.log().Write(LogLevel::Warning, "Game services: " + settings_.file->string() + " is not a record, ignored");
    return;
  }
  storedUser_ = Str(doc, "user");
  if (auto a = doc.find("achievements"); a != doc.end() && a->is_object())
    for (const auto& [id, date] : a->items())
      if (date.is_string() && unlocked_.size() < kMaxEntries) unlocked_[id] = date.get<std::string>();
  if (auto b = doc.find("leaderboards"); b != doc.end() && b->is_object()) {
    for (const auto& [board, list] : b->items()) {
      if (!list.is_array() || scores_.size() >= kMaxEntries) continue;
      auto& out = scores_[board];
      for (const auto& e : list) {
        // A non-object entry gets the end iterator, so the next line skips it without looking
        // inside. A score such as 12.5 is skipped too, as it is not an integer.
        auto score = e.is_object() ? e.find("score") : e.end();
        if (score == e.end() || !score->is_number_integer()) continue;
        out.push_back({Str(e, "player"), score->get<std::int64_t>(), Str(e, "date")});
      }
      // The file's order is not relied on: sorting before the cut makes sure the best ten survive.
      // Equal scores keep their order from the file.
      std::stable_sort(out.begin(), out.end(), [](const Score& x, const Score& y) { return x.score > y.score; });
      if (out.size() > kBestScores) out.resize(kBestScores);
    }
  }
  // A profile that signed in before signs in again by itself.
  if (!storedUser_.empty()) {
    // This sign-in has no delay and no callback; the game sees it through authenticated().
    authenticated_ = true;
    userName_ = storedUser_;
  }
}

void LocalGameServices::Store() {
  if (!settings_.file) return;
  // Starting from object() makes an empty map come out as {} instead of null, and Load accepts
  // only objects here.
  nlohmann::json achievements = nlohmann::json::object();
  for (const auto& [id, date] : unlocked_) achievements[id] = date;
  nlohmann::json boards = nlohmann::json::object();
  for (const auto& [board, list] : scores_) {
    nlohmann::json l = nlohmann::json::array();
    // A braced list made up of pairs that start with a string becomes a JSON object, so each score
    // is written with named fields.
    for (const auto& s : list) l.push_back({{"player", s.player}, {"score", s.score}, {"date", s.date}});
    boards[board] = l;
  }
  nlohmann::json doc = {{"user", storedUser_}, {"achievements", achievements}, {"leaderboards", boards}};
  std::string why;
  // The replace handler substitutes invalid UTF-8, for instance in a player name, where dump would
  // otherwise throw. A failed write is only logged; memory keeps the change, and the next
  // successful Store includes it.
  if (!WriteDataFileAtomically(*settings_.file,
                               doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &why))
    engine_.log().Write(LogLevel::Warning, "Game services: record not written: " + why);
}

}  // namespace vt
