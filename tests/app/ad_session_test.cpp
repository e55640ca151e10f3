// Scripted headless sessions against a configuration host on loopback
// (HTTPS, with a certificate made for the test): what the served document
// says about the rotation, the spacing, the delays and the page switches is
// what the player meets, in order; a broken answer leaves the session as the
// creation values make it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "support/shared_state.h"
#include "support/tls_server.h"

namespace vt::app {
namespace {

using test::TlsServer;

// Builds a complete common document around the four values the tests vary. The other delays stay
// at 1. Rotation and pages are lists joined by underscores, as in 2_0_3.
std::string Common(const std::string& rotation, const std::string& spacing, const std::string& lcDelay,
                   const std::string& pages) {
  return "<GameData><AdType RotationType=\"" + rotation +
         "\" RotationRewardType=\"1_2_3\"/>"
         "<Desc RateDesc=\"r\" ShareDesc=\"s\"/><Addelay lcaddelay=\"" +
         lcDelay + "\" lfaddelay=\"1\" prelfdelay=\"1\" upldelay=\"1\" Addelay=\"" + spacing +
         "\"/><shareLink urlFB=\"https://vantorra.example/share\"/><AdIn pages=\"" + pages + "\"/></GameData>";
}

// Runs whole headless sessions with one fixed script and reduces their output to a list of ad
// events. The category document is the same bare one each time, so differences between sessions
// come from answer_, the host and the trusted certificate.
class AdSessionTest : public ::testing::Test {
 protected:
  AdSessionTest()
      : server_([this](TlsServer::Connection& c) {
          if (c.path == "/ads2018/Racing.xml")
            c.Send(TlsServer::Answer(200, "<games/>"));
          else if (c.path == "/ads2018/allcomman.xml")
            answer_(c);
          else
            c.Send(TlsServer::Answer(404, ""));
        }) {}

  // The session's ad events in order: a page's report by its page type,
  // "show N" for an interstitial of network N, "refused" for the spacing.
  // `trust` names the certificate file downloads trust, the server's when empty.
  std::vector<std::string> Session(bool withHost, const std::string& trust = {}) {
    // Several sessions run in one process, so state left by the one before is cleared first.
    test::ResetSharedState();
    // The fixture's address and a running number keep the folders of successive sessions apart, so
    // no session reads the saves of another. Removing the folder first also clears one left by an
    // earlier process.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vantorra_ad_session_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                      std::to_string(runs_++));
    std::filesystem::remove_all(dir);
    std::vector<std::string> args = {"--headless", "--autopilot",
                                     "--data-dir", dir.string(),
                                     "--script",   std::string(VT_TEST_SOURCE_DIR) + "/app/ad_session.script"};
    if (withHost)
      args.insert(args.end(),
                  {"--config-host", server_.Origin(), "--ca-file", trust.empty() ? server_.caFile() : trust});
    const ParseResult parsed = ParseCommandLine(args);
    // A non-fatal check, because the fatal kind can't be used in a function that returns a value.
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(parsed.options, out, err), 0) << err.str();
    std::filesystem::remove_all(dir);
    std::vector<std::string> events;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json j = nlohmann::json::parse(line);
      // Output is one JSON object per line; those whose log field is not this marker carry no log
      // lines to search.
      if (j.value("log", "") != "-----") continue;
      for (const std::string l : j["lines"]) {
        const std::string page = "RunActions pageType=", shown = "Interstitial shown: network ";
        // Takes the text between the marker and the next space, so "RunActions pageType=LC "
        // followed by more text gives "LC".
        if (auto at = l.find(page); at != std::string::npos)
          events.push_back(l.substr(at + page.size(), l.find(' ', at + page.size()) - at - page.size()));
        else if (auto s = l.find(shown); s != std::string::npos)
          events.push_back("show " + l.substr(s + shown.size(), 1));
        else if (l.find("Wait for addelay") != std::string::npos)
          events.push_back("refused");
        else if (l.find("Ads Not Activated") != std::string::npos)
          events.push_back("not activated");
      }
    }
    return events;
  }

  TlsServer server_;
  // Has to be set before a session with the host runs, since calling an empty function throws.
  std::function<void(TlsServer::Connection&)> answer_;
  int runs_ = 0;
};

TEST_F(AdSessionTest, ServedConfigurationsDecideWhatThePlayerMeets) {
  struct Case {
    const char* name;
    std::string document;
    std::vector<std::string> events;
  };
  // The fourth page entry decides about the level complete interstitial: 4 lets it come, 0 in the
  // third case keeps it away. With 2_0_3 the first level complete shows network 2, and the second
  // passes the 0 and shows 3. With 600 s of spacing the first is shown and the second, coming well
  // within that time, is refused.
  const std::vector<Case> cases = {
      {"rotation 2_0_3 with no spacing: network 2, then 3 past the empty slot",
       Common("2_0_3", "0", "1", "0_0_0_4_0_0"),
       {"Menu", "InGame", "LC", "show 2", "InGame", "LC", "show 3"}},
      {"ten minutes of spacing: the second level complete interstitial is refused",
       Common("3_1", "600", "1", "0_0_0_4_0_0"),
       {"Menu", "InGame", "LC", "show 3", "InGame", "LC", "refused"}},
      {"the level complete switch off: no interstitial",
       Common("1", "0", "1", "1_0_0_0_0_6"),
       {"Menu", "InGame", "LC", "InGame", "LC"}},
      {"an 8 s delay: the interstitial comes during the next race",
       Common("1_2", "0", "8", "0_0_0_4_0_0"),
       {"Menu", "InGame", "LC", "InGame", "show 1", "LC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer_ = [doc = c.document](TlsServer::Connection& conn) { conn.Send(TlsServer::Answer(200, doc)); };
    EXPECT_EQ(Session(true), c.events);
  }
}

TEST_F(AdSessionTest, BrokenAnswersLeaveTheCreationValues) {
  // Without a host argument the session runs on the creation values, and its events are what each
  // fault below must reproduce exactly.
  const std::vector<std::string> baseline = Session(false);
  // Fatal, because the next check reads the fourth event.
  ASSERT_GE(baseline.size(), 6u);
  EXPECT_EQ(baseline[3], "show 1") << "the creation rotation starts on network 1";
  // Rotation 3 with no spacing differs from the creation values, so a document applied by mistake
  // would show network 3 where the baseline has 1.
  const std::string doc = Common("3", "0", "1", "0_0_0_4_0_0");
  const std::vector<std::pair<const char*, std::function<void(TlsServer::Connection&)>>> faults = {
      {"server error", [doc](TlsServer::Connection& c) { c.Send(TlsServer::Answer(500, doc)); }},
      {"body cut short",
       [doc](TlsServer::Connection& c) {
         // Announces the full length but sends the first 90 bytes.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(doc.size()) + "\r\n\r\n" + doc.substr(0, 90));
       }},
      {"redirect to file:",
       [](TlsServer::Connection& c) {
         c.Send("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
       }},
      {"wrong root", [](TlsServer::Connection& c) { c.Send(TlsServer::Answer(200, "<games/>")); }},
  };
  for (const auto& [name, answer] : faults) {
    SCOPED_TRACE(name);
    answer_ = answer;
    EXPECT_EQ(Session(true), baseline);
  }
  // A host whose certificate is not the one trusted.
  const TlsServer stranger([](TlsServer::Connection&) {});
  answer_ = [doc](TlsServer::Connection& c) { c.Send(TlsServer::Answer(200, doc)); };
  EXPECT_EQ(Session(true, stranger.caFile()), baseline) << "bad certificate";
}

}  // namespace
}  // namespace vt::app
