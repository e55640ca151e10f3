#include "platform/prefs/data_folder.h"

#include <gtest/gtest.h>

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

TEST(SaturatingTest, SumsAndDifferencesStopAtTheInt32Limits) {
  struct Case {
    std::int32_t a, b, sum, difference;
  };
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
