// The video-ad adapter over the test video network: the events around a shown video and a
// missing one, and the lines it logs.
#include <gtest/gtest.h>

#include "ads/unityAds.h"
#include "sdk/AdNetwork.h"
#include "sdk/VideoAds.h"
#include "tests/ads/AdsWorld.h"

namespace {
// The world comes first so that the networks are configured before the adapter starts. The
// listeners are added before ini, and the constructor then waits out the 1 s load, so each test
// begins with its video ready or failed.
struct Adapter {
    adtest::AdsWorld w;
    unityAds video;
    std::vector<std::string> events;
    explicit Adapter(bool fills) : w(adtest::AdsWorld::Everything(fills ? adtest::Fill() : adtest::Fail())) {
        video.androidId = "game-1";
        video.adNotShow.AddListener([this] { events.push_back("notShow"); });
        // The recorded text depends on whether a video is already running, so the event list also
        // proves the order of adShow and the show request.
        video.adShow.AddListener([this] {
            events.push_back(sdk::Advertisement::showing() ? "show after the request" : "show");
        });
        video.adClose.AddListener([this] { events.push_back("close"); });
        video.ini();
        w.world.StepSeconds(1.1);
    }
};
}  // namespace

TEST(unityAdsTest, ASkippedVideoLogsItsLineAndClosesOnce) {
    Adapter a(true);
    EXPECT_EQ(sdk::Advertisement::gameId(), "game-1");
    a.video.ShowDefaultAd();
    EXPECT_EQ(a.events, std::vector<std::string>{"show"}) << "adShow comes before the show request";
    EXPECT_EQ(a.w.Logged("!ads unity interstit. Show"), 1);
    a.w.world.StepSeconds(3.1);
    engine::GameObject* skip = sdk::AdNetwork::VisibleCloseButton();
    ASSERT_NE(skip, nullptr);
    // Copied before the first tap, because that tap closes the video and its button, and the
    // second tap needs the same place.
    const engine::Vector3 at = skip->transform()->position();
    a.w.game.TapAt(at);
    a.w.game.TapAt(at);  // a second tap where the button was
    a.w.world.StepSeconds(10);
    EXPECT_EQ(a.events, (std::vector<std::string>{"show", "close"}));
    EXPECT_EQ(a.w.world.Count(engine::LogType::Log, "The ad was skipped before reaching the end."), 1);
}

TEST(unityAdsTest, AVideoWatchedToItsEndReportsSuccess) {
    Adapter a(true);
    a.video.ShowDefaultAd();
    // Nobody taps here, so the video ends by itself just before the check and is reported as
    // finished, not skipped.
    a.w.world.StepSeconds(sdk::AdNetwork::kVideoLength + 0.5);
    EXPECT_EQ(a.events, (std::vector<std::string>{"show", "close"}));
    EXPECT_EQ(a.w.world.Count(engine::LogType::Log, "The ad was successfully shown."), 1);
}

TEST(unityAdsTest, NothingReadyRaisesNotShowOnceAndLogsAnError) {
    Adapter a(false);
    a.video.ShowDefaultAd();
    // A long wait, to show that the missing video is reported once and that neither a show nor a
    // close follows later.
    a.w.world.StepSeconds(30);
    EXPECT_EQ(a.events, std::vector<std::string>{"notShow"});
    EXPECT_EQ(a.w.world.Count(engine::LogType::Error, "!ads unity interstit. not loaded"), 1);
}

TEST(unityAdsTest, AFailedShowStillClosesAfterItsSubscribersRan) {
    Adapter a(true);
    // A subscriber of adShow takes the ready video first, so the adapter's own show fails.
    a.video.adShow.AddListener([] { sdk::Advertisement::Show({}); });
    // The fixture's listener was added first and records "show" while no video runs. The listener
    // above then uses up the video, and the adapter's own request, made after all of them, fails.
    a.video.ShowDefaultAd();
    // Two frames are far shorter than a video, so the close must come from the failed request and
    // not from the video the subscriber started.
    a.w.world.Step(2);
    EXPECT_EQ(a.events, (std::vector<std::string>{"show", "close"}));
    EXPECT_EQ(a.w.world.Count(engine::LogType::Error, "The ad failed to be shown."), 1);
}
