// Ad costs: the scheduler's decision for one interstitial slot (the vetoes, the stored first run
// read and parsed, the interval), and one whole frame of a level (update and draw with the
// software renderer at 1280 x 720) while a test interstitial covers it.
#include <benchmark/benchmark.h>

#include "ads/AdsController.h"
#include "engine/backend/headless/SoftwareTarget.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/device/EnUs.h"
#include "engine/device/Log.h"
#include "engine/io/Preferences.h"
#include "sdk/AdNetwork.h"
#include "sdk/MobileAds.h"
#include "tests/support/GameWorld.h"

using namespace engine;

namespace {
sdk::AdNetworkSettings Filling() {
    sdk::AdKindSettings fill{true, 0.0, "No fill"};
    return {true, fill, fill, fill};
}

void PastGrace() {
    Preferences::SetString(Ads::AdsController::firstRunData, FormatDateTime(AddSeconds(LocalNow(), -100000)));
}
}  // namespace

static void BM_InterstitialSlotRefusedWithinTheInterval(benchmark::State& state) {
    test::GameWorld w;
    Log::SetStderrEnabled(false);
    sdk::AdNetwork::SetSettings(Filling());
    PastGrace();
    Ads::AdsController::Init();
    w.world.Step();
    for (auto _ : state) benchmark::DoNotOptimize(Ads::AdsController::TryShowInterstitial());
}
BENCHMARK(BM_InterstitialSlotRefusedWithinTheInterval)->Unit(benchmark::kMicrosecond);

static void BM_InterstitialSlotUsedForALoadedInterstitial(benchmark::State& state) {
    test::GameWorld w;
    Log::SetStderrEnabled(false);
    sdk::AdNetwork::SetSettings(Filling());
    PastGrace();
    Ads::AdsController::Init();
    w.world.Step();
    for (auto _ : state) {
        state.PauseTiming();
        w.world.clock().Advance(61);
        w.world.Step();  // the next interstitial has loaded; the shown one's card goes
        if (auto* close = sdk::AdNetwork::VisibleCloseButton()) GameObject::Destroy(close->transform()->parent()->gameObject());
        state.ResumeTiming();
        benchmark::DoNotOptimize(Ads::AdsController::TryShowInterstitial());
    }
}
BENCHMARK(BM_InterstitialSlotUsedForALoadedInterstitial)->Unit(benchmark::kMicrosecond);

static void BM_LevelFrameWithATestInterstitialShown(benchmark::State& state) {
    test::GameWorld w;
    Log::SetStderrEnabled(false);
    SoftwareTarget target;
    target.Open(1280, 720);
    target.presenter()->Install();
    Screen::Set(1280, 720);
    sdk::AdNetwork::SetSettings(Filling());
    w.EnterLevel("Animals");
    auto ad = sdk::InterstitialAd::Create("bench");
    ad->LoadAd({});
    w.world.Step(2);
    ad->Show();
    w.world.StepSeconds(sdk::AdNetwork::kCloseDelay + 0.1);  // the close button is offered
    for (auto _ : state) w.world.Step();
    target.Close();
}
BENCHMARK(BM_LevelFrameWithATestInterstitialShown)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
