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

  EXPECT_EQ(out.Next("isFirstTime").value("string", ""), "true");
  EXPECT_FALSE(out.Active("Menu/MenuCanvas/MainMenu"));
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/MainMenu"));

  EXPECT_TRUE(out.Active("Menu/MenuCanvas/LevelSelection"));
  EXPECT_FALSE(out.Active(levels + "Level1/Level_Lock"));
  EXPECT_TRUE(out.Active(levels + "Level2/Level_Lock"));
  EXPECT_EQ(out.Next(levels.substr(0, levels.size() - 1))["local_position"][0], 0.0);

  EXPECT_EQ(out.Next("LEVELSUNLOCK").value("int", 0), 2);
  EXPECT_TRUE(out.Active("Menu/MenuCanvas/LevelSelection"));
  EXPECT_FALSE(out.Active(levels + "Level2/Level_Lock"));
  EXPECT_TRUE(out.Active(levels + "Level3/Level_Lock"));

  const int before = out.Next("money").value("int", 0);
  EXPECT_GE(before, 500);
  EXPECT_EQ(out.Next("money").value("int", 0), before - 500);
  EXPECT_FALSE(out.Active("Menu/MenuCanvas/SelectMultiLevel"));

  EXPECT_TRUE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  EXPECT_FALSE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  EXPECT_FALSE(out.Active("Menu/ExitCanvas/ExitPopUp/ExitInNoNet"));
  const auto exitAdLines = out.Next("exit ad")["lines"];
  EXPECT_TRUE(std::find(exitAdLines.begin(), exitAdLines.end(), "back key: exit ad") != exitAdLines.end())
      << exitAdLines.dump();
  // Quitting ends the script: nothing after the yes button runs.
  EXPECT_EQ(out.left(), 0u);
}

}  // namespace
}  // namespace vt::app
