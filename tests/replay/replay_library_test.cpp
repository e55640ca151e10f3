/*
 * Saves small made-up races into a temporary directory and checks what the library keeps: a
 * limited number of recent races and one best finish for each level. Only files on disk carry
 * state between the calls, so the tests also write broken or oversized files there directly.
 */
#include "replay/replay_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/random.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

class ReplayLibraryTest : public EngineFixture {
 protected:
  // The process id keeps test processes running side by side apart. Clearing first removes what an
  // earlier process with the same id may have left.
  ReplayLibraryTest() : dir_(fs::temp_directory_path() / ("vt-replay-library-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
  }
  ~ReplayLibraryTest() override { fs::remove_all(dir_); }

  static replay::Replay Run(int level, const char* outcome, double finish, bool single = true, int64_t at = 0) {
    replay::Replay r;
    r.level = level;
    r.singlePlayer = single;
    r.outcome = outcome;
    r.finishTime = finish;
    r.recordedAt = 1798000000 + at;
    // A real generator state is needed, because decoding refuses a replay whose random state is
    // not one.
    r.randomState = RandomGenerator(1).SaveState();
    replay::Frame f;
    f.dt = 1.f / 60;
    r.frames.assign(3, f);
    return r;
  }
  int RecentCount() const {
    int n = 0;
    // The directory must exist by now, or the iterator throws. Only names beginning with "race-"
    // are counted.
    for (auto& f : fs::directory_iterator(dir_))
      if (f.path().filename().string().rfind("race-", 0) == 0) ++n;
    return n;
  }

  fs::path dir_;
};

TEST_F(ReplayLibraryTest, KeepsTheNewestTwentyAndTheFastestFinishOfEachLevel) {
  replay::ReplayLibrary library(dir_);
  // 25 races, some in the same second; level 3's times go 90, 80, 85, ...
  fs::path first;
  for (int i = 0; i < 25; ++i) {
    // Times are 90 except 80 at i = 1 and 78 at i = 20. Dividing i by 2 gives neighbouring races
    // the same second, so they must still get separate files.
    fs::path f = library.Save(Run(3, "complete", 90 - (i == 1 ? 10 : 0) - (i == 20 ? 12 : 0), true, i / 2));
    ASSERT_FALSE(f.empty());
    if (i == 0) first = f;
  }
  EXPECT_EQ(RecentCount(), replay::ReplayLibrary::kRecentKept);
  EXPECT_FALSE(fs::exists(first)) << "the oldest go first";
  ASSERT_TRUE(library.Best(3));
  EXPECT_EQ(library.Best(3)->finishTime, 78);

  // Neither a loss, nor a multiplayer finish, nor a slower one, nor a tie becomes the best.
  library.Save(Run(3, "fail", 10));
  library.Save(Run(3, "complete", 20, false));
  library.Save(Run(3, "complete", 78));
  // -1 is below 78, so a comparison of times alone would wrongly take it.
  library.Save(Run(3, "none", -1));
  EXPECT_EQ(library.Best(3)->finishTime, 78);
  EXPECT_FALSE(library.Best(4));
  EXPECT_EQ(RecentCount(), replay::ReplayLibrary::kRecentKept);

  // A damaged best is no best: it is logged, shows no ghost, and the next finish takes its place.
  std::ofstream(library.BestFile(3), std::ios::binary) << "VTRP broken";
  EXPECT_FALSE(library.Best(3));
  // 99 is slower than the earlier 78 and wins only because the broken file counts for nothing.
  library.Save(Run(3, "complete", 99));
  ASSERT_TRUE(library.Best(3));
  EXPECT_EQ(library.Best(3)->finishTime, 99);
}

TEST_F(ReplayLibraryTest, LoadRefusesWhatIsNoReplayFileSayingWhy) {
  fs::create_directories(dir_);
  std::string why;
  EXPECT_FALSE(replay::ReplayLibrary::Load(dir_ / "missing.vtr", &why));
  EXPECT_EQ(why, "does not exist");
  EXPECT_FALSE(replay::ReplayLibrary::Load(dir_, &why));
  EXPECT_EQ(why, "is not a regular file");
  // One byte over the limit.
  std::ofstream(dir_ / "big.vtr", std::ios::binary) << std::string(replay::kMaxFileBytes + 1, 'x');
  EXPECT_FALSE(replay::ReplayLibrary::Load(dir_ / "big.vtr", &why));
  EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

}  // namespace
}  // namespace vt::test
