// The desktop test ad networks: their settings file, events delivered in a later frame on the
// main thread, the ad record, and the creatives they draw.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/History.h"
#include "engine/io/DataFolder.h"
#include "engine/time/Time.h"
#include "sdk/AdNetwork.h"
#include "sdk/Analytics.h"
#include "sdk/MobileAds.h"
#include "sdk/VideoAds.h"
#include "tests/support/GameWorld.h"

namespace {
// A game world whose test ad networks take their settings from a JSON text; with a null pointer
// they stay unconfigured. The member world refers into w and so has to be declared after it. The
// check is an EXPECT because a fatal ASSERT cannot be used in a constructor.
struct Network {
    engine::test::GameWorld w;
    engine::test::TestWorld& world = w.world;
    explicit Network(const char* settings = nullptr) {
        if (!settings) return;
        std::string error;
        EXPECT_TRUE(sdk::AdNetwork::ConfigureFromText(settings, error)) << error;
    }
};
}  // namespace

TEST(AdNetworkTest, TheSettingsFileIsCheckedMemberByMember) {
    Network n;
    struct Case {
        const char* text;
        bool ok;
    };
    // The members are optional, so an empty object is accepted. An unknown name, a name in the
    // wrong case ("Fill"), a value of the wrong type, a negative latency and a root that is not an
    // object are each refused.
    for (Case c : {Case{R"({"online": false, "interstitial": {"fill": true, "latency": 0.5, "error": "x"}})", true},
                   Case{R"({"online": false, "other": 1})", false}, Case{R"({"video": {"Fill": true}})", false},
                   Case{"{}", true}, Case{"[]", false}, Case{"{", false}, Case{R"({"online": "yes"})", false},
                   Case{R"({"banner": {"fill": 1}})", false}, Case{R"({"video": {"latency": -1}})", false},
                   Case{R"({"video": {"latency": "1"}})", false}, Case{R"({"interstitial": {"error": 3}})", false},
                   Case{R"({"banner": true})", false}}) {
        // Without the reset, configured() could still be true from an earlier text that was
        // accepted.
        sdk::AdNetwork::ResetForTests();
        std::string error;
        EXPECT_EQ(sdk::AdNetwork::ConfigureFromText(c.text, error), c.ok) << c.text;
        EXPECT_EQ(sdk::AdNetwork::configured(), c.ok) << c.text;
        // The message is filled exactly when the text is refused, so callers can show it as it
        // stands.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
    }
    sdk::AdNetwork::ResetForTests();
    std::string error;
    ASSERT_TRUE(sdk::AdNetwork::ConfigureFromText(R"({"online": false, "banner": {"fill": true, "latency": 2}})", error));
    EXPECT_FALSE(engine::Device::internetReachable()) << "online is the reachability the game sees";
    EXPECT_TRUE(sdk::AdNetwork::settings().banner.fill);
    EXPECT_DOUBLE_EQ(sdk::AdNetwork::settings().banner.latency, 2);
    EXPECT_FALSE(sdk::AdNetwork::settings().interstitial.fill) << "a kind not named does not fill";
    // A file that is missing is a failure too, and the message has to name it.
    EXPECT_FALSE(sdk::AdNetwork::Configure(n.world.dataDir() / "absent.json", error));
    EXPECT_NE(error.find("absent.json"), std::string::npos);
}

TEST(AdNetworkTest, ResultsComeInALaterFrameAfterTheirLatencyAndWithoutSettingsNothingFills) {
    struct Case {
        const char* settings;
        bool loads;
        std::string message;
    };
    // The four outcomes are a fill, a refusal with the text from the settings, a refusal because
    // the device is offline, which wins over "fill": true, and the "No fill" of networks without
    // settings.
    for (const Case& c : {Case{R"({"interstitial": {"fill": true, "latency": 0}})", true, ""},
                          Case{R"({"interstitial": {"fill": false, "latency": 0, "error": "Internal error"}})", false, "Internal error"},
                          Case{R"({"online": false, "interstitial": {"fill": true, "latency": 0}})", false, "Network error"},
                          Case{nullptr, false, "No fill"}}) {
        Network n(c.settings);
        // Without settings the device is put online, so that the failure is "No fill" and not the
        // "Network error" of a device that cannot be reached.
        engine::Device::SetReachabilityOverride(c.settings ? sdk::AdNetwork::settings().online : true);
        auto ad = sdk::InterstitialAd::Create("unit-1");
        int loaded = 0;
        std::vector<std::string> failures;
        ad->OnAdLoaded.AddListener([&] { ++loaded; });
        ad->OnAdFailedToLoad.AddListener([&](const sdk::AdErrorEventArgs& e) { failures.push_back(e.Message); });
        ad->LoadAd({});
        // Even with a latency of 0 the result waits for a later frame, so a caller can finish its
        // own setup after LoadAd.
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_EQ(loaded + failures.size(), 0u) << "never inside the call";
        n.world.StepSeconds(c.settings ? 1.0 / 60 : 1.05);  // no settings: the default latency of a second
        EXPECT_EQ(ad->IsLoaded(), c.loads);
        EXPECT_EQ(loaded, c.loads ? 1 : 0);
        EXPECT_EQ(failures, c.loads ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }

    Network slow(R"({"banner": {"fill": true, "latency": 2.0}})");
    auto view = sdk::BannerView::Create("unit-2", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    view->LoadAd({});
    // 1.9 s falls short of the latency of 2 s, and the next 0.2 s bring the total to 2.1 s, just
    // past it.
    slow.world.StepSeconds(1.9);
    EXPECT_FALSE(view->loaded());
    slow.world.StepSeconds(0.2);
    EXPECT_TRUE(view->loaded());
}

TEST(AdNetworkTest, EveryEventIsOneLineOfTheAdRecordOnTheRealTimeClock) {
    Network n(R"({"interstitial": {"fill": true, "latency": 1}, "video": {"fill": true, "latency": 1}})");
    sdk::MobileAds::Initialize({});
    sdk::Advertisement::Initialize("game");
    auto ad = sdk::InterstitialAd::Create("unit-1");
    ad->LoadAd({});
    n.world.StepSeconds(1.1);
    ad->Show();
    engine::Time::SetTimeScale(0);  // the close button comes on real time
    // The two steps bracket the delay: 0.1 s before it there must be no button, and 0.1 s after it
    // there must be one.
    n.world.StepSeconds(sdk::AdNetwork::kCloseDelay - 0.1);
    EXPECT_EQ(sdk::AdNetwork::VisibleCloseButton(), nullptr);
    n.world.StepSeconds(0.2);
    engine::GameObject* close = sdk::AdNetwork::VisibleCloseButton();
    ASSERT_NE(close, nullptr);
    // The tap goes to the button's own place in the world, as a player's would, and one more frame
    // runs before the record is read.
    n.w.TapAt(close->transform()->position());
    n.world.Step();

    auto text = engine::DataFolder::Read(sdk::AdNetwork::kFileName);
    ASSERT_TRUE(text);
    std::vector<std::string> events;
    std::istringstream in(*text);
    // Starting at -1 lets a first event at time 0 pass the check that times never run backwards.
    double last = -1, shownAt = 0;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j["sdk"] == "ads" || j["sdk"] == "video") << line;
        EXPECT_GE(j["t"].get<double>(), last) << line;
        last = j["t"].get<double>();
        // Some lines may carry no unit, and value() then gives an empty string. The filter leaves
        // the events of this one interstitial, in the order in which they were written.
        if (j.value("unit", "") == "unit-1") events.push_back(j["event"]);
        if (j["event"] == "show") shownAt = last;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"load", "loaded", "show", "closed"}));
    // After the loop, last holds the time of the final line, which is the close. The difference is
    // therefore how long the ad stood, counted on a clock that went on while the time scale was 0.
    EXPECT_GE(last - shownAt, sdk::AdNetwork::kCloseDelay) << "closed once the button came, while the game stood still";
    EXPECT_LT(last - shownAt, sdk::AdNetwork::kCloseDelay + 0.5);
    EXPECT_EQ(sdk::AdNetwork::Count("ads", "", "initialised"), 1);
    // Nothing here asks for a video: initialising the video network is enough to load one.
    EXPECT_EQ(sdk::AdNetwork::Count("video", "video", "loaded"), 1);
    // A request marks itself as child-directed by default, without the caller setting anything.
    EXPECT_TRUE(sdk::AdRequest{}.tagForChildDirectedTreatment);
}

// The records kept in memory for tests and scripted runs hold the latest events only: a run of
// tens of thousands of levels made them grow without end. The files keep every line.
TEST(AdNetworkTest, TheRecordsInMemoryKeepTheLatestEventsOnly) {
    Network n;
    // Five times the kept number is far more than a history may hold, so each of the three has to
    // be cut on the way.
    const size_t many = 5 * engine::kHistoryKept;
    for (size_t i = 0; i < many; ++i) {
        sdk::AdNetwork::Record("ads", "banner", "unit", "event" + std::to_string(i));
        sdk::Analytics::CustomEvent("event" + std::to_string(i));
        engine::Device::OpenURL("https://example.org/" + std::to_string(i));
    }
    // The size may lie anywhere from kHistoryKept to twice that, which leaves room for a history
    // that is cut in blocks and not at each event. Code that reads these lists must not count on
    // an exact length or on finding the oldest events.
    EXPECT_LE(sdk::AdNetwork::recorded().size(), 2 * engine::kHistoryKept);
    EXPECT_GE(sdk::AdNetwork::recorded().size(), engine::kHistoryKept);
    // Cutting must take the oldest entries: the last one is still the event numbered many - 1.
    EXPECT_EQ(sdk::AdNetwork::recorded().back().event, "event" + std::to_string(many - 1));
    EXPECT_LE(sdk::Analytics::sent().size(), 2 * engine::kHistoryKept);
    EXPECT_EQ(sdk::Analytics::sent().back(), "event" + std::to_string(many - 1));
    EXPECT_LE(engine::Device::openedUrls().size(), 2 * engine::kHistoryKept);
    EXPECT_EQ(engine::Device::openedUrls().back(), "https://example.org/" + std::to_string(many - 1));
    // The file is read while the world is still running, so the lines must have been written out
    // by then and not held back until exit. Nothing else is recorded in this test, so the count
    // matches exactly.
    std::ifstream file(engine::DataFolder::Path() / sdk::AdNetwork::kFileName);
    size_t lines = 0;
    for (std::string line; std::getline(file, line);) ++lines;
    EXPECT_EQ(lines, many);
}

TEST(AdNetworkTest, AShownCardCoversTheGameAndABannerSitsAtTheTopInItsStandardSize) {
    Network n(R"({"interstitial": {"fill": true, "latency": 0}, "banner": {"fill": true, "latency": 0}})");
    // A density-independent pixel is one pixel at 160 dpi, so 320 dpi gives two. The standard
    // banner of 320 x 50 then covers 640 x 100 pixels, the sizes checked below.
    engine::Screen::SetDpi(320);  // two pixels a density-independent pixel
    auto view = sdk::BannerView::Create("unit-b", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    view->LoadAd({});
    n.world.Step();
    ASSERT_TRUE(view->drawn());
    engine::Transform* overlay = sdk::AdNetwork::Overlay()->transform();
    ASSERT_EQ(overlay->childCount(), 1);
    engine::Rect r = overlay->GetChild(0)->worldRect();
    // The camera's scale is in pixels per world unit; its inverse turns the expected pixel sizes
    // into the units of worldRect.
    const float unitsPerPixel = 1 / engine::Camera::main().scale();
    EXPECT_NEAR(r.width, 640 * unitsPerPixel, 0.01);
    EXPECT_NEAR(r.height, 100 * unitsPerPixel, 0.01);
    // Screen y runs downwards from 0 at the top, so the world point of screen y 0 is the upper
    // edge, which the top of the banner has to touch.
    EXPECT_NEAR(r.y + r.height, engine::Camera::main().ScreenToWorldPoint({0, 0, 0}).y, 0.01) << "against the top edge";
    EXPECT_NEAR(r.x + r.width / 2, 0, 0.01);
    view->Hide();
    // Hiding switches the drawn object off but leaves it under the overlay.
    EXPECT_FALSE(overlay->GetChild(0)->gameObject()->activeSelf());

    auto ad = sdk::InterstitialAd::Create("unit-i");
    ad->LoadAd({});
    n.world.Step();
    ad->Show();
    EXPECT_TRUE(sdk::AdNetwork::fullScreenShown());
    // The second Show comes without a new LoadAd between, so it must not add another "show" to the
    // record.
    ad->Show();
    EXPECT_EQ(sdk::AdNetwork::Count("ads", "interstitial", "show"), 1) << "a creative is shown once";
}
