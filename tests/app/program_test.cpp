// The two programs: vantorra runs everything without a window and loads no
// window, sound or text library; a run that needs the window goes to
// vantorra-window beside it, command line and all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/prefs/pref_store.h"
#include "state/pref_keys.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vt-program-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `program` with `args` (and `env` before it); its exit code, with its
  // standard error in `err`.
  int Run(const fs::path& program, const std::string& args, std::string& err, const std::string& env = "") {
    const fs::path errFile = dir_ / "stderr.txt";
    const std::string command =
        env + " '" + program.string() + "' " + args + " >/dev/null 2>'" + errFile.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(ProgramTest, AHeadlessRaceLoadsNoWindowLibrary) {
  std::string err;
  const std::string args =
      "--headless --race --level 1 --autopilot --offline --frames 1 --data-dir '" + (dir_ / "data").string() + "'";
  ASSERT_EQ(Run(VT_GAME_PATH, args, err, "LD_DEBUG=libs"), 0) << err;
  EXPECT_NE(err.find("libsqlite3"), std::string::npos) << "the loader's list of libraries was not seen";
  for (const char* library : {"libSDL2", "libepoxy", "libcurl", "libnotify"})
    EXPECT_EQ(err.find(library), std::string::npos) << library << " was loaded";
}

TEST_F(ProgramTest, AHeadlessRaceEndsWithItsProgressSavedAndItsFilesClosed) {
  // The program ends without taking the race's objects down one by one: what
  // lasts is still written, and the store closed (its journal folded in).
  std::string err;
  const fs::path data = dir_ / "data";
  ASSERT_EQ(
      Run(VT_GAME_PATH, "--headless --race --level 1 --autopilot --offline --data-dir '" + data.string() + "'", err), 0)
      << err;
  EXPECT_FALSE(fs::exists(data / "prefs.sqlite-wal"));
  EXPECT_TRUE(fs::exists(data / "replays" / "best-level-01.vtr"));
  PrefStore store(data / "prefs.sqlite");
  EXPECT_EQ(store.GetInt(pref_key::LEVELSUNLOCK, 0), 2);  // the race was won
  EXPECT_GT(store.GetInt(pref_key::money, 0), 0);
}

TEST_F(ProgramTest, AWindowedRunIsHandedToTheWindowProgram) {
  std::string err;
  const fs::path shot = dir_ / "shot.png";
  const std::string args = "--window 320x240 --frames 1 --offline --screenshot '" + shot.string() + "' --data-dir '" +
                           (dir_ / "data").string() + "'";
  // No X server: Mesa renders into SDL's offscreen window.
  const char* display = std::getenv("DISPLAY");
  const std::string env =
      std::string("SDL_AUDIODRIVER=dummy") + (display && *display ? "" : " SDL_VIDEODRIVER=offscreen");
  ASSERT_EQ(Run(VT_GAME_PATH, args, err, env), 0) << err;
  EXPECT_GT(fs::file_size(shot), 0u);
}

TEST_F(ProgramTest, AMissingWindowProgramIsAnError) {
  const fs::path alone = dir_ / "vantorra";
  fs::copy_file(VT_GAME_PATH, alone);
  fs::permissions(alone, fs::perms::owner_exec, fs::perm_options::add);
  std::string err;
  EXPECT_EQ(Run(alone, "--level 3 --data-dir '" + (dir_ / "data").string() + "'", err), 2);
  EXPECT_NE(err.find("the window program " + (dir_ / "vantorra-window").string() + " could not be started"),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "nothing of the run was claimed";
}

}  // namespace
}  // namespace vt::app
