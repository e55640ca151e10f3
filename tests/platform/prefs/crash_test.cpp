// A process killed while it writes leaves a store that opens, passes its
// integrity check and holds every frame it committed, plus at most the frame
// it was committing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "prefs_test_util.h"

namespace vt {
namespace {

constexpr int kCounters = 8;

std::string CounterKey(int i) { return "counter" + std::to_string(i); }

// The child: continue from the stored frame, one commit per frame, and report
// each committed frame on `report`. Never returns.
[[noreturn]] void WriteFramesForever(const std::filesystem::path& file, int report) {
  Engine engine;
  engine.log().SetStderr(false);
  engine.AddSubsystem<PrefStore>(file);
  for (int frame = PlayerPrefs::GetInt(CounterKey(0)) + 1; frame < 10'000'000; ++frame) {
    for (int i = 0; i < kCounters; ++i) PlayerPrefs::SetInt(CounterKey(i), frame);
    PlayerPrefs::SetString("label", "frame " + std::to_string(frame) + std::string(frame % 3000, '.'));
    engine.Step(1.f / 60.f);
    if (write(report, &frame, sizeof frame) != sizeof frame) _exit(2);
  }
  _exit(0);
}

using CrashTest = test::PrefsFixture;

TEST_F(CrashTest, KilledWriterLeavesAConsistentPrefixOfItsFrames) {
  std::mt19937 rng(12345);
  int expectedAtLeast = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteFramesForever(File(), fds[1]);
    }
    close(fds[1]);

    // Let it commit a while, then kill it at an arbitrary moment.
    int last = 0, frame = 0, seen = 0;
    const int target = 50 + static_cast<int>(rng() % 100);
    while (seen < target && read(fds[0], &frame, sizeof frame) == sizeof frame) {
      last = frame;
      ++seen;
    }
    usleep(rng() % 3000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (read(fds[0], &frame, sizeof frame) == sizeof frame) last = frame;
    close(fds[0]);
    ASSERT_GT(last, expectedAtLeast);

    {
      test::RawDb raw(File());
      ASSERT_EQ(raw.Query("PRAGMA integrity_check"), "ok");
    }
    LogCapture log;
    PrefStore store(File());
    ASSERT_TRUE(store.persistent());
    EXPECT_FALSE(store.movedAside());
    const int stored = store.GetInt(CounterKey(0));
    EXPECT_GE(stored, last);
    EXPECT_LE(stored, last + 1);
    for (int i = 1; i < kCounters; ++i) EXPECT_EQ(store.GetInt(CounterKey(i)), stored) << CounterKey(i);
    EXPECT_EQ(store.GetString("label"), "frame " + std::to_string(stored) + std::string(stored % 3000, '.'));
    expectedAtLeast = stored;
  }
}

}  // namespace
}  // namespace vt
