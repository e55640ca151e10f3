/*
 * Plays rewarded videos through the static VideoAds calls and checks what comes back, reading the
 * state behind them with VideoAdNetwork::Of(engine()). A Show starts a countdown in real time, and
 * its result reaches the callback from the frame loop, so a test must step Frames or Seconds
 * before it looks at the results. The id, the playing video and its pending callback belong to the
 * engine: replacing engine_ gives a test a network that is not initialised and has nothing
 * playing.
 */
#include "platform/adnet/video_ad_network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using ::testing::ElementsAre;

class VideoAdNetworkTest : public test::EngineFixture {
 protected:
  VideoAdNetwork& Network() { return VideoAdNetwork::Of(engine()); }
  // Shows a video and records the names of the results it reports.
  void Show(std::vector<std::string>& results, const Object* owner = nullptr) {
    // The callback holds results by reference, so the vector must live as long as frames can still
    // deliver a result. With a null owner the callback is tied to no object's life.
    VideoAds::Show(
        "rewardedVideo", [&results](VideoResult r) { results.push_back(VideoResultName(r)); }, owner);
  }
};

TEST_F(VideoAdNetworkTest, InitialisesOnlyWithADecimalGameId) {
  struct Case {
    const char* id;
    bool ok;
  };
  for (const Case& c : {Case{"1234567", true}, Case{"0012345", true}, Case{"", false}, Case{"12a4567", false},
                        Case{"-123456", false}, Case{" 1234567", false}}) {
    // Each id needs a fresh engine, because an id accepted in an earlier round would stay in force
    // and hide a refusal.
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    LogCapture log;
    EXPECT_FALSE(VideoAds::IsReady("rewardedVideo")) << c.id;
    VideoAds::Initialize(c.id);
    EXPECT_EQ(VideoAds::isInitialized(), c.ok) << c.id;
    EXPECT_EQ(VideoAds::IsReady("rewardedVideo"), c.ok) << c.id;
    EXPECT_EQ(log.Contains("not initialised"), !c.ok) << c.id;
  }
  // The last id of the loop was refused, so this engine still accepts a first valid one. The
  // second call then changes nothing.
  VideoAds::Initialize("7654321");
  VideoAds::Initialize("1111111");
  EXPECT_EQ(Network().gameId(), "7654321");
}

TEST_F(VideoAdNetworkTest, EveryResultArrivesOnceAfterItsDurationInRealTime) {
  for (VideoResult scripted : {VideoResult::Finished, VideoResult::Skipped, VideoResult::Failed}) {
    engine_ = std::make_unique<Engine>();
    engine_->log().SetStderr(false);
    Network().settings().result = scripted;
    Network().settings().duration = 3.f;
    VideoAds::Initialize("1234567");
    // If the countdown used scaled time, it would stand still here and no result would come.
    Time::SetTimeScale(0);  // the revive page stops the game while the video plays

    std::vector<std::string> results;
    Show(results);
    EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));  // one video at a time
    EXPECT_EQ(Network().showing(), "rewardedVideo");
    Seconds(2.9f);
    EXPECT_TRUE(results.empty());
    // 3 - 2.9 leaves 0.1 s; the tolerance covers time moving in whole frames. The next 0.2 s
    // carries it past the end.
    EXPECT_NEAR(Network().remaining(), 0.1f, 0.02f);
    Seconds(0.2f);
    EXPECT_THAT(results, ElementsAre(VideoResultName(scripted)));
    Seconds(5);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(Network().showing());
    EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
    EXPECT_THAT(Network().shown(), ElementsAre("rewardedVideo"));
  }
}

TEST_F(VideoAdNetworkTest, ResultNamesAndTheirParse) {
  EXPECT_STREQ(VideoResultName(VideoResult::Finished), "Finished");
  EXPECT_STREQ(VideoResultName(VideoResult::Skipped), "Skipped");
  EXPECT_STREQ(VideoResultName(VideoResult::Failed), "Failed");
  EXPECT_EQ(ParseVideoResult("finished"), VideoResult::Finished);
  EXPECT_EQ(ParseVideoResult("SKIPPED"), VideoResult::Skipped);
  EXPECT_EQ(ParseVideoResult("Failed"), VideoResult::Failed);
  EXPECT_EQ(ParseVideoResult("none"), std::nullopt);
  EXPECT_EQ(ParseVideoResult(""), std::nullopt);
}

TEST_F(VideoAdNetworkTest, ShowWithoutAReadyVideoFailsAtTheNextFrameAndIsNotCounted) {
  std::vector<std::string> results;
  // Both refusals, first for the missing id and then for ready being false, take the same path: a
  // Failed result held until the next frame.
  Show(results);  // not initialised
  VideoAds::Initialize("1234567");
  Network().settings().ready = false;
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
  Show(results);
  EXPECT_TRUE(results.empty());  // never inside Show
  Frames(1);
  EXPECT_THAT(results, ElementsAre("Failed", "Failed"));
  // shown() lists videos that really started, so refused calls leave no entry.
  EXPECT_TRUE(Network().shown().empty());

  Network().settings().ready = true;
  Network().settings().duration = 1;
  Show(results);
  // The refused second call must not disturb the first: its Failed comes at the next frame, while
  // the playing video still ends as Finished after its 1 s.
  Show(results);  // while one plays
  Frames(1);
  EXPECT_THAT(results, ElementsAre("Failed", "Failed", "Failed"));
  Seconds(1.5f);
  EXPECT_THAT(results, ElementsAre("Failed", "Failed", "Failed", "Finished"));
  EXPECT_THAT(Network().shown(), ElementsAre("rewardedVideo"));
}

TEST_F(VideoAdNetworkTest, SkipEndsThePlayingVideoAsSkipped) {
  VideoAds::Initialize("1234567");
  Network().settings().duration = 30;
  std::vector<std::string> results;
  Show(results);
  Seconds(1);
  Network().Skip();
  // With nothing playing any more, a second Skip must not queue another result.
  Network().Skip();
  EXPECT_FALSE(Network().showing());
  Frames(1);
  EXPECT_THAT(results, ElementsAre("Skipped"));
  // 1 + 40 s goes well past the 30 s duration, so a countdown left running after the skip would
  // show up as a second result.
  Seconds(40);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(VideoAdNetworkTest, CallbackOfADestroyedOwnerIsDropped) {
  VideoAds::Initialize("1234567");
  Network().settings().duration = 1;
  GameObject* page = GameObject::Create("RevivePage");
  std::vector<std::string> results;
  Show(results, page);
  // The page goes while its video plays. Only the callback is lost: the video still runs out,
  // counts as shown and frees the network for the next one.
  GameObject::Destroy(page);
  Seconds(2);
  EXPECT_TRUE(results.empty());
  EXPECT_THAT(Network().shown(), ElementsAre("rewardedVideo"));
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
}

TEST_F(VideoAdNetworkTest, CallbackRunsOnTheMainThreadAtTheStartOfAFrame) {
  VideoAds::Initialize("1234567");
  // Even a video that is due at once must wait for a later frame, so callers can finish their own
  // work after Show before the callback runs.
  Network().settings().duration = 0;
  std::vector<std::thread::id> threads;
  std::vector<long long> frames;
  VideoAds::Show("rewardedVideo", [&](VideoResult) {
    threads.push_back(std::this_thread::get_id());
    frames.push_back(Time::frameCount());
  });
  const long long shownAt = Time::frameCount();
  EXPECT_TRUE(threads.empty());
  Frames(3);
  EXPECT_THAT(threads, ElementsAre(std::this_thread::get_id()));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_GT(frames[0], shownAt);
}

TEST_F(VideoAdNetworkTest, PlayingVideoEndsWithTheEngine) {
  VideoAds::Initialize("1234567");
  std::vector<std::string> results;
  Show(results);
  // Destroying the engine in mid-play must drop the callback, and the new engine must not take it
  // over.
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  engine_->log().SetStderr(false);
  Seconds(10);
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace vt
