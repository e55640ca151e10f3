/*
 * Runs RunAdSimulation on edited copies of the sample common configuration and checks its exit
 * code and printed report. Sample loads the XML and swaps one piece of text, Simulate writes the
 * result to a new file in a per-process folder and captures both output streams, and Run::Total
 * picks figures out of the report. The first test compares totals between spacing settings and
 * within a one-network rotation. The second expects code 2 and a stated reason for input that
 * cannot be used.
 */
#include "app/ad_simulation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace vt::app {
namespace {

namespace fs = std::filesystem;

// The sample common configuration with every `from` replaced.
std::string Sample(const std::string& from = "", const std::string& to = "") {
  std::ifstream in(std::string(VT_TEST_SOURCE_DIR) + "/../assets/config/allcomman.xml");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  if (from.empty()) return s;
  EXPECT_NE(s.find(from), std::string::npos) << from;
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // matched again and the loop ends.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

class AdSimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vt-adsim-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Run {
    int code = 0;
    std::string out, err;
    // A figure of the "total" block: the number after `label`.
    int Total(const std::string& label) const {
      // Cutting the report at the total header keeps a session block with the same label from
      // matching first. A missing header or label gives -1, which no real count can equal.
      const size_t at = out.find("\ntotal:");
      std::smatch m;
      const std::string block = at == std::string::npos ? "" : out.substr(at);
      if (!std::regex_search(block, m, std::regex(label + " (\\d+)"))) return -1;
      return std::stoi(m[1]);
    }
  };

  Run Simulate(const std::string& config, int sessions = 1, unsigned long long seed = 5) {
    const fs::path file = dir_ / ("config" + std::to_string(++files_) + ".xml");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // simulation opens the file.
    std::ofstream(file) << config;
    Options o;
    o.simulateAds = file.string();
    o.sessions = sessions;
    o.seed = seed;
    std::ostringstream out, err;
    Run r;
    r.code = RunAdSimulation(o, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  fs::path dir_;
  int files_ = 0;
};

TEST_F(AdSimulationTest, SpacingAndRotationChangeTheTotalsAsTheyShould) {
  const Run none = Simulate(Sample("Addelay=\"90\"", "Addelay=\"0\""), 2);
  const Run long_ = Simulate(Sample("Addelay=\"90\"", "Addelay=\"600\""), 2);
  ASSERT_EQ(none.code, 0) << none.err;
  ASSERT_EQ(long_.code, 0) << long_.err;
  // The same scripted play asks for the same shows; the spacing decides how many go through.
  const int asked = none.Total("interstitials shown") + none.Total("refused by spacing");
  // Two missing labels would add up to -2 and fail here, instead of letting the equal sums below
  // pass on nothing.
  EXPECT_GT(asked, 2);
  EXPECT_EQ(long_.Total("interstitials shown") + long_.Total("refused by spacing"), asked);
  EXPECT_EQ(none.Total("refused by spacing"), 0);
  EXPECT_EQ(none.Total("interstitials shown"), asked);
  EXPECT_GT(long_.Total("refused by spacing"), 0);
  EXPECT_LT(long_.Total("interstitials shown"), none.Total("interstitials shown"));
  // One network in the rotation takes every show.
  const Run one = Simulate(Sample("RotationType=\"1_2_3\"", "RotationType=\"0_2\""));
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(one.Total("2 Heron Exchange"), one.Total("interstitials shown"));
  EXPECT_EQ(one.Total("1 Kestrel Ads"), 0);
  EXPECT_EQ(one.Total("3 Osprey Media"), 0);
  // Each session prints its own block, and the seed fixes the figures.
  EXPECT_NE(none.out.find("session 2:"), std::string::npos);
  // Both reports are compared from the end of the first line on. The offset comes from none.out
  // and cuts both texts, so it relies on their first lines being equally long.
  EXPECT_EQ(Simulate(Sample("Addelay=\"90\"", "Addelay=\"0\""), 2).out.substr(none.out.find('\n')),
            none.out.substr(none.out.find('\n')));
}

TEST_F(AdSimulationTest, MalformedConfigurationIsRefusedWithItsReason) {
  struct Case {
    std::string config;
    std::string reason;
  };
  const Case cases[] = {
      {Sample().substr(0, 200), "does not parse"},
      {Sample("GameData", "Games"), "GameData"},
      {Sample("Addelay=\"90\"", "Addelay=\"-5\""), "reading stopped at Addelay/Addelay"},
      {Sample("RotationType=\"1_2_3\"", "RotationType=\"1__3\""), "reading stopped at AdType/RotationType"},
  };
  for (const Case& c : cases) {
    const Run r = Simulate(c.config);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // No file was written under this name, so the failure comes from reading and not from parsing.
  Options o;
  o.simulateAds = (dir_ / "missing.xml").string();
  std::ostringstream out, err;
  EXPECT_EQ(RunAdSimulation(o, out, err), 2);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace vt::app
