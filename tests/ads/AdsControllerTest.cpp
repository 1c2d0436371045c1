// The ad scheduler through the test world: the first-run schedule, the slot rule and vetoes, the
// fallback chain and the retry of failed loads, with the test ad networks behind it.
#include <gtest/gtest.h>

#include <limits>

#include "ads/AdsController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "sdk/VideoAds.h"
#include "tests/ads/AdsWorld.h"

using Ads::AdsController;
using adtest::AdsWorld;

namespace {
// Looks at root objects only, in both the active and the kept scene, so an object that outlives
// scene loads is still found. An object already marked for destruction is left out, and a scene
// that is null is skipped.
int CountObjects(const std::string& name) {
    int n = 0;
    for (engine::Scene* scene : {engine::World::Get().activeScene(), engine::World::Get().keptScene()})
        if (scene)
            for (auto& root : scene->roots())
                if (root->name() == name && !root->pendingDestroy()) ++n;
    return n;
}
}  // namespace

// The schedule has three stretches after the first run: -1 (no ads yet), then twice the base
// interval, then the base interval itself. The elapsed time is read from the local date, which
// SetLocal moves while the manual clock stands still.
TEST(AdsScheduleTest, GraceThenDoubledThenBaseIntervalCountedFromTheFirstRequest) {
    AdsWorld w;
    AdsController::Init();
    EXPECT_FALSE(engine::Preferences::HasKey(AdsController::firstRunData)) << "Init itself stores nothing";
    // This call is what stores the first-run date, so it has to come between the check that
    // nothing is stored and the check of the stored text.
    EXPECT_EQ(AdsController::CurrentDelay(), -1);
    EXPECT_EQ(engine::Preferences::GetString(AdsController::firstRunData), "12/24/2026 10:00:00 AM");

    struct Case {
        int64_t elapsed;
        float base;
        int delay;
    };
    // The edges belong to the later stretch: 299 s gives -1, 300 s gives 2 * 60 = 120, and 900 s
    // gives 60. A base of 60.9 gives 120, not 121, so the fraction is dropped before the doubling.
    // A clock set back by a day (-86400) counts as grace.
    for (Case c : {Case{299, 60, -1}, Case{300, 60, 120}, Case{899, 60, 120}, Case{900, 60, 60}, Case{100000, 60, 60},
                   Case{300, 60.9f, 120}, Case{900, 60.9f, 60}, Case{-86400, 60, -1}}) {
        AdsController::setDelayBetweenInterestitial(c.base);
        // Each case is measured from the same fixed start, so the elapsed times do not add up from
        // one case to the next.
        w.SetLocal(engine::AddSeconds({2026, 12, 24, 10, 0, 0}, c.elapsed));
        EXPECT_EQ(AdsController::CurrentDelay(), c.delay) << c.elapsed << " s after the first run, base " << c.base;
    }
    EXPECT_EQ(engine::Preferences::GetString(AdsController::firstRunData), "12/24/2026 10:00:00 AM")
        << "a readable first run is never written again, not even with the clock set back";
}

// The stored form puts the month first, so 24/12 names a month 24, and 2/30 is well formed but
// names a day that does not exist. Both have to be refused like plain garbage, after which the
// current date is stored in their place.
TEST(AdsScheduleTest, AnUnreadableFirstRunIsOverwrittenWithNowAndGraceStartsAgain) {
    AdsWorld w;
    AdsController::Init();
    for (const char* stored : {"garbage", "24/12/2026 10:00:00", "2/30/2026 1:00:00 PM", ""}) {
        engine::Preferences::SetString(AdsController::firstRunData, stored);
        // Set again in each pass, so the date written is the same whichever text was stored
        // before.
        w.SetLocal({2027, 1, 2, 15, 4, 5});
        EXPECT_EQ(AdsController::CurrentDelay(), -1) << stored;
        EXPECT_EQ(engine::Preferences::GetString(AdsController::firstRunData), "1/2/2027 3:04:05 PM") << stored;
    }
}

// Two waits must both be over: the grace period, counted in local time from the stored first run,
// and the interval, counted from Init. Jump moves both at once, because the local time follows the
// manual clock.
TEST(AdsScheduleTest, ALaterLaunchWithinGraceShowsNothing) {
    AdsWorld w;
    w.FirstRunAgo(200);
    AdsController::Init();
    w.Jump(90);  // interval passed since Init, but 290 s after the first run
    EXPECT_FALSE(AdsController::TryShowInterstitial());
    AdsController::ShowBanner();
    EXPECT_TRUE(w.strip.empty());
    EXPECT_TRUE(AdsController::bannerViews().empty());
    w.Jump(40);  // 330 s after the first run: the doubled interval, 130 s since Init
    EXPECT_TRUE(AdsController::TryShowInterstitial());
}

// With every network kind failing, a granted slot ends in the own promotion, so promotionsStarted
// tells whether a slot was really used.
TEST(AdsScheduleTest, SlotsComeOneIntervalApartAndAVetoDoesNotUseOne) {
    AdsWorld w(AdsWorld::Everything(adtest::Fail()));  // nothing ever fills
    w.FirstRunAgo(100000);
    AdsController::Init();
    w.Jump(59);
    EXPECT_FALSE(AdsController::TryShowInterstitial()) << "not before one interval after Init";
    w.Jump(1);

    static bool allow = false;
    // The plus turns the lambda into a plain function pointer, which can be compared, so the same
    // entry can be added twice and removed again. Such a lambda captures nothing, which is why the
    // flag it reads is static.
    auto veto = +[] { return allow; };
    AdsController::AddCheckShowAds(veto);
    EXPECT_FALSE(AdsController::TryShowInterstitial());
    AdsController::AddCheckShowAds(veto);
    AdsController::DelCheckShowAds(veto);
    EXPECT_FALSE(AdsController::TryShowInterstitial()) << "only the first of two equal entries goes";
    // Removes the second entry. The flag is still false, so the next call succeeds only because no
    // veto is left in the list.
    AdsController::DelCheckShowAds(veto);

    EXPECT_TRUE(AdsController::TryShowInterstitial()) << "the vetoed calls left the slot unused; nothing ready: own promotion";
    EXPECT_EQ(w.promotionsStarted, 1);
    EXPECT_FALSE(AdsController::TryShowInterstitial()) << "an immediate second slot";
    // 59.5 s and then 0.5 s add up to exactly one interval of 60 s, counted from the slot just
    // used. The slot is open at the full interval, not only after it.
    w.Jump(59.5);
    EXPECT_FALSE(AdsController::TryShowInterstitial());
    w.Jump(0.5);
    EXPECT_TRUE(AdsController::TryShowInterstitial());
}

// The interval loses its fraction before it is judged, so 0.9 becomes 0 and switches ads off just
// as 0 does.
TEST(AdsScheduleTest, AServerIntervalOfZeroSwitchesEveryAdOff) {
    AdsWorld w;
    w.FirstRunAgo(100000);
    AdsController::Init();
    for (float interval : {0.0f, 0.9f}) {
        AdsController::setDelayBetweenInterestitial(interval);
        for (int i = 0; i < 2; ++i) {
            // Far longer than any normal interval, so a refusal cannot come from a slot that is
            // not yet due.
            w.Jump(1000);
            EXPECT_FALSE(AdsController::TryShowInterstitial()) << interval;
            AdsController::ShowBanner();
        }
    }
    EXPECT_TRUE(w.strip.empty());
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "show"), 0);
    EXPECT_EQ(AdsWorld::Count("video", "video", "show"), 0);
    EXPECT_EQ(w.promotionsStarted, 0);
}

TEST(AdsChainTest, ALoadedInterstitialIsShownAndTheNextOneRequestedAtOnce) {
    AdsWorld w;
    w.FirstRunAgo(100000);
    AdsController::Init();
    int opened = 0, closed = 0;
    AdsController::OnShowInterstitial.AddListener([&] { ++opened; });
    AdsController::OnCloseInterstitial.AddListener([&] { ++closed; });
    // One jump does two things: it makes the first slot due, and its frame delivers the result of
    // the load that Init started, which takes 1 s.
    w.Jump(60);
    ASSERT_TRUE(AdsController::interstitial()->IsLoaded());
    // Kept to compare with what the controller holds after the show. The controller puts a new
    // interstitial in its place at once, while this one is still on screen.
    auto shown = AdsController::interstitial();
    w.world.ClearLogs();
    EXPECT_TRUE(AdsController::TryShowInterstitial());
    EXPECT_NE(AdsController::interstitial(), shown);
    // One load comes from Init and the second from the show itself.
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "load"), 2);
    EXPECT_EQ(w.Logged("!RequestInterstitial"), 1);
    EXPECT_EQ(opened, 0) << "events come in a later frame";
    w.world.Step();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w.strip.empty()) << "a network interstitial leaves the banner alone";

    w.world.StepSeconds(3.1);
    engine::GameObject* close = sdk::AdNetwork::VisibleCloseButton();
    ASSERT_NE(close, nullptr);
    engine::test::GameWorld& g = w.game;
    g.TapAt(close->transform()->position());
    // Frames have to run for the tap to be handled and for the close to reach its listeners.
    w.world.Step(2);
    EXPECT_EQ(closed, 1) << "the replaced interstitial still reports its close";
    EXPECT_EQ(sdk::AdNetwork::VisibleCloseButton(), nullptr);
}

// Only the interstitial kind fails here, so the chain moves on to its second link, the video, and
// must stop there without starting the own promotion.
TEST(AdsChainTest, WithoutAnInterstitialAReadyVideoHidesBannersAndPromotionAndShowsTheBannerAfter) {
    sdk::AdNetworkSettings settings = AdsWorld::Everything(adtest::Fill());
    settings.interstitial = adtest::Fail();
    AdsWorld w(settings);
    w.FirstRunAgo(100000);
    // Init takes the subscribers it finds and ties them to the video's start, so one added later
    // does not hear it. A network interstitial's show does reach a listener added after Init, as
    // the test above relies on.
    int heardBefore = 0, heardAfter = 0;
    AdsController::OnShowInterstitial.AddListener([&] { ++heardBefore; });
    AdsController::Init();
    AdsController::OnShowInterstitial.AddListener([&] { ++heardAfter; });
    w.Jump(60);
    ASSERT_TRUE(sdk::Advertisement::IsReady());
    // Stands for a promotion left on screen. It is found by its tag, not its name, and has to be
    // gone once the video starts.
    engine::GameObject::Create("promotion on screen")->SetTag("InterstitialBanner");

    EXPECT_TRUE(AdsController::TryShowInterstitial());
    EXPECT_EQ(AdsWorld::Count("video", "video", "show"), 1);
    EXPECT_EQ(w.strip, std::vector<std::string>{"hide"});
    EXPECT_EQ(w.promotionsStarted, 0);
    EXPECT_EQ(heardBefore, 1) << "the video's start is heard by the subscribers Init found";
    EXPECT_EQ(heardAfter, 0) << "and only by them";
    w.world.Step();
    EXPECT_EQ(CountObjects("promotion on screen"), 0);

    w.world.StepSeconds(3.1);
    engine::GameObject* skip = sdk::AdNetwork::VisibleCloseButton();
    ASSERT_NE(skip, nullptr);
    // Cleared so that the line counts below cover only what closing the video causes.
    w.world.ClearLogs();
    w.game.TapAt(skip->transform()->position());
    w.world.Step(2);
    EXPECT_EQ(w.Logged("The ad was skipped before reaching the end."), 1);
    EXPECT_EQ(w.Logged("!!show banner"), 1) << "the closed video asks for the banner again";
    EXPECT_EQ(w.strip.back(), "show");
}

// The last link of the chain: neither the interstitial nor the video has filled, so the promotion
// prefab that AdsWorld registers is put on screen.
TEST(AdsChainTest, WithNothingReadyTheOwnPromotionIsShownAndRecorded) {
    AdsWorld w(AdsWorld::Everything(adtest::Fail()));
    w.FirstRunAgo(100000);
    AdsController::Init();
    w.Jump(60);
    EXPECT_TRUE(AdsController::TryShowInterstitial());
    EXPECT_EQ(w.promotionsStarted, 1);
    EXPECT_EQ(w.Logged("!ads unity interstit. not loaded"), 1);
    EXPECT_EQ(AdsWorld::Count("own", "interstitial", "show"), 1);
    engine::GameObject* promotion = engine::GameObject::FindWithTag("InterstitialBanner");
    ASSERT_NE(promotion, nullptr);
    // Destroying the object is what closes the promotion. The close is recorded when the object
    // goes, so a frame has to run first.
    engine::GameObject::Destroy(promotion);
    w.world.Step();
    EXPECT_EQ(AdsWorld::Count("own", "interstitial", "closed"), 1);
}

// Counted from Init, the loads start at about 0, 91, 182 and 273 s: each fails after 1 s of
// latency and the 90 s wait starts at the failure. The checks fall at about 89.1, 91.6, 183.6 and
// 275.6 s, just around those moments. No first run is set back, so the retries also work during
// the grace period.
TEST(AdsRetryTest, AnOnlineFailureIsRetriedEvery90SecondsUntilALoadSucceeds) {
    sdk::AdNetworkSettings settings = AdsWorld::Everything(adtest::Fail());
    AdsWorld w(settings);
    AdsController::Init();
    w.world.StepSeconds(1.1);
    EXPECT_EQ(w.Logged("!Request Interstitial admob after 90 sec"), 1);
    EXPECT_EQ(CountObjects("RepeatRequestObj(Code)"), 1);
    w.world.StepSeconds(88);
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "load"), 1);
    w.world.StepSeconds(2.5);
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "load"), 2) << "requested again 90 s of game time later";
    w.world.StepSeconds(92);
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "load"), 3);
    EXPECT_EQ(CountObjects("RepeatRequestObj(Code)"), 1) << "one timer object, made once";

    // The third load has already failed by now, so the new settings first apply to the fourth.
    settings.interstitial = adtest::Fill();
    sdk::AdNetwork::SetSettings(settings);
    w.world.StepSeconds(92);  // the next retry loads
    EXPECT_TRUE(AdsController::interstitial()->IsLoaded());
    EXPECT_FALSE(AdsController::repeatRequest()->waiting()) << "a success stops the timer";
    // More than two retry periods, so a timer still running would show up as a fifth load.
    w.world.StepSeconds(200);
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "load"), 4);
}

// The networks are set to fill, so being offline is the only reason for the failure. 200 s would
// leave room for two retries if a timer had been armed.
TEST(AdsRetryTest, AnOfflineFailureArmsNothing) {
    AdsWorld w(AdsWorld::Everything(adtest::Fill(), /*online=*/false));
    AdsController::Init();
    w.world.StepSeconds(200);
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "failed"), 1);
    EXPECT_EQ(w.Logged("!Request Interstitial admob after"), 0);
    EXPECT_EQ(CountObjects("RepeatRequestObj(Code)"), 0);
    EXPECT_EQ(AdsWorld::Count("ads", "interstitial", "load"), 1);
}

TEST(AdsConfigTest, WithoutTheAdsAssetTheGamePlaysOnWithoutAds) {
    AdsWorld w;
    engine::Resources::SetRoot(w.world.dataDir());  // holds no "Ads"
    AdsController::Init();
    EXPECT_EQ(w.world.Count(engine::LogType::Error), 1);
    EXPECT_FALSE(AdsController::isIni());
    // Grace is over and the interval has passed, so the refusal below can only come from the
    // missing configuration.
    w.FirstRunAgo(100000);
    w.Jump(1000);
    EXPECT_FALSE(AdsController::TryShowInterstitial());
    AdsController::ShowBanner();
    AdsController::HideBanner();
    AdsController::showOurInterstitial();
    // The single entry comes from HideBanner, which still reaches the strip. ShowBanner and
    // showOurInterstitial leave no trace.
    EXPECT_EQ(w.strip, std::vector<std::string>{"hide"});
    EXPECT_EQ(sdk::AdNetwork::recorded().size(), 0u);
    EXPECT_EQ(w.world.Count(engine::LogType::Error), 1) << "one error line in all";
}

// Numbers past any clock, from the configuration (delayAdsFirst 1e30) or the promotion server
// (an interval of 2^63 - 1 s), are held at a bound: converted as they were, 1e30 became the most
// negative integer, so the grace period was over at once, and the sanitizers stopped the game.
TEST(AdsScheduleTest, IntervalsBeyondAnyClockAreHeldAtABound) {
    AdsWorld w;
    w.FirstRunAgo(100000);
    AdsController::Init();
    // The first run is 100000 s ago, far past the usual grace period, so -1 here means the huge
    // value was held as a very long grace.
    AdsController::config()->delayAdsFirst = 1e30f;
    EXPECT_EQ(AdsController::CurrentDelay(), -1);
    // A grace of 0 and a hugely negative delayOneDay put the run past both early stretches, so the
    // interval comes back without being doubled.
    AdsController::config()->delayAdsFirst = 0;
    AdsController::config()->delayOneDay = -1e30f;
    // The first value has no exact float form and becomes 2^63, one more than a signed 64-bit
    // integer can hold.
    for (float interval : {9223372036854775807.f, 1e30f, std::numeric_limits<float>::infinity()}) {
        AdsController::setDelayBetweenInterestitial(interval);
        EXPECT_EQ(AdsController::CurrentDelay(), std::numeric_limits<int>::max()) << interval;
    }
    AdsController::setDelayBetweenInterestitial(-1e30f);
    EXPECT_LT(AdsController::CurrentDelay(), 1);
    // NaN fails every ordered comparison, so a clamp made of comparisons alone would let it
    // through. It has to give 0, which switches ads off, as the refused call below shows.
    AdsController::setDelayBetweenInterestitial(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(AdsController::CurrentDelay(), 0);
    w.Jump(1000);
    EXPECT_FALSE(AdsController::TryShowInterstitial());
}
