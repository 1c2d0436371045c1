/*
 * Runs the ad schedule on one shared record, _state. Init loads the configuration, wires the video
 * events and requests the first network interstitial. TryShowInterstitial passes a slot through
 * the predicates, chengeDelayTime and the time since the last used slot, then shows the loaded
 * interstitial or hands over to unityAds, whose events lead to the own promotion. Load callbacks
 * start or stop the retry timer. The banner path runs from ShowBanner through ShowBannerView to
 * GetBannerView, where the load callbacks only note the outcome for the next call.
 */
#include "ads/AdsController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/device/Device.h"
#include "engine/device/EnUs.h"
#include "engine/device/Log.h"
#include "engine/io/Preferences.h"
#include "engine/io/Resources.h"
#include "engine/time/Time.h"
#include "sdk/AdNetwork.h"

namespace Ads {

AdsController::State AdsController::_state;
std::vector<AdsController::Predicate>& AdsController::CheckCanShowBanner = _state.checkCanShowBanner;
engine::Event<>& AdsController::OnShowInterstitial = _state.onShowInterstitial;
engine::Event<>& AdsController::OnCloseInterstitial = _state.onCloseInterstitial;

namespace {

float Now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

// Put on the maker's full-screen promotion when the schedule makes it, so the ad record shows
// when it went, whatever removed it (its close button, or a video ad starting).
class OwnInterstitialRecord : public engine::Component {
protected:
    void OnDestroy() override { sdk::AdNetwork::Record("own", "interstitial", "", "closed"); }
};

}  // namespace

// --- scheduling and interstitials ---

void AdsController::Init() {
    _state.config = engine::Resources::LoadConfig<ConfigAds>(PathResourcesConfigAds);
    if (!_state.config) {
        // The loader has written the one error line; the game plays on without ads.
        return;
    }
    _state.config->unityAds.ini();
    // The first interval counts from here: with an interval of 60, a slot offered 30 seconds after
    // Init is refused.
    _state.timeLastShowInterstitial = Now();
    unityAds& video = _state.config->unityAds;
    video.adNotShow.AddListener(&AdsController::showOurInterstitial);
    video.adShow.AddListener(&AdsController::hideOurInterstitial);
    video.adShow.AddListener([] { HideBanner(); });
    // ShowBanner is overloaded; this picks the form that repeats the veto and schedule tests, so a
    // closed video brings no banner back while a predicate objects.
    video.adClose.AddListener([] { ShowBanner(); });
    // A copy of the subscribers as they are now; later subscribers do not hear the video events.
    for (auto& listener : OnShowInterstitial.listeners()) video.adShow.AddListener(listener);
    for (auto& listener : OnCloseInterstitial.listeners()) video.adClose.AddListener(listener);
    sdk::MobileAds::Initialize([](sdk::InitializationStatus) {});
    // Must be set before the request below, which otherwise takes its not-ready branch and creates
    // no ad.
    _state.isIni = true;
    RequestInterstitial();
}

void AdsController::AddCheckShowAds(Predicate func) { CheckCanShowBanner.push_back(func); }

// Removes the first match only: a predicate added twice stays active until it is removed twice,
// and an unknown one changes nothing.
void AdsController::DelCheckShowAds(Predicate func) {
    for (auto it = CheckCanShowBanner.begin(); it != CheckCanShowBanner.end(); ++it) {
        if (*it == func) {
            CheckCanShowBanner.erase(it);
            return;
        }
    }
}

bool AdsController::InvokeCheckCanShowAds() {
    // A predicate may add or remove predicates; the call works on the list as it was.
    const std::vector<Predicate> predicates = CheckCanShowBanner;
    // An empty list allows ads, a null entry is passed over, and the first refusal ends the loop,
    // so later predicates are not asked.
    for (Predicate p : predicates)
        if (p && !p()) return false;
    return true;
}

// Picks the interval from the time since the first run; both limits count from that moment. With
// delayAdsFirst 600, delayOneDay 86400 and a base of 60, an elapsed 599 gives -1, 600 gives 120
// and 86400 gives 60.
int AdsController::chengeDelayTime() {
    if (!_state.config) return -1;
    std::optional<engine::DateTime> first;
    if (engine::Preferences::HasKey(firstRunData)) first = engine::ParseDateTime(engine::Preferences::GetString(firstRunData));
    const engine::DateTime now = engine::LocalNow();
    // A missing or unreadable date makes this call the first run, so the grace period starts here.
    if (!first) {
        first = now;
        engine::Preferences::SetString(firstRunData, engine::FormatDateTime(now));
    }
    const int64_t elapsed = engine::CalendarSeconds(now) - engine::CalendarSeconds(*first);
    // Whole seconds, truncated toward zero. The values come from the configuration and the
    // promotion server, so one beyond any clock (1e30, 2^63) is held at a bound first: a float
    // converted to an integer that cannot hold it is undefined.
    auto whole = [](float seconds) -> int64_t {
        constexpr double kBound = 1e15;  // some thirty million years
        if (std::isnan(seconds)) return 0;
        return static_cast<int64_t>(std::trunc(std::clamp(static_cast<double>(seconds), -kBound, kBound)));
    };
    auto asInt = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const int64_t base = whole(_state.config->DelayBetweenInterestitial());
    if (elapsed < whole(_state.config->delayAdsFirst)) return -1;
    // Doubling cannot overflow, as whole holds base to 1e15; asInt then fits the result to int.
    if (elapsed < whole(_state.config->delayOneDay)) return asInt(2 * base);
    return asInt(base);
}

void AdsController::RequestInterstitial() {
    if (_state.isIni) {
        // Replaces the held ad. The listeners go on before LoadAd, so an outcome reported during
        // that call is not missed.
        _state.interstitial = sdk::InterstitialAd::Create(_state.config->InterestitialId());
        _state.interstitial->OnAdFailedToLoad.AddListener(&AdsController::OnAdFailed);
        _state.interstitial->OnAdLoaded.AddListener(&AdsController::OnAdLoaded);
        _state.interstitial->OnAdOpening.AddListener(&AdsController::OnOpen);
        _state.interstitial->OnAdClosed.AddListener(&AdsController::OnClose);
        _state.interstitial->LoadAd(sdk::AdRequest{});
    } else {
        DelayInterstitialRequest();
        engine::Log::Info("!ReqestInterstitial error: admob not ini");
    }
    engine::Log::Info("!RequestInterstitial");
}

void AdsController::OnAdLoaded() { BreakinterstitialRequest(); }
void AdsController::OnAdFailed(const sdk::AdErrorEventArgs&) { DelayInterstitialRequest(); }
void AdsController::OnOpen() { OnShowInterstitial.Invoke(); }
void AdsController::OnClose() { OnCloseInterstitial.Invoke(); }

void AdsController::BreakinterstitialRequest() {
    if (_state.repeatRequest) _state.repeatRequest->Stop();
}

void AdsController::DelayInterstitialRequest() {
    // Offline, no retry is armed; the next request then comes from TryShowInterstitial when a slot
    // is used.
    if (!engine::Device::internetReachable()) return;
    engine::Log::Info("!Request Interstitial admob after " + std::to_string(_state.waitRepeatRequestSec) + " sec");
    // A holder about to be destroyed would take its wait with it, so a new one is made.
    if (!_state.repeatRequest || _state.repeatRequest->gameObject()->pendingDestroy()) {
        engine::GameObject* holder = engine::GameObject::Create("RepeatRequestObj(Code)");
        engine::GameObject::DontDestroyOnLoad(holder);
        _state.repeatRequest = holder->AddComponent<RepeatRequest>();
    }
    if (!_state.interstitial || _state.interstitial->IsLoaded()) return;
    // A new timer has period 0, so Refresh answers false and Repeat arms it with
    // waitRepeatRequestSec; later failures re-arm it here with the stored action.
    if (_state.repeatRequest->Refresh()) return;
    _state.repeatRequest->Repeat(_state.waitRepeatRequestSec, &AdsController::RequestInterstitial);
}

bool AdsController::TryShowInterstitial() {
    ++_state.slotsOffered;
    if (!InvokeCheckCanShowAds()) return false;
    const int d = chengeDelayTime();
    // Refuses -1 and also 0, which a base of 0.9 truncates to. Getting past this line also proves
    // that config is set, which the code below relies on.
    if (d < 1) return false;
    const float now = Now();
    if (now - _state.timeLastShowInterstitial < static_cast<float>(d)) return false;
    // Noted before anything is shown, so a video or own promotion uses up the interval too. With d
    // 60 and the last slot at 100, 159.5 is refused and 160 accepted.
    _state.timeLastShowInterstitial = now;
    if (_state.isIni && _state.interstitial && _state.interstitial->IsLoaded()) {
        _state.interstitial->Show();
        RequestInterstitial();
        return true;
    }
    // Raises adShow when a video is ready, else adNotShow, which leads to showOurInterstitial.
    _state.config->unityAds.ShowDefaultAd();
    RequestInterstitial();
    return true;
}

void AdsController::showOurInterstitial() {
    if (!_state.config) return;
    engine::PrefabRef prefab = engine::FindPrefab(_state.config->interstitialPrefab);
    if (!prefab) {
        engine::Log::Error("showOurInterstitial: no template named \"" + _state.config->interstitialPrefab + "\"");
        return;
    }
    engine::GameObject* promotion = engine::Instantiate(prefab);
    ++_state.ourShown;
    sdk::AdNetwork::Record("own", "interstitial", "", "show");
    // Its OnDestroy writes the "closed" record that pairs with the "show" record above.
    promotion->AddComponent<OwnInterstitialRecord>();
    if (_state.own.iniOurInterstitial) _state.own.iniOurInterstitial(*promotion);
}

void AdsController::hideOurInterstitial() {
    // Relies on the promotion carrying this tag, which BackKeyListener also looks for.
    if (engine::GameObject* promotion = engine::GameObject::FindWithTag("InterstitialBanner"))
        engine::GameObject::Destroy(promotion);
}

void AdsController::setDelayBetweenInterestitial(float seconds) {
    // Acts from the next chengeDelayTime call. A value below 1 stops interstitials and the
    // ShowBanner that takes no size, as both refuse an interval under 1.
    if (_state.config) _state.config->SetDelayBetweenInterestitial(seconds);
}

float AdsController::delayBetweenInterstitials() { return _state.config ? _state.config->DelayBetweenInterestitial() : -1; }

// --- banners ---

void AdsController::ShowBanner() {
    _state.bannerRequested = true;
    engine::Log::Info("!!show banner");
    const bool can = InvokeCheckCanShowAds();
    engine::Log::Info(std::string("!!canShowAds:") + (can ? "True" : "False"));
    // The interval is only a gate here: banners are not spaced by it, just withheld while it is
    // below 1.
    if (!can || chengeDelayTime() < 1) return;
    if (!_state.own.stripSize) return;
    if (std::optional<sdk::AdSize> size = _state.own.stripSize()) ShowBannerView(*size);
}

void AdsController::ShowBanner(sdk::AdSize size) { ShowBannerView(size); }

void AdsController::ShowBannerView(sdk::AdSize size) {
    // A view of another width may still be showing, so the views are hidden before one is chosen.
    HideBannerViews();
    HideOurBanner();
    GetBannerView(size);
}

void AdsController::GetBannerView(sdk::AdSize size) {
    engine::Log::Info("!!GetBannerView");
    if (!_state.isIni) {
        ShowOurBanner();
        return;
    }
    // Height plays no part: slots of 320x50 and 320x100 share one view.
    const int32_t key = size.width;
    auto it = _state.bannerViews.find(key);
    if (it != _state.bannerViews.end()) {
        engine::Log::Info("!!exist");
        BannerViewGroup& group = it->second;
        if (group.isLoaded == true) {
            group._bannerView->Show();
            engine::Log::Info("!!show");
            return;
        }
        // Tests whether the optional is empty, not the bool inside: a pending load is left to
        // finish. A stored false, meaning the load failed, falls through and is tried again.
        if (!group.isLoaded) {
            ShowOurBanner();
            return;
        }
        // Back to pending before LoadAd, so an outcome reported at once is not overwritten.
        group.isLoaded.reset();
    } else {
        auto view = sdk::BannerView::Create(_state.config->BannerId(), sdk::AdSize::Banner(), sdk::AdPosition::Top);
        it = _state.bannerViews.emplace(key, BannerViewGroup(view, std::nullopt)).first;
        // The handlers look the group up by key instead of holding a reference, so one that fires
        // after ResetForTests has emptied the map does nothing.
        view->OnAdFailedToLoad.AddListener([key](const sdk::AdErrorEventArgs& args) {
            engine::Log::Info("!!OnAdFailedToLoad:" + args.Message);
            if (auto found = _state.bannerViews.find(key); found != _state.bannerViews.end()) found->second.isLoaded = false;
        });
        // Only notes the success; the view stays hidden until the next request for this width
        // finds isLoaded true.
        view->OnAdLoaded.AddListener([key] {
            engine::Log::Info("!!OnAdLoaded");
            if (auto found = _state.bannerViews.find(key); found != _state.bannerViews.end()) found->second.isLoaded = true;
        });
    }
    it->second._bannerView->LoadAd(sdk::AdRequest{});
    it->second._bannerView->Hide();
    ShowOurBanner();
}

void AdsController::HideBannerViews() {
    for (auto& [key, group] : _state.bannerViews) group._bannerView->Hide();
}

void AdsController::HideBanner() {
    _state.bannerRequested = false;
    HideBannerViews();
    HideOurBanner();
}

void AdsController::HideOurBanner() {
    if (_state.own.hideOurBanner) _state.own.hideOurBanner();
}

void AdsController::ShowOurBanner() {
    if (_state.own.showOurBanner) _state.own.showOurBanner();
}

void AdsController::ResetForTests() {
    if (_state.config) {
        // Another holder may keep the configuration alive, and its events would go on calling this
        // class.
        _state.config->unityAds.adNotShow.RemoveAllListeners();
        _state.config->unityAds.adShow.RemoveAllListeners();
        _state.config->unityAds.adClose.RemoveAllListeners();
    }
    // This also drops the predicates and the OwnPromotion callbacks, which have to be connected
    // again.
    _state = State{};
}

}  // namespace Ads
