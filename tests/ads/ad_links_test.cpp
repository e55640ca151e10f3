// Every address the ad layer opens goes through the engine's safe opener:
// hostile links from a configuration document are refused with a log line,
// the makers' pages come from the settings.
#include "ads/ad_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_config_settings.h"
#include "ads/ad_manager.h"
#include "ads/config_document.h"
#include "platform/core/game_object.h"
#include "platform/java/web_view_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

// Gives each test an ad manager together with the places where its effects show: the addresses the
// network layer opened and the shares the web view received.
class AdLinksTest : public test::EngineFixture {
 protected:
  // The ad manager comes last, after the settings, and its share link already holds the setting
  // when a test body starts, before any frame has run.
  AdLinksTest()
      : settings_(engine().AddSubsystem<AdConfigSettings>()),
        net_(Network::Of(engine())),
        web_(WebViewDesktop::Install(engine())) {
    engine().AddSubsystem<PrefStore>();
    ads_ = GameObject::Create("ads")->AddComponent<AdManager>();
  }

  // A complete common document with the given share link and more-games links.
  static std::string Document(const std::string& share, const std::vector<std::string>& links) {
    // Links are numbered from 1 and paired with an image: {A, B} gives mgLinkto1=A and
    // mgLinkto2=B. They go in unescaped, so a link holding a quote, an ampersand or a less-than
    // sign would break the document.
    std::string mg = "<moregames";
    for (size_t i = 0; i < links.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      mg += " mgImgLink" + n + "=\"https://img.example/" + n + ".png\" mgLinkto" + n + "=\"" + links[i] + "\"";
    }
    return "<GameData><AdType RotationType=\"1\" RotationRewardType=\"1\"/><Desc RateDesc=\"r\" ShareDesc=\"s\"/>"
           "<Addelay lcaddelay=\"1\" lfaddelay=\"1\" prelfdelay=\"1\" upldelay=\"1\" Addelay=\"30\"/>"
           "<shareLink urlFB=\"" +
           share + "\"/><AdIn pages=\"1_0_0_4_0_6\"/>" + mg + "/></GameData>";
  }

  AdConfigSettings& settings_;
  Network& net_;
  WebViewDesktop& web_;
  AdManager* ads_ = nullptr;
};

TEST_F(AdLinksTest, TheShareLinkStartsFromTheSettingAndReachesTheShareFlow) {
  EXPECT_EQ(ads_->ShareUrl, "https://vantorra.example/share");
  ads_->FacebookShare(0);
  // One call must both hand the link to the share flow and open it, so both records are compared
  // whole.
  EXPECT_EQ(web_.shares(), std::vector<std::string>{"FBShare(\"https://vantorra.example/share\")"});
  EXPECT_EQ(net_.openedUrls(), std::vector<std::string>{"https://vantorra.example/share"});
}

TEST_F(AdLinksTest, HostileAddressesFromADocumentAreRefusedWithALogLine) {
  const std::vector<std::string> hostile = {
      "file:///etc/passwd",
      "javascript:alert(document.cookie)",
      "https://games.example/$(reboot)",
      "https://games.example/a;reboot",
      "https://games.example/`reboot`",
      "https://games.example/a|sh",
  };
  for (const std::string& link : hostile) {
    SCOPED_TRACE(link);
    // The ad manager and the network serve all rounds, so the opened addresses are emptied to let
    // each round expect exactly one.
    net_.ClearOpenedUrls();
    ASSERT_TRUE(ApplyCommonDocument(Document(link, {"https://games.example/ok", link}), *ads_).complete);
    // The document reader stores the link as it stands and still reports a complete reading; the
    // refusal happens only when the link is about to be opened.
    ASSERT_EQ(ads_->ShareUrl, link);
    LogCapture log;
    ads_->FacebookShare(0);
    EXPECT_TRUE(log.Contains("AdManager: the share link is not opened"));
    // The good link from the same document still opens, so a refusal concerns one link and not the
    // whole list.
    EXPECT_TRUE(OpenAdLink(ads_->MgLinkToList[0], "more-games link 1"));
    EXPECT_FALSE(OpenAdLink(ads_->MgLinkToList[1], "more-games link 2"));
    EXPECT_TRUE(log.Contains("AdManager: the more-games link 2 is not opened"));
    EXPECT_EQ(net_.openedUrls(), std::vector<std::string>{"https://games.example/ok"});
  }
  // The shares are not cleared between rounds, so this one check covers all six links.
  EXPECT_TRUE(web_.shares().empty()) << "no hostile share link reached the share flow";
}

TEST_F(AdLinksTest, SocialPagesComeFromTheSettingsAndMarkTheirNetworkOnceOpened) {
  // Only two pages are replaced; Facebook and Instagram keep the addresses the settings start
  // with.
  settings_.youtubeChannel = "https://video.example/c/vantorra";
  settings_.twitterPage = "javascript:alert(1)";
  PlayerPrefs::SetInt(pref_key::money, 1000);
  ads_->FBLike(100);
  ads_->YoutubeSubscribe(0);
  LogCapture log;
  ads_->TwitterFollow(100);
  ads_->InstagramFollow(0);
  // Coins and marks are checked after 2.5 seconds, which leaves room for work that ends some time
  // after the page was opened.
  Seconds(2.5f);
  // 1000 plus 100 for Facebook; YouTube and Instagram were called with 0, and the 100 for Twitter
  // is not paid.
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::money), 1100) << "the refused page earns nothing";
  EXPECT_EQ(net_.openedUrls(),
            (std::vector<std::string>{"https://vantorra.example/social/facebook", "https://video.example/c/vantorra",
                                      "https://vantorra.example/social/instagram"}));
  EXPECT_TRUE(log.Contains("AdManager: the Twitter page is not opened"));
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::FacebookUsed, "false"), "true");
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::YoutubeUsed, "false"), "true");
  // The default given here is "false", so the check holds whether the key is absent or stored as
  // "false".
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::TwitterUsed, "false"), "false") << "a refused page was never opened";
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::InstagramUsed, "false"), "true");
}

}  // namespace
}  // namespace vt
