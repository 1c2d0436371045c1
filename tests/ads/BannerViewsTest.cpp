// The banner half of the ad front end: one network view per slot width, loaded out of sight and
// shown once loaded, the maker's own banner in the strip until then; hiding; ShowBannerCntr.
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "ads/ShowBannerCntr.h"
#include "engine/core/GameObject.h"
#include "promotion/BannerController.h"
#include "scenes/Templates.h"
#include "scenes/Wiring.h"
#include "tests/ads/AdsWorld.h"

using Ads::AdsController;
using adtest::AdsWorld;

namespace {
using Strip = std::vector<std::string>;

// A world past the grace period with the SDK initialised.
struct Banners : AdsWorld {
    // The settings go to the base class first, because Init starts loading with whatever is set at
    // that moment. The log is cleared last, so the tests count only lines from their own calls.
    explicit Banners(sdk::AdKindSettings banner = adtest::Fill()) : AdsWorld(Settings(banner)) {
        FirstRunAgo(100000);
        AdsController::Init();
        world.ClearLogs();
    }
    // Static because it runs before the base class is built. Only the banner kind varies; the
    // other kinds fill.
    static sdk::AdNetworkSettings Settings(sdk::AdKindSettings banner) {
        sdk::AdNetworkSettings s = Everything(adtest::Fill());
        s.banner = banner;
        return s;
    }
    // Views are keyed by width alone. Asking for a width that was never requested throws instead
    // of adding an entry.
    const std::shared_ptr<sdk::BannerView>& view(int width) const { return AdsController::bannerViews().at(width)._bannerView; }
};
}  // namespace

// No first run is stored, so grace starts with this run. The canShowAds line gives the answer of
// the vetoes alone, which is why it reads True although the schedule still forbids ads.
TEST(BannerViewsTest, DuringGraceTheRequestIsLoggedAndNothingChanges) {
    AdsWorld w;
    AdsController::Init();
    AdsController::ShowBanner();
    EXPECT_EQ(w.Logged("!!show banner"), 1);
    EXPECT_EQ(w.Logged("!!canShowAds:True"), 1);
    EXPECT_TRUE(w.strip.empty()) << "nothing shown, and nothing shown earlier hidden";
    EXPECT_TRUE(AdsController::bannerViews().empty());
}

// A request goes through the same steps each time: hide the strip, find or make the view for the
// slot's width, then show that view if it has loaded or the own banner if it has not.
TEST(BannerViewsTest, TheOwnBannerFillsTheSlotUntilTheNetworkViewHasLoaded) {
    Banners w;
    AdsController::ShowBanner();
    EXPECT_EQ(w.strip, (Strip{"hide", "show"}));
    ASSERT_EQ(AdsController::bannerViews().size(), 1u);
    EXPECT_FALSE(w.view(360)->visible()) << "loaded out of sight";
    EXPECT_EQ(w.view(360)->adUnitId(), "shadowmatch-test-banner");
    EXPECT_EQ(w.view(360)->size(), sdk::AdSize::Banner());

    // Finds the view still pending and does not load it again. The count of 2 at the end of the
    // test is one load for each width.
    AdsController::ShowBanner();  // still loading
    EXPECT_EQ(w.strip, (Strip{"hide", "show", "hide", "show"}));
    w.world.StepSeconds(1.1);
    EXPECT_EQ(w.Logged("!!OnAdLoaded"), 1);
    // A finished load does not change what is on screen. The view stays hidden until the next
    // ShowBanner finds the result.
    EXPECT_FALSE(w.view(360)->drawn()) << "the load only records its result";

    w.strip.clear();
    AdsController::ShowBanner();
    EXPECT_EQ(w.strip, Strip{"hide"}) << "the network banner replaces the own one";
    EXPECT_TRUE(w.view(360)->drawn());
    EXPECT_EQ(w.Logged("!!show"), 4);  // "!!show banner" three times and "!!show" once

    // The height plays no part in the key, so 360x90 uses the view made for 360x56, while 480x75
    // needs a new one.
    w.stripSlot = sdk::AdSize{360, 90};  // another slot of the same width
    AdsController::ShowBanner();
    EXPECT_EQ(AdsController::bannerViews().size(), 1u);
    w.stripSlot = sdk::AdSize{480, 75};
    AdsController::ShowBanner();
    EXPECT_EQ(AdsController::bannerViews().size(), 2u);
    EXPECT_FALSE(w.view(360)->visible()) << "showing one width hides the others";
    EXPECT_EQ(sdk::AdNetwork::Count("ads", "banner", "load"), 2);
}

// isLoaded has three states: no value while a load runs, then true or false. A failed view keeps
// its place under its width and is loaded again by the next request, not by a timer.
TEST(BannerViewsTest, AFailedViewIsReloadedOnTheNextRequest) {
    Banners w(adtest::Fail("Request Error: No ad to show"));
    AdsController::ShowBanner();
    w.world.StepSeconds(1.1);
    EXPECT_EQ(w.Logged("!!OnAdFailedToLoad:Request Error: No ad to show"), 1);
    w.strip.clear();
    AdsController::ShowBanner();
    EXPECT_EQ(w.Logged("!!exist"), 1);
    EXPECT_EQ(sdk::AdNetwork::Count("ads", "banner", "load"), 2);
    EXPECT_EQ(w.strip, (Strip{"hide", "show"}));
    EXPECT_FALSE(AdsController::bannerViews().at(360).isLoaded.has_value()) << "pending again";
}

// The vetoes are asked before any view is looked up and before the strip is hidden, so a refused
// request leaves the screen as it was.
TEST(BannerViewsTest, AVetoStopsTheRequestAfterItsTwoLines) {
    Banners w;
    AdsController::AddCheckShowAds(+[] { return false; });
    AdsController::ShowBanner();
    EXPECT_EQ(w.Logged("!!canShowAds:False"), 1);
    EXPECT_EQ(w.Logged("!!GetBannerView"), 0);
    EXPECT_TRUE(w.strip.empty());
}

TEST(BannerViewsTest, WithoutAStripNothingIsShownAndHidingTouchesOnlyTheViews) {
    Banners w;
    AdsController::ShowBanner();
    w.world.StepSeconds(1.1);
    AdsController::ShowBanner();
    ASSERT_TRUE(w.view(360)->drawn());
    // Without a slot size there is no width to look up, so a request ends before it touches any
    // view. The recorders also write nothing while the slot is empty.
    w.stripSlot.reset();
    w.strip.clear();
    AdsController::ShowBanner();
    EXPECT_TRUE(w.view(360)->drawn()) << "no strip: the request does nothing";
    AdsController::HideBanner();
    EXPECT_FALSE(w.view(360)->drawn());
    EXPECT_TRUE(w.strip.empty());
}

TEST(BannerViewsTest, HideBannerHidesEveryViewAndTheStripAndShowBannerCntrFollowsItsObject) {
    Banners w;
    AdsController::ShowBanner();
    // A second width, so that hiding can be checked on more than the view now in use.
    w.stripSlot = sdk::AdSize{480, 75};
    AdsController::ShowBanner();
    w.world.StepSeconds(1.1);
    AdsController::ShowBanner();
    ASSERT_TRUE(w.view(480)->drawn());

    engine::GameObject* screen = engine::GameObject::Create("Screen");
    // Made inactive before the component is added, so the component is first enabled by the
    // SetActive(true) below, after the records are cleared.
    screen->SetActive(false);
    screen->AddComponent<ShowBannerCntr>();
    w.world.Step();
    w.world.ClearLogs();
    w.strip.clear();
    screen->SetActive(true);
    EXPECT_EQ(w.Logged("!!show banner"), 1);
    EXPECT_TRUE(w.view(480)->drawn());
    screen->SetActive(false);
    EXPECT_FALSE(w.view(480)->drawn());
    EXPECT_FALSE(w.view(360)->drawn());
    // The first hide comes from the request, which clears the own banner for the loaded network
    // view; the second comes from the object being switched off.
    EXPECT_EQ(w.strip, (Strip{"hide", "hide"}));
    screen->SetActive(true);
    EXPECT_TRUE(w.view(480)->drawn()) << "enabled again, it asks for the banner again";
}

// The game's own strip in a level, connected as start-up connects it.
TEST(BannerViewsTest, InALevelTheStripShowsTheOwnBannerUntilTheNetworkBannerHasLoaded) {
    // A plain GameWorld, because AdsWorld would put its recorders in place of the real strip. The
    // first-run date is therefore written by hand, as FirstRunAgo would do it.
    engine::test::GameWorld w;
    sdk::AdNetwork::SetSettings({true, adtest::Fill(), adtest::Fill(), adtest::Fill()});
    scenes::ConnectFolders();
    engine::Preferences::SetString(AdsController::firstRunData,
                                   engine::FormatDateTime(engine::AddSeconds(engine::LocalNow(), -100000)));
    AdsController::Init();
    w.EnterLevel("Animals");
    ASSERT_TRUE(BannerController::instance);
    EXPECT_TRUE(BannerController::instance->isShow()) << "the own banner while the view loads";
    ASSERT_EQ(AdsController::bannerViews().size(), 1u);
    // Read from the strip and not written as a number, since the width depends on how the strip is
    // laid out.
    const int width = BannerController::instance->GetSize()._size.width;
    EXPECT_EQ(AdsController::bannerViews().count(width), 1u) << "keyed by the width the strip measures";
    w.world.StepSeconds(1.1);
    // Entering a level asks for the banner again, and this request finds the view loaded, so the
    // own banner gives way to it.
    w.EnterLevel("Animals");  // the next level
    EXPECT_FALSE(BannerController::instance->isShow());
    EXPECT_TRUE(AdsController::bannerViews().at(width)._bannerView->drawn());
    // The promotion hooks are static and would stay connected for the next test. AdsWorld clears
    // them in its destructor; here it has to be done by hand.
    AdsController::SetOwnPromotion({});
}
