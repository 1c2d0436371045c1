#pragma once
// AdsWorld is the game's test world set up for the ad front end: the test networks configured
// per test, a local date and time that follows the manual clock from a settable start, a strip
// and a full-screen promotion that only record what is asked of them, and helpers to read the
// ad record.
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/device/EnUs.h"
#include "engine/io/Preferences.h"
#include "sdk/AdNetwork.h"
#include "tests/support/GameWorld.h"

namespace adtest {

inline sdk::AdKindSettings Fill(double latency = 1.0) { return {true, latency, "No fill"}; }
inline sdk::AdKindSettings Fail(const std::string& message = "No fill", double latency = 1.0) { return {false, latency, message}; }

struct AdsWorld {
    engine::test::GameWorld game;
    engine::test::TestWorld& world = game.world;

    // The local date and time: `local` plus the whole seconds the manual clock has run since.
    engine::DateTime local{2026, 12, 24, 10, 0, 0};
    double localOrigin = 0;

    // What the strip and the promotion were asked to do.
    std::vector<std::string> strip;  // "show", "hide"
    std::optional<sdk::AdSize> stripSlot = sdk::AdSize{360, 56};
    int promotionsStarted = 0;

    AdsWorld() : AdsWorld(sdk::AdNetworkSettings{true, Fill(), Fill(), Fill()}) {}
    explicit AdsWorld(sdk::AdNetworkSettings settings) {
        engine::SetLocalNowSource([this] {
            return engine::AddSeconds(local, static_cast<int64_t>(world.clock().Now() - localOrigin + 1e-9));
        });
        sdk::AdNetwork::SetSettings(settings);
        Ads::OwnPromotion own;
        own.stripSize = [this] { return stripSlot; };
        own.showOurBanner = [this] {
            if (stripSlot) strip.push_back("show");
        };
        own.hideOurBanner = [this] {
            if (stripSlot) strip.push_back("hide");
        };
        own.iniOurInterstitial = [this](engine::GameObject&) { ++promotionsStarted; };
        Ads::AdsController::SetOwnPromotion(own);
        engine::RegisterPrefab(engine::MakePrefab("InterstitialBanner", [](engine::GameObject& root) {
            root.SetTag("InterstitialBanner");
        }));
    }
    ~AdsWorld() {
        // The world goes after these members: components that hide the banner on their way out
        // must not reach the recorders.
        Ads::AdsController::SetOwnPromotion({});
        engine::SetLocalNowSource({});
    }

    static sdk::AdNetworkSettings Everything(sdk::AdKindSettings kind, bool online = true) {
        return {online, kind, kind, kind};
    }

    // Moves the local date and time to t (the clock keeps running from here).
    void SetLocal(engine::DateTime t) {
        local = t;
        localOrigin = world.clock().Now();
    }
    // A first run `secondsAgo` before the local time now, as an earlier launch would have stored it.
    void FirstRunAgo(int64_t secondsAgo) {
        engine::Preferences::SetString(Ads::AdsController::firstRunData,
                                       engine::FormatDateTime(engine::AddSeconds(engine::LocalNow(), -secondsAgo)));
    }
    // Real time jumps (the schedule's clock); one frame runs so due events are delivered.
    void Jump(double seconds) {
        world.clock().Advance(seconds);
        world.Step();
    }

    static int Count(const char* sdk, const char* kind, const char* event) { return sdk::AdNetwork::Count(sdk, kind, event); }
    int Logged(const std::string& text) const { return world.Count(engine::LogType::Log, text) + world.Count(engine::LogType::Error, text); }
};

}  // namespace adtest
