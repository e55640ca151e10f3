/*
 * Runs short scripts through ScenarioRunner on headless engines and checks the exit code, the JSON
 * lines on out_ and the messages on err_. Each Run of the fixture builds an engine over the same
 * data folder, lets setup_ add objects, plays the script and quits, so preferences carry over to
 * the next Run while setup_ builds its objects anew. A Run clears both streams first, so its
 * output has to be read before the next one. The tests without the fixture check command line
 * parsing and an offline engine's downloads.
 */
#include "app/scenario_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "app/engine_setup.h"
#include "app/headless_run.h"
#include "platform/net/net.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

class ScenarioRunnerTest : public ::testing::Test {
 protected:
  ScenarioRunnerTest() {
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders; what an earlier run left there is removed first.
    dir_ = fs::temp_directory_path() / ("vantorra-scenario-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    options_.headless = true;
    options_.dataDir = dir_.string();
  }
  ~ScenarioRunnerTest() override { fs::remove_all(dir_); }

  // Runs `script` on a fresh engine over the test's data folder.
  int Run(const std::string& script) {
    // Cleared so that Lines() and err_ tell of the latest script only.
    out_.str("");
    err_.str("");
    auto engine = CreateEngine(options_, RunMode::Headless);
    engine->log().SetStderr(false);
    // Called once the engine exists, since it creates game objects, and before the first command
    // can look for them. Empty in tests that need no objects.
    if (setup_) setup_();
    ScenarioRunner runner(*engine, out_, err_);
    // The second argument is the name that error messages put before the line number, as in
    // "test.script:2".
    int code = runner.RunText(script, "test.script");
    engine->Quit();
    return code;
  }

  // Each output line has to be a JSON document by itself; parse throws on anything else, which
  // fails the test.
  std::vector<nlohmann::json> Lines() {
    std::vector<nlohmann::json> v;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l));
    return v;
  }

  fs::path dir_;
  Options options_;
  std::function<void()> setup_;
  std::ostringstream out_, err_;
};

TEST_F(ScenarioRunnerTest, PreferencesSetInOneRunAreThereInTheNext) {
  // The value of setstring is the rest of the line, spaces included: "Bus Driver" comes back whole
  // below.
  ASSERT_EQ(Run("setint money 1500\nsetstring PlayerName Bus Driver\npref money\n"), 0) << err_.str();
  ASSERT_EQ(Run("pref money\npref PlayerName\npref absent\n"), 0) << err_.str();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["int"], 1500);
  EXPECT_EQ(lines[1]["string"], "Bus Driver");
  // Asking for an absent key is an answer, not a script error: the run still returns 0.
  EXPECT_EQ(lines[2]["exists"], false);
}

TEST_F(ScenarioRunnerTest, ClicksPrintsStateAndRefusesHiddenOrDisabledButtons) {
  int clicks = 0;
  // Stays set for the whole test, so every Run below gets these three buttons again, all counting
  // into the same clicks.
  setup_ = [&] {
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* play = UI::CreateRect("Play", canvas, {100, 100, 200, 80});
    play->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    UI::CreateRect("Label", play, {100, 100, 200, 80})->AddComponent<Text>()->text = "PLAY";
    auto* off = UI::CreateRect("Off", canvas, {400, 100, 200, 80});
    off->AddComponent<Button>()->interactable = false;
    auto* hidden = UI::CreateRect("Hidden", canvas, {700, 100, 200, 80});
    hidden->AddComponent<Button>();
    hidden->SetActive(false);
  };
  EXPECT_EQ(Run("frames 1\nclick Canvas/Play\nstate Canvas/Play/Label\nstate Canvas/Off\n"), 0) << err_.str();
  EXPECT_EQ(clicks, 1);
  auto lines = Lines();
  // Of these commands only the two state ones print a line; frames and click are silent.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["text"], "PLAY");
  EXPECT_EQ(lines[0]["active"], true);
  EXPECT_EQ(lines[1]["interactable"], false);

  struct Case {
    const char* script;
    const char* mentions;
  } cases[] = {
      {"frames 1\nclick Canvas/Off\n", "test.script:2"},
      {"# hidden\nclick Canvas/Hidden\n", "test.script:2"},
      {"click Canvas/Missing\n", "no object"},
      {"frames 2\n\njump 3\n", "test.script:3"},
      {"frames many\n", "test.script:1"},
      {"keydown NoSuchKey\n", "unknown key"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), ScenarioRunner::kScriptError) << c.script;
    EXPECT_NE(err_.str().find(c.mentions), std::string::npos) << c.script << " -> " << err_.str();
  }
  // Still the one click from the first script: none of the failing ones pressed Play.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScenarioRunnerTest, TreeLogAndSceneLoadCommands) {
  // Loading an unknown scene is logged and does not stop the script, so the run returns 0 and the
  // last log command finds the message.
  ASSERT_EQ(Run("load Menu\nframes 1\ntree\nlog scene loaded\nload Nowhere\nframes 1\nlog Nowhere\n"), 0) << err_.str();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["scene"], "Menu");
  // The scene's root, among the objects kept across scene loads.
  const auto& roots = lines[0]["tree"];
  EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [](const nlohmann::json& r) { return r["name"] == "Menu"; }))
      << roots.dump();
  // The log command prints one object with all matching lines; here just the load of Menu, as
  // Nowhere is asked for later.
  EXPECT_EQ(lines[1]["lines"].size(), 1u);
  EXPECT_EQ(lines[2]["lines"].size(), 1u);
}

TEST(CommandLineTest, ParsesFlagsAndRejectsBadOnes) {
  auto r = ParseCommandLine({"--headless", "--seed", "7", "--data-dir", "d", "--offline", "--frames", "30"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(*r.options.seed, 7u);
  EXPECT_EQ(*r.options.frames, 30);
  EXPECT_TRUE(r.options.offline);
  // In turn: a missing value, a negative count, a seed that is no number and an unknown flag.
  for (auto bad : std::vector<std::vector<std::string>>{{"--frames"}, {"--frames", "-1"}, {"--seed", "x"}, {"--wat"}})
    EXPECT_NE(ParseCommandLine(bad).error, "") << bad[0];
  auto host = ParseCommandLine({"--config-host", "https://config.example:8443/"});
  ASSERT_EQ(host.error, "");
  // The port is kept and the closing slash dropped. The next two checks refuse a file URL and
  // plain http.
  EXPECT_EQ(*host.options.configHost, "https://config.example:8443");
  EXPECT_NE(ParseCommandLine({"--config-host", "file:///etc"}).error, "");
  EXPECT_NE(ParseCommandLine({"--config-host", "http://config.example"}).error, "");
  std::string help = HelpText();
  for (auto word : {"--headless", "--config-host", "--seed", "--data-dir", "--offline", "--frames", "--script", "click",
                    "keydown", "setint", "setstring", "pref", "state", "tree", "log", "load", "seconds"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace vt::app

namespace vt::app {
namespace {

TEST(EngineSetupTest, OfflineRunFailsDownloadsAtOnceAndReadsUnreachable) {
  Options options;
  options.headless = true;
  options.offline = true;
  options.dataDir =
      (std::filesystem::temp_directory_path() / ("vantorra-offline-" + std::to_string(::getpid()))).string();
  {
    auto engine = CreateEngine(options, RunMode::Headless);
    engine->log().SetStderr(false);
    EXPECT_FALSE(Net::IsReachable());
    std::optional<DownloadResult> got;
    // Names under .invalid never resolve, so a failed lookup would be an error too; the check for
    // "offline" below tells the two apart. The callback fills got within two steps.
    Net::GetText("https://example.invalid/ads2018/allcomman.xml", [&](const DownloadResult& r) { got = r; });
    engine->Step(1.f / 60);
    engine->Step(1.f / 60);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_NE(got->error.find("offline"), std::string::npos);
  }
  std::filesystem::remove_all(*options.dataDir);
}

TEST_F(ScenarioRunnerTest, KeyboardCommandsDriveTheMenuAndWaitsHaveALimit) {
  const int code =
      Run("setstring IsGotWelcomeGift true\n"  // a later launch: no gift before the menu
          "load Splash\n"
          "wait-scene Menu 3\n"  // the SDK starts and the start ad loads first
          "setstring isFirstTime true\n"
          "load Menu\n"
          "frames 2\n"
          "focus up\nfocus up\nfocus up\n"
          "press\n"
          "frames 1\n"
          "state Menu/MenuCanvas/LevelSelection\n"
          "back\n"
          "state Menu/ExitCanvas/ExitPopUp/ExitInNoNet\n"
          "wait-active Menu/MenuCanvas/SelectMultiLevel 0.5\n");
  EXPECT_EQ(code, ScenarioRunner::kScriptError);
  EXPECT_NE(err_.str().find("test.script:15: 'Menu/MenuCanvas/SelectMultiLevel' was not reached in time"),
            std::string::npos)
      << err_.str();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0]["active"]);  // the top button is single player
  EXPECT_TRUE(lines[1]["active"]);
  // A missing scene name, an unknown direction and a negative time limit are all script errors.
  EXPECT_EQ(Run("wait-scene\n"), ScenarioRunner::kScriptError);
  EXPECT_EQ(Run("focus sideways\n"), ScenarioRunner::kScriptError);
  EXPECT_EQ(Run("wait-scene Menu -1\n"), ScenarioRunner::kScriptError);
}

}  // namespace
}  // namespace vt::app
