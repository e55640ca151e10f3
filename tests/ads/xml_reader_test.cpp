#include "ads/xml_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/net/loopback_server.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "startup/notification_controller.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

std::string ReadAsset(const std::string& rel) {
  std::ifstream in(std::string(VT_ASSETS_DIR) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class XMLReaderTest : public test::EngineFixture {
 protected:
  XMLReaderTest() {
    engine().AddSubsystem<PrefStore>();
    NetSettings s;
    s.allowPlainHttp = true;
    s.reachable = true;
    s.totalTimeout = 5;
    network_ = &engine().AddSubsystem<Network>(engine(), s);
    PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    server_.server().Get(R"(/ads2018/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++hits_[req.path];
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.first;
      res.set_content(it->second.second, "application/xml");
    });
  }
  // The engine (and its downloads) goes before the server they talk to.
  ~XMLReaderTest() override { engine_.reset(); }

  void Serve(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body)};
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

  // The ad manager's object with its reader, run until both documents are handled.
  AdManager* Run() {
    GameObject* obj = GameObject::Create("ads");
    GameObject::DontDestroyOnLoad(obj);
    auto* ads = obj->AddComponent<AdManager>();
    ads->SetConfigHost("http://127.0.0.1:" + std::to_string(server_.port()));
    notifications_ = obj->AddComponent<NotificationController>();
    auto* reader = obj->AddComponent<XMLReader>();
    Frames(1);
    for (int i = 0; i < 20000; ++i) {
      if (!reader->IsRunningCoroutine("LoadAllCommonXML") && !reader->IsRunningCoroutine("LoadMenuAdXML")) break;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(reader->IsRunningCoroutine("LoadAllCommonXML"));
    EXPECT_FALSE(reader->IsRunningCoroutine("LoadMenuAdXML"));
    return ads;
  }

  test::LoopbackServer server_;
  Network* network_ = nullptr;
  NotificationController* notifications_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> answers_;
  std::map<std::string, int> hits_;
};

TEST_F(XMLReaderTest, ServedDocumentsReachTheAdManager) {
  std::string doc = ReadAsset("config/allcomman.xml");
  ASSERT_NE(doc.find("Addelay=\"90\""), std::string::npos);
  doc.replace(doc.find("Addelay=\"90\""), 12, "Addelay=\"30\"");
  doc.replace(doc.find("RotationType=\"1_2_3\""), 20, "RotationType=\"0_0_2\"");
  Serve("/ads2018/allcomman.xml", 200, doc);
  Serve("/ads2018/Racing.xml", 200, ReadAsset("config/Racing.xml"));
  LogCapture log;
  AdManager* ads = Run();
  EXPECT_EQ(Hits("/ads2018/allcomman.xml"), 1);
  EXPECT_EQ(Hits("/ads2018/Racing.xml"), 1);
  EXPECT_EQ(ads->AdDelay, 30);
  EXPECT_EQ(ads->RotationAdsList, (std::vector<int>{0, 0, 2}));
  EXPECT_EQ(ads->AdIndexAtRAdsList, 2);
  EXPECT_TRUE(log.Contains("Configuration: the common document is applied"));
  EXPECT_EQ(notifications_->pushAppId, "vantorra-push-app");
  EXPECT_EQ(notifications_->pushProjectId, "vantorra-push-project");
}

TEST_F(XMLReaderTest, FailedDownloadsKeepTheCreationValues) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"server error", 500, "<GameData><AdType RotationType=\"2\" RotationRewardType=\"2\"/></GameData>"},
      {"not found", 404, ""},
      {"truncated", 200, ReadAsset("config/allcomman.xml").substr(0, 200)},
      {"wrong root", 200, "<games/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve("/ads2018/allcomman.xml", c.status, c.body);
    AdManager* ads = Run();
    EXPECT_EQ(ads->AdDelay, 90);
    EXPECT_EQ(ads->RotationAdsList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ads->AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
  }
}

TEST_F(XMLReaderTest, OfflineRequestsNothing) {
  network_->settings().reachable = false;
  Serve("/ads2018/allcomman.xml", 200, ReadAsset("config/allcomman.xml"));
  LogCapture log;
  AdManager* ads = Run();
  EXPECT_EQ(log.Count("No Internet Connection to get XML data"), 2);
  EXPECT_EQ(Hits("/ads2018/allcomman.xml"), 0);
  EXPECT_EQ(Hits("/ads2018/Racing.xml"), 0);
  EXPECT_EQ(ads->AdDelay, 90);
}

}  // namespace
}  // namespace vt
