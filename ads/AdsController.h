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

    // Veto predicates; despite the name they govern banners and interstitials alike.
    static inline std::vector<Predicate> CheckCanShowBanner;
    static inline engine::Event<> OnShowInterstitial;   // a network interstitial opened
    static inline engine::Event<> OnCloseInterstitial;  // a network interstitial closed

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
    static void SetOwnPromotion(OwnPromotion own) { _own = std::move(own); }

    struct BannerViewGroup {
        BannerViewGroup(std::shared_ptr<sdk::BannerView> bannerViwe, std::optional<bool> loaded)
            : _bannerView(std::move(bannerViwe)), isLoaded(loaded) {}
        std::shared_ptr<sdk::BannerView> _bannerView;
        std::optional<bool> isLoaded;  // empty while a load is pending
    };

    // What it holds, for tests, benchmarks and scripted runs.
    static const std::shared_ptr<ConfigAds>& config() { return _config; }
    static bool isIni() { return _isIni; }
    static const std::shared_ptr<sdk::InterstitialAd>& interstitial() { return _interstitial; }
    static RepeatRequest* repeatRequest() { return _repeatRequestObj.Get(); }
    static const std::map<int32_t, BannerViewGroup>& bannerViews() { return _bannerViews; }
    static float timeLastShowInterstitial() { return _timeLastShowInterstitial; }
    static int interstitialSlotsOffered() { return _slotsOffered; }
    static bool bannerRequested() { return _bannerRequested; }
    static float delayBetweenInterstitials();  // negative without a configuration
    static int ourInterstitialsShown() { return _ourShown; }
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

    static inline int32_t _waitRepeatRequestSec = 90;
    static inline bool _isIni = false;
    static inline engine::Handle<RepeatRequest> _repeatRequestObj;
    static inline std::shared_ptr<sdk::InterstitialAd> _interstitial;
    static inline std::shared_ptr<ConfigAds> _config;
    static inline float _timeLastShowInterstitial = 0;
    static inline std::map<int32_t, BannerViewGroup> _bannerViews;
    static inline OwnPromotion _own;
    static inline int _slotsOffered = 0;
    static inline bool _bannerRequested = false;
    static inline int _ourShown = 0;
};

}  // namespace Ads
