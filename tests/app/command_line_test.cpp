// The command line and the scenario runner refuse bad input clearly: flags
// a run cannot use, scripts that are not small text files, bytes that must
// not reach the terminal raw, a data folder that another copy holds.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/data_folder_claim.h"
#include "app/engine_setup.h"
#include "app/race_run.h"
#include "app/scenario_runner.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

// Covers both spellings of a value, `--level=3` and `--seed 9`, then flags that are refused
// because of their value or the flags beside them. A good line leaves `error` empty, and
// `--multiplayer` without `--race` is enough here to set startRace.
TEST(CommandLineFlagsTest, ValuesAfterAnEqualsSignAndFlagsARunCannotUse) {
  auto r = ParseCommandLine({"--level=3", "--multiplayer", "--stake=1000", "--data-dir=d"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.level, 3);
  EXPECT_EQ(r.options.stake, 1000);
  EXPECT_EQ(*r.options.dataDir, "d");
  EXPECT_TRUE(r.options.startRace);
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options.startRace);
  EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
  EXPECT_FALSE(VersionText().empty());
  EXPECT_EQ(ParseCommandLine({"--headless", "--replay", "r.vtr"}).options.replay, "r.vtr");
  auto sim = ParseCommandLine({"--simulate-ads", "c.xml", "--sessions=7", "--seed", "9"});
  ASSERT_EQ(sim.error, "");
  EXPECT_EQ(*sim.options.simulateAds, "c.xml");
  EXPECT_EQ(sim.options.sessions, 7);

  // `says` is a fragment of the expected message, looked up with find, so the wording around it
  // may change without breaking the case.
  struct Bad {
    std::vector<std::string> args;
    const char* says;
  };
  for (const Bad& b :
       {Bad{{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window"},
        Bad{{"--race", "--screenshot", "a.png"}, "--screenshot needs the window"},
        Bad{{"--race", "--stake", "1000"}, "--stake needs --multiplayer"},
        Bad{{"--max-seconds", "5"}, "--max-seconds ends a --race run"},
        Bad{{"--headless", "--max-seconds", "5"}, "--max-seconds ends a --race run"},
        Bad{{"--headless=yes"}, "--headless takes no value"}, Bad{{"--level="}, "--level needs a level from 1 to 15"},
        Bad{{"--sessions", "4"}, "--sessions counts --simulate-ads sessions"},
        Bad{{"--replay", "r.vtr", "--race"}, "--replay plays the recorded race as it was"},
        Bad{{"--replay", "r.vtr", "--level", "2"}, "--replay plays the recorded race as it was"},
        Bad{{"--replay="}, "--replay needs a file name"},
        Bad{{"--simulate-ads", "c.xml", "--sessions", "0"}, "--sessions needs a count from 1 to 1000"}}) {
    EXPECT_NE(ParseCommandLine(b.args).error.find(b.says), std::string::npos) << b.args[0] << " " << b.says;
  }
}

// --window and --fullscreen settle the window's mode (the first launch's
// switch to full screen stays off); --window's size is optional.
TEST(CommandLineFlagsTest, WindowModeFlagsAndTheFrameRateBox) {
  // The size is checked by its width alone: 800x600 must give 800, and 1280 is what stays when no
  // size is given. In `--window --show-fps` the second word must be read as a flag and not as the
  // size. With `--fullscreen --window` the later flag decides.
  struct Case {
    std::vector<std::string> args;
    bool chosen, fullscreen;
    int width;
  } cases[] = {{{}, false, false, 1280},
               {{"--window"}, true, false, 1280},
               {{"--window", "800x600"}, true, false, 800},
               {{"--window=640x480", "--show-fps"}, true, false, 640},
               {{"--window", "--show-fps"}, true, false, 1280},
               {{"--fullscreen"}, true, true, 1280},
               {{"--fullscreen", "--window"}, true, false, 1280}};
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    ASSERT_EQ(r.error, "") << c.args.size();
    EXPECT_EQ(r.options.window.modeChosen, c.chosen) << c.args.size();
    EXPECT_EQ(r.options.window.fullscreen, c.fullscreen) << c.args.size();
    EXPECT_EQ(r.options.window.width, c.width) << c.args.size();
  }
  EXPECT_TRUE(ParseCommandLine({"--window", "--show-fps"}).options.window.showFps);
  EXPECT_FALSE(ParseCommandLine({}).options.window.showFps);
  // A word that starts like a size but lacks its height is an error, not a reason to fall back to
  // the default size.
  EXPECT_NE(ParseCommandLine({"--window", "12x"}).error.find("--window needs a size"), std::string::npos);
}

// Gives each test its own folder, named after the process id and the test, with the saved data in
// a subfolder of it. Leftovers under the same name are removed before the test starts.
class ScriptFileTest : public ::testing::Test {
 protected:
  ScriptFileTest() {
    dir_ = fs::temp_directory_path() / ("vantorra-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    options_.dataDir = (dir_ / "data").string();
  }
  ~ScriptFileTest() override { fs::remove_all(dir_); }
  // Each call builds a new engine over the same data folder and quits it before returning, so one
  // test can run several scripts in turn. out_ and err_ keep growing across calls, which is why a
  // test empties err_ before it looks for the next message.
  int RunFile(const std::string& path) {
    auto engine = CreateEngine(options_, RunMode::Headless);
    engine->log().SetStderr(false);
    ScenarioRunner runner(*engine, out_, err_);
    int code = runner.RunFile(path);
    engine->Quit();
    return code;
  }
  fs::path dir_;
  Options options_;
  std::ostringstream out_, err_;
};

// A run with no window leaves the first launch's switch to full screen for the first windowed one.
TEST_F(ScriptFileTest, AHeadlessRunKeepsTheFullScreenSwitchForTheWindow) {
  std::ofstream(dir_ / "wait.script") << "load Splash\nframes 1\nseconds 2\npref EnableFullScreen\n";
  ASSERT_EQ(RunFile((dir_ / "wait.script").string()), 0) << err_.str();
  EXPECT_NE(out_.str().find("\"exists\":false"), std::string::npos) << out_.str();
}

TEST_F(ScriptFileTest, AScriptMustBeASmallRegularFileWithShortLines) {
  EXPECT_EQ(RunFile(dir_.string()), ScenarioRunner::kScriptError);
  EXPECT_NE(err_.str().find("is not a regular file"), std::string::npos) << err_.str();
  err_.str("");
  // This device never reaches an end, so it has to be turned away by its file type; reading it
  // through to measure its size would not finish.
  EXPECT_EQ(RunFile("/dev/zero"), ScenarioRunner::kScriptError);
  EXPECT_NE(err_.str().find("is not a regular file"), std::string::npos) << err_.str();

  err_.str("");
  // 2 << 20 is 2,097,152 bytes. They are all '#', so the size is what must be reported.
  std::ofstream(dir_ / "big.script") << std::string(2 << 20, '#');
  EXPECT_EQ(RunFile((dir_ / "big.script").string()), ScenarioRunner::kScriptError);
  EXPECT_NE(err_.str().find("is larger than"), std::string::npos) << err_.str();

  // A long line of binary bytes: refused, quoted short and escaped.
  err_.str("");
  std::string line = "frames 1\nclick \x1b[31m\xff\xfe";
  line += std::string(100000, 'A');
  std::ofstream(dir_ / "long.script", std::ios::binary) << line << "\n";
  EXPECT_EQ(RunFile((dir_ / "long.script").string()), ScenarioRunner::kScriptError);
  const std::string err = err_.str();
  EXPECT_NE(err.find(":2: the line is longer than 4096 bytes"), std::string::npos) << err;
  EXPECT_NE(err.find("click \\x1b[31m\\xff\\xfe"), std::string::npos) << err;
  // The line holds over 100,000 bytes, so a message under 400 shows that the quote was cut.
  EXPECT_LT(err.size(), 400u);
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

TEST_F(ScriptFileTest, PrefPrintsAStringThatIsNotUtf8Escaped) {
  {
    // The name is stored by an engine of its own, which quits and goes out of scope before RunFile
    // creates the next one on the same folder. The script therefore reads a saved value.
    auto engine = CreateEngine(options_, RunMode::Headless);
    engine->log().SetStderr(false);
    PlayerPrefs::SetString("PlayerName", std::string("Ana\xff\xc3") + "\xa9");
    engine->Quit();
  }
  std::ofstream(dir_ / "pref.script") << "pref PlayerName\npref money\n";
  ASSERT_EQ(RunFile((dir_ / "pref.script").string()), 0) << err_.str();
  std::istringstream lines(out_.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The stray byte 0xff comes out as the four characters \xff, while the valid pair c3 a9 stays as
  // it is. Parsing the line also shows that it is proper JSON.
  EXPECT_EQ(nlohmann::json::parse(first)["string"], "Ana\\xff\xc3\xa9");
  EXPECT_EQ(nlohmann::json::parse(second)["exists"], false);
}

// A replay's recorded clicks may press a link button again: in a replay the
// address is recorded but never handed to the desktop's browser.
TEST_F(ScriptFileTest, AReplayInTheWindowHandsNoAddressToTheBrowser) {
  options_.headless = false;
  // The opener must be set in normal play and empty in a replay. OpenURL is called in the replay
  // pass alone, since with an opener set the test could start a real browser.
  for (bool replaying : {false, true}) {
    options_.replay = replaying ? std::optional<std::string>("shared.vtr") : std::nullopt;
    auto engine = CreateEngine(options_, RunMode::Windowed);
    engine->log().SetStderr(false);
    Network& net = Network::Of(*engine);
    EXPECT_EQ(net.settings().opener.empty(), replaying);
    if (replaying) {
      // Recorded only: nothing is started.
      EXPECT_TRUE(net.OpenURL("https://vantorra.example/share"));
      EXPECT_EQ(net.openedUrls().size(), 1u);
    }
    engine->Quit();
  }
}

TEST_F(ScriptFileTest, ZeroFramesRacesTheTrackAsBuiltWithoutAStep) {
  Options o = options_;
  o.race = true;
  // Zero is a limit in its own right and must not be taken as "no limit": the loop below has to
  // end with no frame counted.
  o.frames = 0;
  std::ostringstream out, err;
  RaceRun run(o, out, err);
  run.engine().log().SetStderr(false);
  while (run.Step()) {
  }
  EXPECT_EQ(run.Summary()["frames"], 0);
}

// A result that tests false means the folder was claimed; 2 is the exit code for a refusal. The
// lock object holds the claim, so `first` has to stay alive while the second claim is tried.
TEST_F(ScriptFileTest, ASecondCopyOnTheDataFolderAndAnUnusableDataDirExitWithCode2) {
  std::unique_ptr<DataFolderLock> first, second;
  std::ostringstream err;
  EXPECT_FALSE(ClaimDataFolder(options_, first, err));
  EXPECT_EQ(ClaimDataFolder(options_, second, err), 2);
  EXPECT_NE(err.str().find("another copy of the game is running on the data folder"), std::string::npos);
  // Dropping the locks frees the folder, and the next claim must then succeed within the same
  // process.
  first.reset();
  second.reset();
  EXPECT_FALSE(ClaimDataFolder(options_, first, err));

  // A plain file stands where the data folder should be, so the refusal must give that reason and
  // not blame another running copy.
  std::ofstream(dir_ / "a-file") << "x";
  Options onFile = options_;
  onFile.dataDir = (dir_ / "a-file").string();
  std::ostringstream fileErr;
  EXPECT_EQ(ClaimDataFolder(onFile, second, fileErr), 2);
  const std::string said = fileErr.str();
  EXPECT_NE(said.find("cannot hold the saved progress (not a folder)"), std::string::npos) << said;
  // Exactly one newline means that the problem is reported once, on a single line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace vt::app
