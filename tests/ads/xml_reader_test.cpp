// The configuration reader against a loopback HTTPS server with a
// certificate made for the test: served documents change the ad manager, and
// every broken answer, for either document and for every picture, ends in a
// log line within the download limits, keeps the ad manager's creation
// values, leaves picture slots empty and changes no saved value.
#include "ads/xml_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

#include "ads/ad_manager.h"
#include "platform/core/game_object.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "startup/notification_controller.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"
#include "support/test_payloads.h"
#include "support/tls_server.h"

namespace vt {
namespace {

using test::TlsServer;
using Answer = std::function<void(TlsServer::Connection&)>;

// Reads in binary mode, so the served bytes are the file's own. A file that can't be opened gives
// an empty string, not an error.
std::string ReadAsset(const std::string& rel) {
  std::ifstream in(std::string(VT_ASSETS_DIR) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Four bytes per pixel, all set to 200: a side of 4 takes 64 bytes.
std::string Png(int side) { return test::EncodePng(side, side, std::vector<std::uint8_t>(side * side * 4, 200)); }

// Captures by value, because the answer is sent later, when the arguments are gone.
Answer Serve(int status, const std::string& body, const std::string& headers = {}) {
  return [=](TlsServer::Connection& c) { c.Send(TlsServer::Answer(status, body, headers)); };
}

// Joins a real HTTPS server to the engine: tests fill a table of answers by path, Run performs a
// launch against it, and the checks look at the ad manager, the log, the server's hit counts and
// the saved values. A test changes the outcome through the routes, the network settings or the
// house-ad address before it calls Run.
class XMLReaderTest : public test::EngineFixture {
 protected:
  XMLReaderTest() : server_([this](TlsServer::Connection& c) { Respond(c); }) {
    prefs_ = &engine().AddSubsystem<PrefStore>();
    NetSettings s;
    s.reachable = true;
    s.caFile = server_.caFile();
    // Short limits keep the stalling answers quick. The test of broken answers builds its own time
    // bound on the 4 s total, so the two have to change together.
    s.connectTimeout = 2;
    s.totalTimeout = 4;
    s.lowSpeedLimit = 100;
    s.lowSpeedTime = 1;
    // 4096 pixels: the 4 by 4 pictures pass, and the 65 by 65 one, with 4225, is just over.
    s.maxImagePixels = 64 * 64;
    network_ = &engine().AddSubsystem<Network>(engine(), s);
    // A later launch: the gift given, the push set-up's first run done.
    PlayerPrefs::SetString(pref_key::IsGotWelcomeGift, "true");
    PlayerPrefs::SetString(NotificationController::kFirstTimeKey, "false");
    // A known balance among the saved values, so a launch that touched it would show in
    // SavedValues.
    PlayerPrefs::SetInt("money", 1234);
  }
  // The engine (and its downloads) goes before the server they talk to.
  ~XMLReaderTest() override { engine_.reset(); }

  // Replaces an earlier answer for the same path, which lets one test run many launches with
  // different faults.
  void Route(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(answer);
  }
  void Respond(TlsServer::Connection& c) {
    Answer answer;
    {
      // The lock covers just the copy. The answer runs outside it, since some answers nap for 30 s
      // and would otherwise block Route and the other connections.
      std::lock_guard lock(mutex_);
      auto it = routes_.find(c.path);
      if (it != routes_.end()) answer = it->second;
    }
    if (answer)
      answer(c);
    else
      c.Send(TlsServer::Answer(404, ""));
  }

  // The ad manager's object with its reader (a new launch), run until the
  // documents, the picture chain and the house-ad picture are all handled.
  AdManager* Run(const std::string& houseAd = {}) {
    // A second launch in the same test must not meet the first one's ad manager, so the old object
    // is destroyed and a frame runs before the new one is created.
    if (AdManager* old = AdManager::instance.get()) {
      GameObject::Destroy(old->gameObject());
      Frames(1);
    }
    GameObject* obj = GameObject::Create("ads");
    GameObject::DontDestroyOnLoad(obj);
    auto* ads = obj->AddComponent<AdManager>();
    // The host and the house-ad address are set before the reader is added, so its first requests
    // already use them.
    ads->SetConfigHost(server_.Origin());
    ads->RatingPopInLevels = {3};  // a scene value the common document would empty
    ads->MenuAdImgLink = houseAd;
    obj->AddComponent<NotificationController>();
    auto* reader = obj->AddComponent<XMLReader>();
    Frames(1);
    // Coroutines are looked up by name, so these strings have to follow the names used where the
    // coroutines are started. A name that no longer matches counts as not running, and Run would
    // return too early.
    const char* steps[] = {"LoadAllCommonXML", "LoadMenuAdXML", "DownloadImg", "LoadMenuAd"};
    auto running = [&] {
      for (const char* step : steps)
        if (reader->IsRunningCoroutine(step)) return true;
      return false;
    };
    // The sleep gives the sockets real time between frames. With at least 1 ms a round the loop
    // gives a stuck step 30 s or more, then ends and lets the check below fail instead of hanging.
    for (int i = 0; i < 30000 && running(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(running());
    return ads;
  }

  // What a launch may write: the launch counter.
  std::map<std::string, PrefStore::Value, std::less<>> SavedValues() const {
    // Works on a copy, so the store itself keeps its counter.
    auto values = prefs_->values();
    values.erase(pref_key::SessionCount);
    return values;
  }

  TlsServer server_;
  PrefStore* prefs_ = nullptr;
  Network* network_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, Answer> routes_;
};

// The paths as the reader requests them, odd spelling included; a route under another spelling
// would be answered with 404.
constexpr const char* kCommon = "/ads2018/allcomman.xml";
constexpr const char* kCategory = "/ads2018/Racing.xml";

TEST_F(XMLReaderTest, ServedDocumentsReachTheAdManager) {
  std::string doc = ReadAsset("config/allcomman.xml");
  // Guards the replacement below, which would throw on a position that was not found. The new
  // values differ from the creation values 90 and 1, 2, 3, so seeing them proves that the document
  // was applied.
  ASSERT_NE(doc.find("Addelay=\"90\""), std::string::npos);
  // The lengths are those of the replaced texts: 12 characters here and 20 for the rotation.
  doc.replace(doc.find("Addelay=\"90\""), 12, "Addelay=\"30\"");
  doc.replace(doc.find("RotationType=\"1_2_3\""), 20, "RotationType=\"0_0_2\"");
  Route(kCommon, Serve(200, doc));
  Route(kCategory, Serve(200, ReadAsset("config/Racing.xml")));
  LogCapture log;
  AdManager* ads = Run();
  EXPECT_EQ(server_.Hits(kCommon), 1);
  EXPECT_EQ(server_.Hits(kCategory), 1);
  EXPECT_EQ(ads->AdDelay, 30);
  EXPECT_EQ(ads->RotationAdsList, (std::vector<int>{0, 0, 2}));
  // The starting index passes the two empty slots and lands on the 2.
  EXPECT_EQ(ads->AdIndexAtRAdsList, 2);
  EXPECT_TRUE(log.Contains("Configuration: the common document is applied"));
  auto* notifications = NotificationController::instance.get();
  ASSERT_NE(notifications, nullptr);
  EXPECT_EQ(notifications->pushAppId, "vantorra-push-app");
  EXPECT_EQ(notifications->pushProjectId, "vantorra-push-project");
}

// Four picture addresses but three link entries: slots 0 and 1 share a.png, slot 2 takes b.png,
// and c.png in slot 3 lies past the last link. The list still has four slots, the last one empty,
// and the server sees one request for a.png and none for c.png.
TEST_F(XMLReaderTest, PicturesFillTheirSlotsOnceEach) {
  const std::string doc =
      "<GameData><AdType RotationType=\"1\" RotationRewardType=\"1\"/><Desc RateDesc=\"r\" "
      "ShareDesc=\"s\"/><Addelay lcaddelay=\"1\" lfaddelay=\"1\" prelfdelay=\"1\" upldelay=\"1\" "
      "Addelay=\"30\"/><shareLink urlFB=\"https://s.example/\"/><AdIn pages=\"1\"/><moregames "
      "mgImgLink1=\"" +
      server_.Url("/img/a.png") + "\" mgImgLink2=\"" + server_.Url("/img/a.png") + "\" mgImgLink3=\"" +
      server_.Url("/img/b.png") + "\" mgImgLink4=\"" + server_.Url("/img/c.png") +
      "\" mgLinkto1=\"https://g.example/1\" mgLinkto2=\"https://g.example/2\" "
      "mgLinkto3=\"https://g.example/3\"/></GameData>";
  Route(kCommon, Serve(200, doc));
  Route(kCategory, Serve(200, "<games/>"));
  for (const char* p : {"/img/a.png", "/img/b.png", "/img/c.png", "/img/house.png"}) Route(p, Serve(200, Png(4)));
  AdManager* ads = Run(server_.Url("/img/house.png"));
  ASSERT_EQ(ads->MgImgList.size(), 4u);
  EXPECT_NE(ads->MgImgList[0], nullptr);
  EXPECT_EQ(ads->MgImgList[1], ads->MgImgList[0]) << "a repeated address copies the earlier slot";
  EXPECT_NE(ads->MgImgList[2], nullptr);
  EXPECT_EQ(ads->MgImgList[3], nullptr) << "three link entries bound the chain";
  EXPECT_EQ(server_.Hits("/img/a.png"), 1);
  EXPECT_EQ(server_.Hits("/img/c.png"), 0);
  ASSERT_NE(ads->menuAdImg, nullptr);
  EXPECT_EQ(ads->menuAdImg->width, 4);
}

// One way for an answer to go wrong. The same entry is served for the documents and for the
// pictures, so it has to be broken as either.
struct Fault {
  const char* name;
  Answer answer;
  bool untrusted = false;  // the client trusts another certificate than the server's
};

std::vector<Fault> FaultTable(const TlsServer& server) {
  // Static, so the 64 MiB of zeros are compressed once however often the table is built.
  static const std::string bomb = test::GzipOfZeros(64u << 20);
  const std::string doc = ReadAsset("config/allcomman.xml");
  const std::string png = Png(4);
  // The first two answers carry the good document, so for the documents it is the status alone
  // that must lead to refusal.
  return {
      {"server error", Serve(500, doc)},
      {"not found", Serve(404, doc)},
      {"stall before the answer", [](TlsServer::Connection& c) { c.Nap(30); }},
      {"stall after the headers",
       [](TlsServer::Connection& c) {
         // The headers promise 5000 bytes and none follow; the nap of 30 s is far longer than the
         // 4 s total limit.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n");
         c.Nap(30);
       }},
      {"slow body",
       [](TlsServer::Connection& c) {
         // One byte every 0.2 s is about 5 bytes a second, well under the limit of 100. The
         // connection never falls silent, so a check for silence alone would not end it.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n");
         while (!c.stopping() && c.Send("<")) c.Nap(0.2);
       }},
      {"truncated body with a length",
       [doc](TlsServer::Connection& c) {
         // Announces the whole document but sends no more than its first 150 bytes.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(doc.size()) + "\r\n\r\n" + doc.substr(0, 150));
       }},
      {"truncated chunked body",
       [doc](TlsServer::Connection& c) {
         // The chunk itself is complete, hex 96 being 150 bytes, but the zero-length chunk that
         // ends a chunked body is missing.
         c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n96\r\n" + doc.substr(0, 150) + "\r\n");
       }},
      {"truncated body without a length",
       [doc, png](TlsServer::Connection& c) {
         // A body with neither a length nor chunks ends where the connection ends, so no header
         // tells that half is missing. The path decides which kind of file is cut in half.
         const std::string& body = c.path.find(".png") != std::string::npos ? png : doc;
         c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body.substr(0, body.size() / 2));
         c.Abort();
       }},
      {"oversized body with a length",
       [](TlsServer::Connection& c) {
         // Announces 100,000,000 bytes and sends 1 MiB of them, so the size can be refused from
         // the header.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
         c.Send(std::string(1 << 20, ' '));
       }},
      {"oversized body without a length",
       [](TlsServer::Connection& c) {
         c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
         // Hex 10000 is 65,536 bytes a chunk. No size is announced, so the client has to count
         // what arrives; the loop ends when a send fails or the server stops.
         const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
         while (!c.stopping() && c.Send(chunk)) {
         }
       }},
      {"compression bomb", Serve(200, bomb, "Content-Encoding: gzip\r\n")},
      {"redirect loop",
       [](TlsServer::Connection& c) {
         // Points back at the path just requested, so following it never reaches a body.
         c.Send("HTTP/1.1 302 Found\r\nLocation: " + c.path + "\r\nContent-Length: 0\r\n\r\n");
       }},
      {"redirect to plain http",
       [origin = server.Origin()](TlsServer::Connection& c) {
         std::string plain = origin;
         // Swaps the five letters of https for http; host, port and path stay as they are.
         plain.replace(0, 5, "http");
         c.Send("HTTP/1.1 302 Found\r\nLocation: " + plain + c.path + "\r\nContent-Length: 0\r\n\r\n");
       }},
      {"redirect to file:",
       [](TlsServer::Connection& c) {
         c.Send("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
       }},
      {"bad certificate", Serve(200, doc), true},
      {"not a picture nor a document", Serve(200, "just some text")},
      {"picture over the pixel cap", Serve(200, Png(65))},
  };
}

// Runs two launches per fault: first with both documents broken, then with good documents and
// broken pictures. The second shows that a failed picture costs its own slot and nothing else.
TEST_F(XMLReaderTest, EveryBrokenAnswerKeepsTheCreationValuesAndEmptySlots) {
  // A host with a certificate of its own, which the client does not trust.
  TlsServer stranger([this](TlsServer::Connection& c) { Respond(c); });
  const std::string trusted = network_->settings().caFile;
  // The download limits of the fixture, and what the slowest fault may take on top.
  const auto limit = std::chrono::seconds(4 + 3);

  for (const Fault& fault : FaultTable(server_)) {
    SCOPED_TRACE(fault.name);
    {
      // Both documents broken.
      network_->settings().caFile = fault.untrusted ? stranger.caFile() : trusted;
      // For the certificate fault the client now trusts the stranger's certificate while the
      // documents still come from server_, so both requests must fail.
      Route(kCommon, fault.answer);
      Route(kCategory, fault.answer);
      const auto before = SavedValues();
      LogCapture log;
      const auto start = std::chrono::steady_clock::now();
      AdManager* ads = Run();
      EXPECT_LT(std::chrono::steady_clock::now() - start, limit);
      // The common document may end in either of two messages, so their counts are added: one line
      // in total, neither silence nor both.
      EXPECT_EQ(log.Count("Configuration: the common document") + log.Count("Configuration: reading stopped"), 1);
      EXPECT_EQ(log.Count("Configuration: the category document"), 1);
      EXPECT_EQ(ads->AdDelay, 90);
      EXPECT_EQ(ads->RotationAdsList, (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(ads->AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
      // The file behind most faults holds the same 90 and 1, 2, 3 as the creation values, so those
      // checks can't tell an applied document from a refused one. This list can, since an applied
      // document would empty it.
      EXPECT_EQ(ads->RatingPopInLevels, std::vector<int>{3});
      EXPECT_EQ(ads->ShareUrl, "https://vantorra.example/share");
      EXPECT_TRUE(ads->RateDesc.empty());
      EXPECT_TRUE(ads->MgImgLinkList.empty());
      EXPECT_EQ(SavedValues(), before);
    }
    network_->settings().caFile = trusted;
    {
      // Good documents, broken pictures but for the one in slot 2; a bad
      // certificate is the picture host's.
      const TlsServer& pictures = fault.untrusted ? stranger : server_;
      std::string doc = ReadAsset("config/allcomman.xml");
      // Everything from the moregames element up to the closing root tag is replaced, so the
      // picture list holds just these two addresses.
      const size_t mg = doc.find("<moregames");
      doc.replace(mg, doc.find("</GameData>") - mg,
                  "<moregames mgImgLink1=\"" + pictures.Url("/img/bad.png") + "\" mgImgLink2=\"" +
                      server_.Url("/img/good.png") +
                      "\" mgLinkto1=\"https://g.example/1\" mgLinkto2=\"https://g.example/2\"/>");
      Route(kCommon, Serve(200, doc));
      Route(kCategory, Serve(200, "<games/>"));
      Route("/img/good.png", Serve(200, Png(4)));
      Route("/img/bad.png", fault.answer);
      Route("/img/house.png", fault.answer);
      const auto before = SavedValues();
      LogCapture log;
      const auto start = std::chrono::steady_clock::now();
      AdManager* ads = Run(pictures.Url("/img/house.png"));
      EXPECT_LT(std::chrono::steady_clock::now() - start, limit);
      EXPECT_TRUE(log.Contains("Configuration: the common document is applied"));
      ASSERT_EQ(ads->MgImgList.size(), 2u);
      EXPECT_EQ(ads->MgImgList[0], nullptr);
      ASSERT_NE(ads->MgImgList[1], nullptr) << "a broken picture does not stop the chain";
      EXPECT_EQ(ads->MgImgList[1]->width, 4);
      EXPECT_EQ(ads->menuAdImg, nullptr);
      // The log counts pictures from 1, so image 1 is slot 0.
      EXPECT_TRUE(log.Contains("Configuration: more-games image 1 not loaded"));
      EXPECT_TRUE(log.Contains("menuAd not loaded="));
      EXPECT_EQ(SavedValues(), before);
    }
  }
}

TEST_F(XMLReaderTest, ConfigurationAddressesAreHttpsOnly) {
  // The network would accept plain http here, so the refusal has to come from the reader itself.
  network_->settings().allowPlainHttp = true;
  LogCapture log;
  GameObject* obj = GameObject::Create("ads");
  auto* ads = obj->AddComponent<AdManager>();
  ads->SetConfigHost("http://127.0.0.1:" + std::to_string(server_.port()));
  obj->AddComponent<XMLReader>();
  Frames(30);
  EXPECT_TRUE(log.Contains("Configuration: the common document address is not https"));
  EXPECT_TRUE(log.Contains("Configuration: the category document address is not https"));
  // Refused before a download is started, not after one has failed.
  EXPECT_EQ(network_->pendingDownloads(), 0);
  EXPECT_EQ(ads->AdDelay, 90);
}

TEST_F(XMLReaderTest, OfflineRequestsNothing) {
  network_->settings().reachable = false;
  // The document is there to be fetched, so the zero hits below come from the reachability check
  // and not from a missing route.
  Route(kCommon, Serve(200, ReadAsset("config/allcomman.xml")));
  LogCapture log;
  AdManager* ads = Run();
  // One line for each of the two documents.
  EXPECT_EQ(log.Count("No Internet Connection to get XML data"), 2);
  EXPECT_EQ(server_.Hits(kCommon), 0);
  EXPECT_EQ(server_.Hits(kCategory), 0);
  EXPECT_EQ(ads->AdDelay, 90);
}

}  // namespace
}  // namespace vt
