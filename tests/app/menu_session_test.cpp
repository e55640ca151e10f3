// The scripted session of a new player through the menu: the script in
// menu_session.script runs as `vantorra --headless --autopilot --script` does,
// from a fresh data folder, and what it prints is checked here line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "support/shared_state.h"

namespace vt::app {
namespace {

class MenuSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetSharedState();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("vantorra_menu_session_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(dataDir_);
  }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  // The script's output, one JSON document a line.
  std::vector<nlohmann::json> Run(const std::string& script) {
    Options o;
    o.headless = true;
    o.autopilot = true;
    o.dataDir = dataDir_.string();
    o.script = script;
    std::ostringstream out, err;
    code_ = RunHeadless(o, out, err);
    errors_ = err.str();
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  std::filesystem::path dataDir_;
  int code_ = -1;
  std::string errors_;
};

// Takes the next printed line, which must be about `what` (a path or a key).
class Lines {
 public:
  explicit Lines(std::vector<nlohmann::json> lines) : lines_(std::move(lines)) {}
  const nlohmann::json& Next(const std::string& what) {
    static const nlohmann::json none;
    if (at_ >= lines_.size()) {
      ADD_FAILURE() << "no line left for " << what;
      return none;
    }
    const nlohmann::json& j = lines_[at_++];
    const std::string about = j.value("path", j.value("pref", j.value("log", std::string())));
    EXPECT_EQ(about, what);
    return j;
  }
  bool Active(const std::string& path) { return Next(path).value("active", false); }
  size_t left() const { return lines_.size() - at_; }

 private:
  std::vector<nlohmann::json> lines_;
  size_t at_ = 0;
};

TEST_F(MenuSessionTest, ANewPlayersFirstSessionThroughTheMenu) {
  Lines out(Run(std::string(VT_TEST_SOURCE_DIR) + "/app/menu_session.script"));
  ASSERT_EQ(code_, 0) << errors_;
  const std::string levels = "Menu/MenuCanvas/LevelSelection/LevelsWindow/LevelsParent/";

  // The profile page first; the typed name is stored.
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/SelectProfile"));
  EXPECT_FALSE(out.Active("Menu/MenuCanvas/MainMenu"));
  EXPECT_EQ(out.Next("PlayerName").value("string", ""), "Ann");
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/MainMenu"));

  // Level selection: level 1 open alone, the list at its start.
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/LevelSelection"));
  EXPECT_FALSE(out.Active(levels + "Level1/Level_Lock"));
  EXPECT_TRUE(out.Active(levels + "Level2/Level_Lock"));
  EXPECT_EQ(out.Next(levels.substr(0, levels.size() - 1))["local_position"][0], 0.0);

  // Level 1 won; back through "Next" with level 2 open.
  EXPECT_EQ(out.Next("LEVELSUNLOCK").value("int", 0), 2);
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/LevelSelection"));
  EXPECT_FALSE(out.Active(levels + "Level2/Level_Lock"));
  EXPECT_TRUE(out.Active(levels + "Level3/Level_Lock"));

  // The garage: 500 to start with and 500 to 999 for the win; wheel 2 costs 500.
  const int wallet = out.Next("money").value("int", 0);
  EXPECT_GE(wallet, 1000);
  EXPECT_LE(wallet, 1499);
  EXPECT_EQ(out.Next("money").value("int", 0), wallet - 500);
  EXPECT_EQ(out.Next("steeringWheel_curent").value("int", 0), 2);
  EXPECT_EQ(out.Next("data_store").value("string", ""),
            "{\"bus\":[true,false,false,false,false,false,false,false,false,false,false],"
            "\"steeringWheel\":[true,true,false,false,false,false,false,false,false,false],"
            "\"pedal\":[true,false,false,false,false]}");
  // Bus 2 (1500) is beyond the wallet: the not-enough-coins panel, nothing charged.
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/pn_shop/pn_video"));
  EXPECT_EQ(out.Next("money").value("int", 0), wallet - 500);

  // Multiplayer: Bronze paid, the garage, the opponent page, a race on a level from 1 to 5.
  EXPECT_EQ(out.Next("money").value("int", 0), wallet - 1000);
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/pn_shop"));
  EXPECT_EQ(out.Next("Menu/MenuCanvas/MultiPlayerPage/PlayerCard/Name").value("text", ""), "ANN");
  const std::string opponent = out.Next("Menu/MenuCanvas/MultiPlayerPage/AiCard/Name").value("text", "");
  const char* names[] = {"BRASKO", "VELMONT", "TORVI",  "QUILLAN", "MARREK",
                         "ZOLTEV", "FENNICK", "ORSINO", "DRAVIN",  "KESSLY"};
  EXPECT_TRUE(std::find(std::begin(names), std::end(names), opponent) != std::end(names)) << opponent;
  const nlohmann::json race = out.Next("")["shared"];
  EXPECT_FALSE(race["single_player"]);
  EXPECT_EQ(race["bet"], 500);
  EXPECT_GE(race["level"], 1);
  EXPECT_LE(race["level"], 5);

  // The settings switch is stored and sets the volume; the session's button
  // sets it too, without touching the stored switch.
  EXPECT_EQ(out.Next("IsPlayingSound").value("string", ""), "false");
  EXPECT_EQ(out.Next("")["shared"]["volume"], 0.0);
  nlohmann::json after = out.Next("")["shared"];
  EXPECT_FALSE(after["sound"]);
  EXPECT_EQ(after["volume"], 0.0);
  after = out.Next("")["shared"];
  EXPECT_TRUE(after["sound"]);
  EXPECT_EQ(after["volume"], 1.0);
  EXPECT_EQ(out.Next("Menu/MenuCanvas/SoundSwitches/AudioManager/Button/Text").value("text", ""), "SOUND OFF");
  EXPECT_EQ(out.Next("IsPlayingSound").value("string", ""), "false");

  // The back key: the popup opens and closes; with an exit ad, only the ad.
  EXPECT_TRUE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  EXPECT_FALSE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  EXPECT_FALSE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  EXPECT_EQ(out.Next("back key")["lines"],
            nlohmann::json::array({"back key: exit popup", "back key: exit popup", "back key: exit ad"}));
  // Quitting ends the script: nothing after the yes button runs.
  EXPECT_EQ(out.left(), 0u);
}

TEST_F(MenuSessionTest, TheSameSessionWithTheKeyboardAlone) {
  Lines out(Run(std::string(VT_TEST_SOURCE_DIR) + "/app/menu_keyboard.script"));
  ASSERT_EQ(code_, 0) << errors_;
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/MainMenu"));
  EXPECT_EQ(out.Next("PlayerName").value("string", ""), "Ann");
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/LevelSelection"));
  // Level 1 raced and won: level 2 open.
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/LevelSelection"));
  EXPECT_FALSE(out.Active("Menu/MenuCanvas/LevelSelection/LevelsWindow/LevelsParent/Level2/Level_Lock"));
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/MainMenu"));
  // The garage: wheel 2 bought and equipped.
  const int wallet = out.Next("money").value("int", 0);
  EXPECT_EQ(out.Next("money").value("int", 0), wallet - 500);
  EXPECT_EQ(out.Next("steeringWheel_curent").value("int", 0), 2);
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/MainMenu"));
  // Multiplayer: Bronze, the garage's race button, the opponent page, the race.
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/SelectMultiLevel"));
  EXPECT_EQ(out.Next("money").value("int", 0), wallet - 1000);
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/MultiPlayerPage"));
  EXPECT_FALSE(out.Next("")["shared"]["single_player"]);
  // The settings page's sound switch, then its close button.
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/SettingPage"));
  EXPECT_EQ(out.Next("IsPlayingSound").value("string", ""), "false");
  EXPECT_FALSE(out.Active("Menu/MenuCanvas/SettingPage"));
  // Escape opens the exit popup; Enter on its yes button quits.
  EXPECT_TRUE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  EXPECT_EQ(out.left(), 0u);
}

}  // namespace
}  // namespace vt::app
