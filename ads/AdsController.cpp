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
    _config = engine::Resources::LoadConfig<ConfigAds>(PathResourcesConfigAds);
    if (!_config) {
        // The loader has written the one error line; the game plays on without ads.
        return;
    }
    _config->unityAds.ini();
    _timeLastShowInterstitial = Now();
    unityAds& video = _config->unityAds;
    video.adNotShow.AddListener(&AdsController::showOurInterstitial);
    video.adShow.AddListener(&AdsController::hideOurInterstitial);
    video.adShow.AddListener([] { HideBanner(); });
    video.adClose.AddListener([] { ShowBanner(); });
    // A copy of the subscribers as they are now; later subscribers do not hear the video events.
    for (auto& listener : OnShowInterstitial.listeners()) video.adShow.AddListener(listener);
    for (auto& listener : OnCloseInterstitial.listeners()) video.adClose.AddListener(listener);
    sdk::MobileAds::Initialize([](sdk::InitializationStatus) {});
    _isIni = true;
    RequestInterstitial();
}

void AdsController::AddCheckShowAds(Predicate func) { CheckCanShowBanner.push_back(func); }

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
    for (Predicate p : predicates)
        if (p && !p()) return false;
    return true;
}

int AdsController::chengeDelayTime() {
    if (!_config) return -1;
    std::optional<engine::DateTime> first;
    if (engine::Preferences::HasKey(firstRunData)) first = engine::ParseDateTime(engine::Preferences::GetString(firstRunData));
    const engine::DateTime now = engine::LocalNow();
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
    const int64_t base = whole(_config->DelayBetweenInterestitial());
    if (elapsed < whole(_config->delayAdsFirst)) return -1;
    if (elapsed < whole(_config->delayOneDay)) return asInt(2 * base);
    return asInt(base);
}

void AdsController::RequestInterstitial() {
    if (_isIni) {
        _interstitial = sdk::InterstitialAd::Create(_config->InterestitialId());
        _interstitial->OnAdFailedToLoad.AddListener(&AdsController::OnAdFailed);
        _interstitial->OnAdLoaded.AddListener(&AdsController::OnAdLoaded);
        _interstitial->OnAdOpening.AddListener(&AdsController::OnOpen);
        _interstitial->OnAdClosed.AddListener(&AdsController::OnClose);
        _interstitial->LoadAd(sdk::AdRequest{});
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
    if (_repeatRequestObj) _repeatRequestObj->Stop();
}

void AdsController::DelayInterstitialRequest() {
    if (!engine::Device::internetReachable()) return;
    engine::Log::Info("!Request Interstitial admob after " + std::to_string(_waitRepeatRequestSec) + " sec");
    if (!_repeatRequestObj || _repeatRequestObj->gameObject()->pendingDestroy()) {
        engine::GameObject* holder = engine::GameObject::Create("RepeatRequestObj(Code)");
        engine::GameObject::DontDestroyOnLoad(holder);
        _repeatRequestObj = holder->AddComponent<RepeatRequest>();
    }
    if (!_interstitial || _interstitial->IsLoaded()) return;
    if (_repeatRequestObj->Refresh()) return;
    _repeatRequestObj->Repeat(_waitRepeatRequestSec, &AdsController::RequestInterstitial);
}

bool AdsController::TryShowInterstitial() {
    ++_slotsOffered;
    if (!InvokeCheckCanShowAds()) return false;
    const int d = chengeDelayTime();
    if (d < 1) return false;
    const float now = Now();
    if (now - _timeLastShowInterstitial < static_cast<float>(d)) return false;
    _timeLastShowInterstitial = now;
    if (_isIni && _interstitial && _interstitial->IsLoaded()) {
        _interstitial->Show();
        RequestInterstitial();
        return true;
    }
    _config->unityAds.ShowDefaultAd();
    RequestInterstitial();
    return true;
}

void AdsController::showOurInterstitial() {
    if (!_config) return;
    engine::PrefabRef prefab = engine::FindPrefab(_config->interstitialPrefab);
    if (!prefab) {
        engine::Log::Error("showOurInterstitial: no template named \"" + _config->interstitialPrefab + "\"");
        return;
    }
    engine::GameObject* promotion = engine::Instantiate(prefab);
    ++_ourShown;
    sdk::AdNetwork::Record("own", "interstitial", "", "show");
    promotion->AddComponent<OwnInterstitialRecord>();
    if (_own.iniOurInterstitial) _own.iniOurInterstitial(*promotion);
}

void AdsController::hideOurInterstitial() {
    if (engine::GameObject* promotion = engine::GameObject::FindWithTag("InterstitialBanner"))
        engine::GameObject::Destroy(promotion);
}

void AdsController::setDelayBetweenInterestitial(float seconds) {
    if (_config) _config->SetDelayBetweenInterestitial(seconds);
}

float AdsController::delayBetweenInterstitials() { return _config ? _config->DelayBetweenInterestitial() : -1; }

// --- banners ---

void AdsController::ShowBanner() {
    _bannerRequested = true;
    engine::Log::Info("!!show banner");
    const bool can = InvokeCheckCanShowAds();
    engine::Log::Info(std::string("!!canShowAds:") + (can ? "True" : "False"));
    if (!can || chengeDelayTime() < 1) return;
    if (!_own.stripSize) return;
    if (std::optional<sdk::AdSize> size = _own.stripSize()) ShowBannerView(*size);
}

void AdsController::ShowBanner(sdk::AdSize size) { ShowBannerView(size); }

void AdsController::ShowBannerView(sdk::AdSize size) {
    HideBannerViews();
    HideOurBanner();
    GetBannerView(size);
}

void AdsController::GetBannerView(sdk::AdSize size) {
    engine::Log::Info("!!GetBannerView");
    if (!_isIni) {
        ShowOurBanner();
        return;
    }
    const int32_t key = size.width;
    auto it = _bannerViews.find(key);
    if (it != _bannerViews.end()) {
        engine::Log::Info("!!exist");
        BannerViewGroup& group = it->second;
        if (group.isLoaded == true) {
            group._bannerView->Show();
            engine::Log::Info("!!show");
            return;
        }
        if (!group.isLoaded) {
            ShowOurBanner();
            return;
        }
        group.isLoaded.reset();
    } else {
        auto view = sdk::BannerView::Create(_config->BannerId(), sdk::AdSize::Banner(), sdk::AdPosition::Top);
        it = _bannerViews.emplace(key, BannerViewGroup(view, std::nullopt)).first;
        view->OnAdFailedToLoad.AddListener([key](const sdk::AdErrorEventArgs& args) {
            engine::Log::Info("!!OnAdFailedToLoad:" + args.Message);
            if (auto found = _bannerViews.find(key); found != _bannerViews.end()) found->second.isLoaded = false;
        });
        view->OnAdLoaded.AddListener([key] {
            engine::Log::Info("!!OnAdLoaded");
            if (auto found = _bannerViews.find(key); found != _bannerViews.end()) found->second.isLoaded = true;
        });
    }
    it->second._bannerView->LoadAd(sdk::AdRequest{});
    it->second._bannerView->Hide();
    ShowOurBanner();
}

void AdsController::HideBannerViews() {
    for (auto& [key, group] : _bannerViews) group._bannerView->Hide();
}

void AdsController::HideBanner() {
    _bannerRequested = false;
    HideBannerViews();
    HideOurBanner();
}

void AdsController::HideOurBanner() {
    if (_own.hideOurBanner) _own.hideOurBanner();
}

void AdsController::ShowOurBanner() {
    if (_own.showOurBanner) _own.showOurBanner();
}

void AdsController::ResetForTests() {
    if (_config) {
        _config->unityAds.adNotShow.RemoveAllListeners();
        _config->unityAds.adShow.RemoveAllListeners();
        _config->unityAds.adClose.RemoveAllListeners();
    }
    CheckCanShowBanner.clear();
    OnShowInterstitial.RemoveAllListeners();
    OnCloseInterstitial.RemoveAllListeners();
    _waitRepeatRequestSec = 90;
    _isIni = false;
    _repeatRequestObj.Reset();
    _interstitial.reset();
    _config.reset();
    _timeLastShowInterstitial = 0;
    _bannerViews.clear();
    _own = {};
    _slotsOffered = 0;
    _bannerRequested = false;
    _ourShown = 0;
}

}  // namespace Ads
