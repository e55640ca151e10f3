// Opening addresses and reachability: only web and store addresses reach the
// opener, as one argument and without a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/net.h"
#include "platform/net/network.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Checks what Net::OpenURL lets through, how it starts the opener and how reachability is
// reported. The fixture's constructor adds a Network subsystem to the engine and keeps a plain
// pointer to it. Tests call the static Net functions and use that pointer to change settings or
// read the recorded addresses, so both sides must act on the same Network. Settings have to be in
// place before the Net call that depends on them.
class OpenUrlTest : public EngineFixture {
 protected:
  OpenUrlTest() { network_ = &engine().AddSubsystem<Network>(engine()); }
  Network* network_ = nullptr;
};

TEST_F(OpenUrlTest, WebAndStoreAddressesAreAccepted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://example.com/page?x=1", "https://example.com/page?x=1"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://Example.com/", "HTTPS://Example.com/"},
      {"market://details?id=com.vantorra.bus", "https://play.google.com/store/apps/details?id=com.vantorra.bus"},
      {"market://search?q=pub:Vantorra", "https://play.google.com/store/search?q=pub:Vantorra"},
  };
  for (auto& [url, opened] : cases) {
    SCOPED_TRACE(url);
    network_->ClearOpenedUrls();
    EXPECT_TRUE(Net::OpenURL(url));
    EXPECT_EQ(network_->openedUrls(), std::vector<std::string>{opened});
  }
}

TEST_F(OpenUrlTest, EveryOtherAddressIsRefusedWithALogLine) {
  const std::vector<std::string> refused = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "JavaScript:alert(1)",
      "data:text/html,<script>alert(1)</script>",
      "intent://scan/#Intent;scheme=zxing;end",
      "ftp://example.com/file",
      "example.com/page",
      "-https://example.com",
      "https://",
      "https:///path",
      "https:example.com",
      "https://exa mple.com",
      "https://example.com/\n--new-window",
      std::string("https://example.com/\x07"),
      "market:",
      "market://",
      "",
      // Characters a shell acts on, or that an address carries only percent-encoded.
      "https://example.com/$(reboot)",
      "https://example.com/`reboot`",
      "https://example.com/a;reboot",
      "https://example.com/a|reboot",
      "https://example.com/'a'",
      "https://example.com/a>out",
      "https://example.com/\"a\"",
      "https://example.com/a\\b",
      "market://details?id=a;reboot",
      "https://ex\xc3\xa4mple.com/",
  };
  for (auto& url : refused) {
    SCOPED_TRACE(url);
    // A fresh capture for each address, so that a line logged for an earlier one cannot satisfy
    // the check.
    LogCapture log;
    EXPECT_FALSE(Net::OpenURL(url));
    EXPECT_TRUE(log.Contains("Net: refused to open"));
  }
  // The list is not cleared inside the loop, so one check here covers every address above.
  EXPECT_TRUE(network_->openedUrls().empty());
}

// In the opener command, sh takes the word after its script as $0, here the output file, and the
// address added behind it as $1.
TEST_F(OpenUrlTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  const fs::path dir = fs::temp_directory_path() / ("vt_net_open_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "argument";
  const fs::path pwned = dir / "pwned";
  // A program that a shell would start from "&program" in the address.
  const fs::path mark = dir / "mark";
  {
    std::ofstream script(mark);
    script << "#!/bin/sh\ntouch " << pwned.string() << "\n";
  }
  // Without the execute bit a shell could not start the program, and the missing "pwned" file
  // would prove nothing.
  fs::permissions(mark, fs::perms::owner_all);
  // The recorder script quotes its argument, so anything the address does to a
  // shell would come from how it was started.
  network_->settings().opener = {"sh", "-c", "printf '%s' \"$1\" > \"$0\"", out.string()};
  // In a shell, each & would end a command and * would expand to file names; passed as one
  // argument, all of them arrive unchanged.
  const std::string url = "https://example.com/?a=1&" + mark.string() + "&b=*";

  ASSERT_TRUE(Net::OpenURL(url));
  std::string got;
  // The opener runs as its own process, so its file may be missing or half written at first.
  // Reading goes on until the full length has arrived, or for 10000 tries at least 1 ms apart,
  // about ten seconds or more.
  for (int i = 0; i < 10000 && got.size() < url.size(); ++i) {
    Frames(1);  // also reaps the finished opener
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    got = ss.str();
  }
  EXPECT_EQ(got, url);
  EXPECT_FALSE(fs::exists(pwned));
  fs::remove_all(dir);
}

TEST_F(OpenUrlTest, MissingOpenerIsALoggedFailure) {
  network_->settings().opener = {"vantorra-no-such-opener"};
  LogCapture log;
  EXPECT_FALSE(Net::OpenURL("https://example.com"));
  // The address itself is acceptable, so the message differs from the "refused to open" of a
  // rejected one.
  EXPECT_TRUE(log.Contains("Net: could not open"));
}

TEST_F(OpenUrlTest, ReachabilitySettingDecidesInHeadlessRuns) {
  network_->settings().reachabilityMode = ReachabilityMode::Setting;
  network_->settings().reachable = false;
  EXPECT_FALSE(Net::IsReachable());
  EXPECT_EQ(Net::internetReachability(), Reachability::NotReachable);
  // Changed after the first queries, so the answer has to follow the setting as it stands at each
  // call.
  network_->settings().reachable = true;
  EXPECT_TRUE(Net::IsReachable());
  EXPECT_EQ(Net::internetReachability(), Reachability::ViaLocalAreaNetwork);
}

}  // namespace
}  // namespace vt::test
