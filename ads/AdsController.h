#pragma once
// AdsController is the game's single front end for advertising: class-wide state and operations,
// no instance. It decides whether an ad may be shown at all (veto predicates and a schedule that
// counts from the first run: a grace period, a doubled interval, then the base interval), keeps
// one network interstitial loaded ahead and retries failed loads on a timer, shows it at most once
// per interval and falls back to a video ad and then to the maker's own full-screen promotion.
// Its banner half keeps one network banner view per slot width, loaded out of sight and shown once
// it has loaded, with the maker's own banner in the strip until then. State lives for the process;
// main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ConfigAds.h"
#include "ads/OwnPromotion.h"
#include "ads/RepeatRequest.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sdk/MobileAds.h"

namespace Ads {

class AdsController {
public:
    using Predicate = bool (*)();

    static constexpr const char* PathResourcesConfigAds = "Ads";
    static constexpr const char* firstRunData = "firstRunData";

    // Runs once per process before the first scene loads.
    static void Init();
    static void AddCheckShowAds(Predicate func);
    static void DelCheckShowAds(Predicate func);
    // Offers an interstitial slot; true when it was used (a network interstitial shown, or the
    // video ad / own promotion started), false when refused.
    static bool TryShowInterstitial();
    static void showOurInterstitial();
    // The interval between interstitials in seconds, as the promotion server sends it (not stored).
    static void setDelayBetweenInterestitial(float seconds);

    // The banner for the scene's strip, when the vetoes and the schedule allow ads.
    static void ShowBanner();
    // The banner for a slot of the given size, without the veto and schedule tests.
    static void ShowBanner(sdk::AdSize size);
    static void HideBanner();
    static void ShowOurBanner();
    static void HideOurBanner();

    // The promotion side, connected at start-up.
    static void SetOwnPromotion(OwnPromotion own) { _state.own = std::move(own); }

    struct BannerViewGroup {
        BannerViewGroup(std::shared_ptr<sdk::BannerView> bannerViwe, std::optional<bool> loaded)
            : _bannerView(std::move(bannerViwe)), isLoaded(loaded) {}
        std::shared_ptr<sdk::BannerView> _bannerView;
        std::optional<bool> isLoaded;  // empty while a load is pending
    };

    // What it holds, for tests, benchmarks and scripted runs.
    static const std::shared_ptr<ConfigAds>& config() { return _state.config; }
    static bool isIni() { return _state.isIni; }
    static const std::shared_ptr<sdk::InterstitialAd>& interstitial() { return _state.interstitial; }
    static RepeatRequest* repeatRequest() { return _state.repeatRequest.Get(); }
    static const std::map<int32_t, BannerViewGroup>& bannerViews() { return _state.bannerViews; }
    static float timeLastShowInterstitial() { return _state.timeLastShowInterstitial; }
    static int interstitialSlotsOffered() { return _state.slotsOffered; }
    static bool bannerRequested() { return _state.bannerRequested; }
    static float delayBetweenInterstitials();  // negative without a configuration
    static int ourInterstitialsShown() { return _state.ourShown; }
    // The interval now (what the schedule answers): whole seconds, or -1 while no ad may be shown.
    static int CurrentDelay() { return chengeDelayTime(); }
    // Back to the state before Init (the configuration asset is loaded afresh by the next Init).
    static void ResetForTests();

private:
    static bool InvokeCheckCanShowAds();
    static int chengeDelayTime();
    static void RequestInterstitial();
    static void DelayInterstitialRequest();
    static void BreakinterstitialRequest();
    static void OnAdLoaded();
    static void OnAdFailed(const sdk::AdErrorEventArgs& args);
    static void OnOpen();
    static void OnClose();
    static void hideOurInterstitial();
    static void ShowBannerView(sdk::AdSize size);
    static void GetBannerView(sdk::AdSize size);
    static void HideBannerViews();

    // Everything the front end holds, in one record: ResetForTests replaces it.
    struct State {
        std::vector<Predicate> checkCanShowBanner;
        engine::Event<> onShowInterstitial;
        engine::Event<> onCloseInterstitial;
        int32_t waitRepeatRequestSec = 90;
        bool isIni = false;
        engine::Handle<RepeatRequest> repeatRequest;
        std::shared_ptr<sdk::InterstitialAd> interstitial;
        std::shared_ptr<ConfigAds> config;
        float timeLastShowInterstitial = 0;
        std::map<int32_t, BannerViewGroup> bannerViews;
        OwnPromotion own;
        int slotsOffered = 0;
        bool bannerRequested = false;
        int ourShown = 0;
    };
    static State _state;

public:
    // Veto predicates; despite the name they govern banners and interstitials alike. (Names for
    // parts of the state record, which stay valid when it is replaced.)
    static std::vector<Predicate>& CheckCanShowBanner;
    static engine::Event<>& OnShowInterstitial;   // a network interstitial opened
    static engine::Event<>& OnCloseInterstitial;  // a network interstitial closed
};

}  // namespace Ads
