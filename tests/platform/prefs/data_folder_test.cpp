/*
 * Checks where saved data goes, who may hold that folder, and 32-bit sums that clamp. The folder
 * test steers the lookup through HOME and XDG_DATA_HOME, which belong to the whole process, so
 * EnvVar objects put them back as their scopes close. The lock test relies on object lifetime
 * within one process, and on a pipe, a kill and a wait across two.
 */
#include "platform/prefs/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/prefs/saturating.h"
#include "prefs_test_util.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope, then restores it.
class EnvVar {
 public:
  EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The value is copied before setenv runs, since the pointer from getenv may go stale once the
    // environment changes. A variable that was unset leaves old_ empty, so the destructor unsets
    // it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolderTest, OverrideThenXdgDataHomeThenHomeAndTheFolderIsCreated) {
  test::ScratchDir dir;
  const fs::path home = dir / "home", xdg = dir / "xdg", flag = dir / "flag" / "deep";
  struct Case {
    const char* name;
    std::optional<fs::path> override;
    std::optional<std::string> xdgValue;
    fs::path expected;
  };
  const Case cases[] = {
      {"flag wins", flag, xdg.string(), flag},
      {"xdg", std::nullopt, xdg.string(), xdg / "vantorra"},
      {"empty flag is no flag", fs::path(), xdg.string(), xdg / "vantorra"},
      {"no xdg", std::nullopt, std::nullopt, home / ".local/share/vantorra"},
      {"relative xdg is ignored", std::nullopt, "relative/dir", home / ".local/share/vantorra"},
  };
  EnvVar homeVar("HOME", home.string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvVar xdgVar("XDG_DATA_HOME", c.xdgValue);
    EXPECT_EQ(DataFolder(c.override), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(PrefsFilePath(c.override), c.expected / "prefs.sqlite");
  }
}

// One game per folder: a second lock on a held folder is refused, and a
// process that dies, however it dies, leaves the folder free.
TEST(DataFolderLockTest, ASecondCopyIsRefusedUntilTheFirstEndsOrIsKilled) {
  test::ScratchDir dir;
  {
    DataFolderLock first(dir.path());
    EXPECT_EQ(first.status(), DataFolderLock::Status::Held);
    DataFolderLock second(dir.path());
    EXPECT_EQ(second.status(), DataFolderLock::Status::Taken);
  }
  // The unnamed lock ends with this statement, which leaves the folder free for the child below.
  EXPECT_EQ(DataFolderLock(dir.path()).status(), DataFolderLock::Status::Held);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock held(dir.path());
    char c = held.status() == DataFolderLock::Status::Held ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has tried the lock; without this the parent could ask first and find
  // the folder free.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(DataFolderLock(dir.path()).status(), DataFolderLock::Status::Taken);
  kill(child, SIGKILL);
  // The signal alone does not mean the child is gone, so wait for its end before asking for the
  // lock again.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(DataFolderLock(dir.path()).status(), DataFolderLock::Status::Held);
  close(ready[0]);
  close(ready[1]);

  DataFolderLock missing(dir.path() / "no" / "such");
  EXPECT_EQ(missing.status(), DataFolderLock::Status::Unwritable);
  EXPECT_FALSE(missing.error().empty());
}

TEST(SaturatingTest, SumsAndDifferencesStopAtTheInt32Limits) {
  struct Case {
    std::int32_t a, b, sum, difference;
  };
  // For instance 1 - INT_MIN would be 2147483649, two past INT_MAX, so it must stop at INT_MAX,
  // while 1 + INT_MIN fits and stays exact.
  const Case cases[] = {
      {500, 700, 1200, -200},
      {-5, 3, -2, -8},
      {INT_MAX, 1, INT_MAX, INT_MAX - 1},
      {INT_MAX, INT_MAX, INT_MAX, 0},
      {INT_MIN, -1, INT_MIN, INT_MIN + 1},
      {INT_MIN, INT_MIN, INT_MIN, 0},
      {1, INT_MIN, INT_MIN + 1, INT_MAX},
      {-2, INT_MAX, INT_MAX - 2, INT_MIN},
      {INT_MAX - 10, 10, INT_MAX, INT_MAX - 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
}

}  // namespace
}  // namespace vt
