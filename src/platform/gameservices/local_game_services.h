#pragma once
// The desktop stand-in for the phone's game services: the local profile
// signs in, achievements are recorded with the date of their unlocking, the
// best scores of each leaderboard are kept, and the achievements and
// leaderboard screens open as a page over the game (see GameServicesPage).
// The record lives in a file of the data folder (or in memory), written
// atomically after each change; a profile that has signed in once signs in
// by itself at the next start, as a phone's silent sign-in does.
//
//   auto& gs = LocalGameServices::Install(engine, settings);
//   gs.Authenticate("Player", [](bool ok) { ... });   // answered on a later frame
//   gs.UnlockAchievement("VTACH..."); gs.ReportScore("VTLB...", 1200);
//   gs.ShowAchievementsUI();
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace vt {

struct GameServicesSettings {
  // The record's file; none keeps it in memory (tests).
  std::optional<std::filesystem::path> file;
  // A sign-in answers after this many seconds of real time, with this outcome.
  float signInDelay = 0.3f;
  bool signInSucceeds = true;
};

class GameServicesPage;

class LocalGameServices : public Subsystem {
 public:
  static constexpr const char* kFileName = "game_services.json";
  // Scores kept per leaderboard.
  static constexpr std::size_t kBestScores = 10;

  struct Achievement {
    std::string id;
    std::string title;     // empty when the game did not describe it
    std::string unlocked;  // local date and time of the unlocking; empty while locked
  };
  struct Score {
    std::string player;
    std::int64_t score = 0;
    std::string date;
  };
  enum class Screen { None, Achievements, Leaderboard };

  LocalGameServices(Engine& engine, GameServicesSettings settings);

  // Adds the provider to `engine`, replacing an earlier one, and reads its record.
  static LocalGameServices& Install(Engine& engine, GameServicesSettings settings = {});
  static LocalGameServices* Of(Engine& engine);

  GameServicesSettings& settings() { return settings_; }

  // Signs the local profile in under `displayName`; `done(success)` runs on
  // the main thread after the settings' delay.
  void Authenticate(std::string displayName, std::function<void(bool success)> done);
  bool authenticated() const { return authenticated_; }
  const std::string& userName() const { return userName_; }

  // The game's description of an achievement (its console entry).
  void DescribeAchievement(const std::string& id, const std::string& title);
  // Records `id` as unlocked now; true when it was not unlocked before.
  // Nothing is recorded while no one is signed in.
  bool UnlockAchievement(const std::string& id);
  // Keeps `score` among the board's best ones; false while no one is signed in.
  bool ReportScore(const std::string& board, std::int64_t score);

  // Described achievements in the order described, then unlocked ones the
  // game did not describe.
  std::vector<Achievement> achievements() const;
  // The board's best scores, best first.
  std::vector<Score> scores(const std::string& board) const;
  // Every board with scores, by name.
  std::vector<std::string> boards() const;

  // Opens the screen as a page over the game; the back key (Escape, the
  // pad's B), Enter, the pad's A or its close button take it down.
  void ShowAchievementsUI();
  void ShowLeaderboardUI();
  void CloseUI();
  Screen showing() const { return showing_; }
  GameServicesPage* page() const;

  // Runs the sign-in answers that are due; the page takes this frame's back
  // key and Enter, so the game under it does not see them.
  void BeginFrame() override;
  // After the input system, before the interface.
  int Order() const override { return -150; }
  void Shutdown() override;

 private:
  void Open(Screen screen);
  void Load();
  void Store();

  Engine& engine_;
  GameServicesSettings settings_;
  bool authenticated_ = false;
  std::string userName_;
  std::string storedUser_;  // signed in before: the next start signs in by itself
  std::vector<std::pair<std::string, std::string>> described_;
  std::map<std::string, std::string> unlocked_;
  std::map<std::string, std::vector<Score>> scores_;
  struct PendingSignIn {
    double due;
    std::string name;
    std::function<void(bool)> done;
  };
  std::vector<PendingSignIn> signIns_;
  Screen showing_ = Screen::None;
  Ref<GameObject> pageObject_;
  bool shutDown_ = false;
};

}  // namespace vt
